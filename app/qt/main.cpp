// zek: the desktop program. Takes a term, --selection or --clipboard (and
// hands them to a program already running); ends with exit code 0.
#include "app/qt/program.h"

int main(int argc, char** argv) { return zek::qt::RunProgram(argc, argv); }
