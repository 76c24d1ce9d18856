#pragma once
// Pieces the record operations share (not part of the files interface).

#include <string_view>

#include "files/file_state.h"
#include "runtime/error_state.h"

namespace files {

// OPEN without clearing the error first; `with_keys` false for BUILD (no key file opened).
// Returns the error code OPEN reports (0, or 67 for a usable read-only file).
runtime::ErrorCode open_file(File& file, bool with_keys);

// Closes an open file and its keys through the open-file list; a failed close ends the run
// (error 1014) unless the run is halting or `quietly`.
void close_open_file(File& file, bool quietly = false);

// Opens a closed file for an operation that opens it itself (SET, GET, ADD, RECORDCOUNT,
// CACHE); a failure ends the run with the operation's text.
void open_for(File& file, std::string_view operation_text);

// The key's state; a key that does not belong to a declared file ends the run with error 47
// and the operation's text.
KeyState& key_state(Key key, std::string_view operation_text);

// The key file of one of an open file's keys; fatal 37, naming the file, when the key file is
// not open.
KeyFile& open_key_file(const FileState& state, const KeyState& key);

// The key value of the record buffer for a key.
KeyValue record_key_value(const File& file, const KeyState& key);
// Every key's saved key value becomes the record buffer's.
void save_key_values(File& file);

}  // namespace files
