// zek: the desktop program. Takes no command-line argument into account and
// ends with exit code 0.
#include "app/qt/program.h"

int main(int argc, char** argv) { return zek::qt::RunProgram(argc, argv); }
