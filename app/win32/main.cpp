// zek.exe: the Win32 program. Takes no command line into account and ends
// with exit code 0.
#include <windows.h>

#include "app/win32/program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return zek::win32::RunProgram(instance);
}
