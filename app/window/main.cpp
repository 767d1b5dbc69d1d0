// Orielux, the main program.
#include "app/window/program_main.h"

int main(int argc, char** argv) {
  // integrate: the model-file subsystem's reader and writer.
  return olx::app::RunOrielux(argc, argv, nullptr);
}
