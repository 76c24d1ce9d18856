#pragma once
// The names of a declared file's DOS files. The declared name, trimmed of trailing blanks,
// with ".DAT" appended when it has no extension, made upper case and placed in the absolute
// current directory, is the data file's full name: its name in error messages and in the
// open-file list. Each path component must be a valid 8.3 name (else error 45, "INVALID
// FILENAME"); the extensions the engine keeps for its own files (.MEM, .M00, .LOG, .T00, and
// ?K?? / ?I?? with a digit and a digit 1 to 9, like .K01) are refused with error 66,
// "INVALID FILE EXTENSION". The current directory itself is taken as it is.
//
// Example: "freqs" in /home/Radio Logs gives "/home/Radio Logs/FREQS.DAT", whose first key
// file is "/home/Radio Logs/FREQS.K01".

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/error_state.h"

namespace files {

// The full name, or the error (45 or 66).
std::variant<std::string, runtime::ErrorCode> data_file_name(std::string_view declared);

// The name with its extension replaced: key `number` (from 1) gets "K" and two base-36
// digits ("K01", "K0A", "K10"); an index "I". Pre: `full_name` is a data file's full name.
std::string key_file_name(const std::string& full_name, std::size_t number, bool index);
std::string with_extension(const std::string& full_name, std::string_view extension);

}  // namespace files
