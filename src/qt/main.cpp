/*
 * Entry point that runs the window program and returns its exit code.
 */
#include "qt/window_program.h"

int main(int argc, char** argv) { return brenvoll::qt::RunWindowProgram(argc, argv); }
