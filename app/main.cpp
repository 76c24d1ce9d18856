// freqlist: the run time starts, configures itself from the command line and OPTIONS.CTL,
// and calls the application's main procedure.

#include "app/procedures.h"
#include "runtime/program.h"

int main(int argc, char** argv) {
  return runtime::run_program(argc, argv, app::KELVANOR);
}
