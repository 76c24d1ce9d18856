// OPEN, CREATE, CLOSE, close-all and BUILD: the life of a declared file's DOS files.

#include <chrono>
#include <thread>
#include <vector>

#include "files/data_file_io.h"
#include "files/file.h"
#include "files/file_engine.h"
#include "files/file_name.h"
#include "files/key_build.h"
#include "files/open_file_list.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

void default_pause() {
  std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Null until the run time installs a check; the wait loop then only pauses and reads again.
void (*open_wait_break_check)() = nullptr;
void (*open_wait_pause)() = default_pause;
std::size_t build_memory = kDefaultBuildMemory;

// Attribute bits a file's header must share with its declaration.
constexpr std::uint16_t kScrambleBits =
    file_attribute::kScrambledHeader | file_attribute::kScrambledData;
// The create, locked and foreign bits are left out because a difference in them is not a mismatch:
// OPEN adopts the first, waits on the second and reports the third.
constexpr std::uint16_t kMatchedBits =
    kScrambleBits | file_attribute::kMemo | file_attribute::kReclaim;

// Slots BUILD reads at once.
constexpr std::size_t kBuildReadBytes = std::size_t{1} << 20;

bool header_waits(const DataFileHeader& header) {
  return (header.attributes & file_attribute::kLocked) != 0 || header.transaction_mark != 0;
}

// Counts and positions that point outside the slots: a header that lies.
bool header_is_consistent(const DataFileHeader& header) {
  // Zero passes for each position, so an empty file is consistent. With 10 slots, first 2 and last
  // 9 pass, while last 11 does not.
  return header.data_offset >= kHeaderSize && header.deleted_count <= header.slot_count &&
         header.first_live <= header.last_live && header.last_live <= header.slot_count &&
         header.free_head <= header.slot_count;
}

std::string log_file_name(const std::string& full_name) {
  return with_extension(full_name, "LOG");
}

void refuse_active_log(const std::string& full_name) {
  const std::string log = log_file_name(full_name);
  // The report names the log, not the data file, since the log is what stands in the way.
  if (platform::dos_file_exists(log))
    runtime::fatal_error(log, runtime::error::kLogoutAlreadyActive);
}

// Closes a key file that is open and takes it out of the open-file list.
void close_key(KeyState& key) {
  if (key.key_file != nullptr && key.key_file->is_open()) {
    std::unique_ptr<KeyStorage> storage = key.key_file->close();
    // open_key gives its key files a DosKeyStorage, which is what makes this downcast valid.
    static_cast<DosKeyStorage&>(*storage).file().close();
  }
  // Tested apart from the key file, because open_key registers the handle before the key file has
  // opened. Resetting both members makes a second call harmless.
  if (key.handle >= 0) remove_open_file(key.handle);
  key.handle = -1;
  key.key_file.reset();
}

void close_keys(FileState& state) {
  for (KeyState& key : state.keys) close_key(key);
}

// Undoes a half-done OPEN: what OPEN put in the open-file list goes again, the handle is
// closed. Runs on every way out, the fatal reports' included, until released.
class OpenUndo {
 public:
  explicit OpenUndo(FileState& state) : state_(&state) {}
  ~OpenUndo() {
    if (state_ == nullptr) return;
    close_keys(*state_);
    // The list finds its entry by handle, so the entry goes before the handle is closed.
    remove_open_file(state_->dos.handle());
    state_->dos.close();
    state_->slots.clear();
  }
  OpenUndo(const OpenUndo&) = delete;
  OpenUndo& operator=(const OpenUndo&) = delete;
  void release() { state_ = nullptr; }

 private:
  FileState* state_;
};

// Opens one key or index of the file: 0 or the error the key gives.
runtime::ErrorCode open_key(File& file, std::size_t index) {
  FileState& state = file.state();
  KeyState& key = state.keys[index];
  // Keys are indexed from 0 but their files are numbered from 1: index 0 gives ".K01".
  const std::string name = key_file_name(state.full_name, index + 1, key.layout.is_index());
  platform::DosFile dos = platform::DosFile::open(
      name, state.read_only ? platform::DosAccess::kReadOnly : platform::DosAccess::kReadWrite,
      platform::DosSharing::kDenyWrite);
  // Only a missing key file becomes the request to rebuild; other DOS errors are passed on with
  // their own number.
  if (!dos.is_open()) {
    const int dos_error = platform::last_dos_error();
    return dos_error == platform::dos_error::kFileNotFound
               ? runtime::error::kKeyFileMustBeRebuilt
               : static_cast<runtime::ErrorCode>(dos_error);
  }
  // Taken now because the DOS file is moved into the key's storage below.
  const int handle = dos.handle();
  if (!add_open_file({.full_name = name,
                      .handle = handle,
                      .kind = key.is_key() ? OpenFileKind::kKey : OpenFileKind::kIndex,
                      .file = &file,
                      .close = {}})) {
    return runtime::error::kFileAlreadyOpen;
  }
  key.handle = handle;
  key.key_file = std::make_unique<KeyFile>(key.layout, name);
  const runtime::ErrorCode code =
      key.key_file->open(std::make_unique<DosKeyStorage>(std::move(dos)));
  // Takes the list entry out again, so a key that failed to open looks like one never opened.
  if (code != 0) close_key(key);
  return code;
}

// The header after OPEN's checks: fatal 36 and 47, the wait while locked, 27 reported.
std::optional<DataFileHeader> checked_header(const File& file, FileState& state) {
  const FileDeclaration& declaration = file.declaration();
  DataFileHeader header = read_header(state);
  for (;;) {
    // The exclusive or leaves the differing bits: 0x00A2 against 0x00A0 leaves 0x0002, which is
    // fatal. Testing before the wait means a mismatched file ends the run at once, even while it
    // is locked.
    if (((header.attributes ^ declaration.attributes) & kScrambleBits) != 0) {
      runtime::fatal_error(state.full_name, runtime::error::kInvalidRecordDeclaration);
    }
    if (!header_waits(header)) break;
    // Called before each pause, because it may end the program; otherwise the loop runs until the
    // header on disk is free.
    if (open_wait_break_check != nullptr) open_wait_break_check();
    open_wait_pause();
    header = read_header(state);
  }
  // Comes before the comparison below, so a foreign file is an error the program can handle and
  // not a fatal one. open_file turns the empty result into that error.
  if ((header.attributes & file_attribute::kForeign) != 0) return std::nullopt;
  // The header counts the slot prefix in its record length: a declared size of 100 must appear as
  // 105.
  if (header.record_length != declaration.record_size + kSlotPrefixSize ||
      header.key_count != declaration.keys.size() ||
      ((header.attributes ^ declaration.attributes) & kMatchedBits) != 0) {
    runtime::fatal_error(state.full_name, runtime::error::kInvalidRecordDeclaration);
  }
  if (!header_is_consistent(header)) fatal_invalid_data_file(state.full_name);
  return header;
}

void reset_sequence(FileState& state) {
  state.prefix = {};
  state.current_valid = false;
  state.current = 0;
  state.mode = SequenceMode::kNone;
  state.sequence_position = 0;
  state.cursor.reset();
  state.marks = {};
  // With no sequence set, both ends count as reached.
  state.eof = true;
  state.bof = true;
}

// After an open, the header takes the declaration's create bit.
void adopt_create_bit(File& file) {
  FileState& state = file.state();
  const std::uint16_t declared = file.declaration().attributes & file_attribute::kCreate;
  // Nothing is written when the bits already agree, or when the file was opened read-only.
  if ((state.header.attributes & file_attribute::kCreate) == declared || state.read_only) return;
  // Read again so that the other attribute bits stay as the disk has them: 0x0020 on disk with the
  // create bit declared becomes 0x00A0.
  const DataFileHeader on_disk = read_header(state);
  state.header.attributes =
      static_cast<std::uint16_t>((on_disk.attributes & ~file_attribute::kCreate) | declared);
  write_header(state);
  commit_data_file(state);
}

// Rebuilds key `index` from the data file; true when a key without duplicates holds equal
// values. Pre: the data file is open.
bool rebuild_key(File& file, std::size_t index) {
  FileState& state = file.state();
  KeyState& key = state.keys[index];
  // The old key file must be closed and off the list before its name is created anew and
  // registered again by open_key.
  close_key(key);
  const std::string name = key_file_name(state.full_name, index + 1, key.layout.is_index());
  const std::string work_name = with_extension(state.full_name, "KTP");
  DosKeyStorage storage(platform::DosFile::create(name));
  if (!storage.file().is_open()) {
    runtime::fatal_error("ERROR IN BUILD",
                         static_cast<runtime::ErrorCode>(platform::last_dos_error()));
  }
  // Put back after the build, so the program finds its record buffer unchanged.
  const std::vector<std::uint8_t> saved_record(file.record_bytes().begin(),
                                               file.record_bytes().end());
  bool duplicates = false;
  {
    // The work file is created only when the builder calls this function, and failing to create it
    // ends the run. The surrounding block ends the builder's life before the key is opened again.
    KeyBuilder builder(key.layout, build_memory, [&work_name]() -> std::unique_ptr<KeyStorage> {
      platform::DosFile work = platform::DosFile::create(work_name);
      if (!work.is_open()) fatal_dos_failure(work_name);
      return std::make_unique<DosKeyStorage>(std::move(work));
    });
    const std::size_t slot_length = state.header.record_length;
    // With 105-byte slots this gives 9986 slots a read. The lower limit of one keeps the loop
    // advancing.
    const std::size_t slots_per_read = std::max<std::size_t>(1, kBuildReadBytes / slot_length);
    std::vector<std::uint8_t> chunk;
    // The position is 64 bits wide so that adding a whole read near the top of the 32-bit slot
    // range cannot wrap round and keep the loop going.
    for (std::uint64_t position = 1; position <= state.header.slot_count;
         position += slots_per_read) {
      // The last read takes what is left: with 10000 slots and 9986 a read, the second starts at
      // 9987 and takes 14.
      const std::size_t count = static_cast<std::size_t>(
          std::min<std::uint64_t>(slots_per_read, state.header.slot_count - position + 1));
      chunk.resize(count * slot_length);
      const auto got = state.dos.read_at(
          slot_offset(state.header, static_cast<RecordPosition>(position)), chunk);
      // No result means the read itself failed; a short one means the file ends before the slot
      // count its header gives.
      if (!got) fatal_dos_failure(state.full_name);
      if (*got < chunk.size()) fatal_invalid_data_file(state.full_name);
      builder.add_slots(static_cast<RecordPosition>(position), chunk, slot_length);
    }
    // Equal values do not stop the build. The key is written in full and the result only tells the
    // caller to report them.
    duplicates = builder.write(storage, name);
    if (builder.spilled()) platform::dos_delete_file(work_name);
  }
  // Closed here because open_key opens the finished file again by name, with its own access mode
  // and list entry.
  storage.file().close();
  std::copy(saved_record.begin(), saved_record.end(), file.record_bytes().begin());
  // The key file has been replaced, so the current record is dropped, and a sequence running on
  // this key is marked to find its place again.
  state.current_valid = false;
  if (state.mode == SequenceMode::kKeyOrder && state.sequence_key == index) {
    state.marks.refind = true;
  }
  const runtime::ErrorCode code = open_key(file, index);
  if (code != 0) runtime::fatal_error(name, code);
  return duplicates;
}

// BUILD's opening: OPEN without the key files (a failure is fatal), then the ".LOG" test.
void open_for_build(File& file) {
  // A closed file is opened without its keys, since the key files may be missing or damaged.
  // Afterwards only the keys rebuilt here are open.
  if (!file.is_open()) {
    const runtime::ErrorCode code = open_file(file, false);
    if (code != 0 && code != runtime::error::kFileOpenedReadOnly)
      runtime::fatal_error("ERROR IN BUILD", code);
  }
  // Comes after the opening, which is what sets the full name.
  refuse_active_log(file.full_name());
}

}  // namespace

void close_open_file(File& file, bool quietly) {
  FileState& state = file.state();
  // Marked closed before anything can fail, so is_open() is already false if the close ends in a
  // fatal report.
  state.open = false;
  state.mode = SequenceMode::kNone;
  state.current_valid = false;
  remove_open_file(state.dos.handle());
  state.slots.clear();
  // The result is held until the keys are closed too, so a failed close does not leave them open.
  const bool closed = state.dos.close();
  close_keys(state);
  // At the end of a halting run, a failed close is no reason to report again.
  if (!closed && !quietly && !runtime::halting())
    runtime::fatal_error("ERROR IN CLOSE", runtime::error::kCloseFailed);
}

runtime::ErrorCode open_file(File& file, bool with_keys) {
  FileState& state = file.state();
  if (state.open) return runtime::error::kFileAlreadyOpen;
  auto name = data_file_name(file.declaration().name);
  if (const auto* code = std::get_if<runtime::ErrorCode>(&name)) {
    // A reserved extension ends the run here, while an invalid name is returned. CREATE reports
    // both as error codes.
    if (*code == runtime::error::kInvalidFileExtension)
      runtime::fatal_error("ERROR IN OPEN", *code);
    return *code;
  }
  std::string& full_name = std::get<std::string>(name);

  bool read_only = false;
  platform::DosFile dos = platform::DosFile::open(full_name, platform::DosAccess::kReadWrite,
                                                  platform::DosSharing::kDenyWrite);
  if (!dos.is_open()) {
    // Any failure to open for writing leads to a read-only try, and the error returned is that of
    // this second try.
    dos = platform::DosFile::open(full_name, platform::DosAccess::kReadOnly,
                                  platform::DosSharing::kDenyWrite);
    if (!dos.is_open()) return static_cast<runtime::ErrorCode>(platform::last_dos_error());
    read_only = true;
  }
  // The state is changed only once the list has accepted the file, so a refusal here leaves it as
  // it was.
  if (!add_open_file({.full_name = full_name,
                      .handle = dos.handle(),
                      .kind = OpenFileKind::kFile,
                      .file = &file,
                      .close = {}})) {
    return runtime::error::kFileAlreadyOpen;
  }
  state.full_name = std::move(full_name);
  state.dos = std::move(dos);
  state.read_only = read_only;
  state.slots.clear();
  // Must follow the move of the DOS file into the state, because the undo closes what the state
  // holds. From here each early return takes the list entries back.
  OpenUndo undo(state);

  const std::optional<DataFileHeader> header = checked_header(file, state);
  if (!header) return runtime::error::kDataFileDoesNotMatchProgram;
  state.header = *header;
  reset_sequence(state);
  if (with_keys) {
    for (std::size_t i = 0; i < state.keys.size(); ++i) {
      const runtime::ErrorCode code = open_key(file, i);
      // An index that cannot be opened does not fail OPEN; it stays closed until it is built. A
      // key's error abandons the whole OPEN.
      if (code != 0 && state.keys[i].is_key()) return code;
    }
  }
  undo.release();
  state.open = true;
  adopt_create_bit(file);
  return read_only ? runtime::error::kFileOpenedReadOnly : 0;
}

void open(File& file) {
  runtime::clear_error();
  runtime::set_error_code(open_file(file, true));
}

void create(File& file) {
  runtime::clear_error();
  const FileDeclaration& declaration = file.declaration();
  auto name = data_file_name(declaration.name);
  if (const auto* code = std::get_if<runtime::ErrorCode>(&name)) {
    runtime::set_error_code(*code);
    return;
  }
  const std::string& full_name = std::get<std::string>(name);
  // Tested before the open file is closed, so a refused CREATE leaves it open and untouched.
  if ((declaration.attributes & file_attribute::kCreate) == 0) {
    runtime::set_error_code(runtime::error::kNoCreateAttribute);
    return;
  }
  refuse_active_log(full_name);
  FileState& state = file.state();
  if (state.open) close_open_file(file);

  platform::DosFile dos = platform::DosFile::create(full_name);
  if (!dos.is_open()) {
    runtime::set_error_code(static_cast<runtime::ErrorCode>(platform::last_dos_error()));
    return;
  }
  state.full_name = full_name;
  state.dos = std::move(dos);
  state.slots.clear();
  state.header = new_header(declaration);
  stamp_change(state);
  write_header(state);
  write_bytes(state, kHeaderSize, descriptor_bytes(declaration));
  for (std::size_t i = 0; i < state.keys.size(); ++i) {
    const KeyState& key = state.keys[i];
    // CREATE makes no file for an index, and the open_file call at the end tolerates its absence.
    if (!key.is_key()) continue;
    // Indexes count in the numbering though they get no file: key, index, key gives ".K01", ".I02"
    // and ".K03".
    const std::string key_name = key_file_name(full_name, i + 1, false);
    DosKeyStorage storage(platform::DosFile::create(key_name));
    if (!storage.file().is_open()) {
      runtime::fatal_error("ERROR IN CREATE", runtime::error::kInvalidFilename);
    }
    KeyFile::write_empty(storage, key.layout, key_name);
  }
  // Closed so that open_file can open it like any other file, with the same checks and list
  // entries. Its result, read-only included, becomes CREATE's error code.
  state.dos.close();
  runtime::set_error_code(open_file(file, true));
}

void close(File& file) {
  runtime::clear_error();
  if (!file.is_open()) {
    runtime::set_error_code(runtime::error::kFileNotOpen);
    return;
  }
  close_open_file(file);
}

void close_all() {
  // Starts from the head of the list each time, because closing one data file also removes its
  // keys' entries. The entry is copied, as the original may vanish during the close.
  while (!open_file_list_empty()) {
    OpenFileEntry first;
    bool taken = false;
    for_each_open_file([&](const OpenFileEntry& entry) {
      if (!taken) first = entry;
      taken = true;
    });
    switch (first.kind) {
      case OpenFileKind::kFile:
      case OpenFileKind::kKey:
      case OpenFileKind::kIndex:
        // A key closes with its data file.
        if (first.file != nullptr && first.file->is_open()) close_open_file(*first.file);
        break;
      default:
        if (first.close) first.close();
        break;
    }
    remove_open_file(first.handle);  // whatever the owner did, the list moves on
  }
}

void build(File& file) {
  runtime::clear_error();
  open_for_build(file);
  bool duplicates = false;
  for (std::size_t i = 0; i < file.state().keys.size(); ++i) {
    // Indexes are skipped; they are built only through their own Key. The compound assignment does
    // not short-circuit, so later keys are still rebuilt after duplicates turn up.
    if (file.state().keys[i].is_key()) duplicates |= rebuild_key(file, i);
  }
  if (duplicates) runtime::set_error_code(runtime::error::kCreatesDuplicateKey);
}

void build(Key key) {
  runtime::clear_error();
  // Called for its check alone: an invalid key ends the run here, before its file pointer is used.
  key_state(key, "ERROR IN BUILD");
  open_for_build(*key.file);
  if (rebuild_key(*key.file, key.index))
    runtime::set_error_code(runtime::error::kCreatesDuplicateKey);
}

void set_open_wait_break_check(void (*check)()) {
  open_wait_break_check = check;
}
void set_open_wait_pause(void (*pause)()) {
  // Null restores the one-second sleep.
  open_wait_pause = pause != nullptr ? pause : default_pause;
}
void set_build_memory_budget(std::size_t bytes) {
  // Read when a rebuild sets up its builder, so it takes effect from the next key built.
  build_memory = bytes;
}

}  // namespace files
