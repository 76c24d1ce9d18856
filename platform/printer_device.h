#pragma once
// The printer device of a real run, named by the environment variable NEBPRN: a path (a file,
// appended to, or a device such as /dev/usb/lp0) or "|command" (each job piped to that
// command). Unset, it is "|lp", the system's print spooler. The terminal machine's print()
// hands every job here.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace platform {

// Delivers one job to the device NEBPRN names, raw: every byte unchanged and in order.
PrinterStatus print_to_device(std::span<const std::uint8_t> job, std::size_t& delivered);

}  // namespace platform
