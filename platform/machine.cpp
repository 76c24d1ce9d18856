/*
 * Holds a non-owning pointer to the current machine, null until one is installed.
 */
#include "platform/machine.h"

#include <cassert>

namespace platform {
namespace {
Machine* current = nullptr;
}

Machine& machine() {
  assert(current != nullptr);
  return *current;
}

void install_machine(Machine* machine) { current = machine; }

}  // namespace platform
