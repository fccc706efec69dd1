// zek.exe: the Win32 program (its command line: see RunProgram). Ends with
// exit code 0.
#include <windows.h>

#include "app/win32/program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return zek::win32::RunProgram(instance);
}
