// Orielux, the main program.
#include "app/window/program_main.h"

int main(int argc, char** argv) { return olx::app::RunOrielux(argc, argv); }
