/*
 * Builds a declared file's record buffer and engine state, and holds the checks and key-value
 * helpers the record operations share. The keys are set up from the declaration before any DOS
 * file is opened, so a File can exist, with a blank record, while closed. State queries read the
 * engine state that OPEN fills in.
 */
#include "files/file.h"

#include "files/file_engine.h"
#include "runtime/fatal_report.h"

namespace files {

FileState::FileState(const FileDeclaration& declaration) {
  keys.reserve(declaration.keys.size());
  for (const KeyDeclaration& key : declaration.keys) keys.emplace_back(declaration, key);
}

File::File(const FileDeclaration& declaration)
    : declaration_(declaration),
      record_(std::make_unique<std::uint8_t[]>(declaration.record_size)),
      state_(std::make_unique<FileState>(declaration)) {
  clear(*this);
}

File::~File() {
  // Closes quietly, so that a failed close does not raise a fatal report from a destructor.
  if (state_->open) close_open_file(*this, true);
}

bool File::is_open() const {
  return state_->open;
}
bool File::read_only() const {
  return state_->open && state_->read_only;
}
bool File::locked_attribute() const {
  return state_->open && (state_->header.attributes & file_attribute::kLocked) != 0;
}
const std::string& File::full_name() const {
  return state_->full_name;
}

void open_for(File& file, std::string_view operation_text) {
  if (file.is_open()) return;
  const runtime::ErrorCode code = open_file(file, true);
  // A file that could only be opened read-only is still usable, so that code passes.
  if (code != 0 && code != runtime::error::kFileOpenedReadOnly)
    runtime::fatal_error(operation_text, code);
}

KeyState& key_state(Key key, std::string_view operation_text) {
  // The null test must come first, since the index test reads through the file pointer.
  if (key.file == nullptr || key.index >= key.file->state().keys.size()) {
    runtime::fatal_error(operation_text, runtime::error::kInvalidRecordDeclaration);
  }
  return key.file->state().keys[key.index];
}

KeyFile& open_key_file(const FileState& state, const KeyState& key) {
  if (!key.is_open()) runtime::fatal_error(state.full_name, runtime::error::kFileNotOpen);
  return *key.key_file;
}

KeyValue record_key_value(const File& file, const KeyState& key) {
  return key_value(key.layout, file.record_bytes());
}

void save_key_values(File& file) {
  for (KeyState& key : file.state().keys) key.saved = record_key_value(file, key);
}

}  // namespace files
