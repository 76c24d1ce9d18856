#pragma once
// What the files engine keeps for a declared file while it is open: the DOS file and the
// header in memory, the prefix of the slot last read or written, the current record, the
// sequence with its pending marks, EOF and BOF, and for each key its key file, the saved key
// value and the entry buffer.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/data_file_format.h"
#include "files/file.h"
#include "files/key_file.h"
#include "files/slot_reader.h"
#include "platform/dos_file.h"

namespace files {

enum class SequenceMode { kNone, kRecordOrder, kKeyOrder };

struct PendingMarks {
  bool start = false;     // the next NEXT reads the first record, PREVIOUS the last
  bool next = false;      // the next NEXT reads the record at the sequence position itself
  bool previous = false;  // likewise for PREVIOUS
  bool refind = false;    // the key changed: find the place again from the entry buffer
  bool fresh = false;     // set by SET in key order, cleared by the first NEXT or PREVIOUS
};

struct KeyState {
  KeyState(const FileDeclaration& declaration, const KeyDeclaration& key)
      : layout(declaration, key),
        saved(std::vector<std::uint8_t>(layout.key_length())),
        entry_value(saved) {}
  KeyLayout layout;
  std::unique_ptr<KeyFile> key_file;  // open when set
  int handle = -1;                    // its DOS handle in the open-file list
  KeyValue saved;                     // key value of the record last read, added or written
  RecordPosition entry_position = 0;  // the entry the sequence last stood on
  KeyValue entry_value;

  bool is_key() const { return !layout.is_index(); }
  bool is_open() const { return key_file != nullptr && key_file->is_open(); }
};

struct FileState {
  explicit FileState(const FileDeclaration& declaration);

  bool open = false;
  bool read_only = false;
  std::string full_name;
  platform::DosFile dos;
  SlotReader slots;  // reads slots of `dos`, with read-ahead
  DataFileHeader header;
  SlotPrefix prefix;

  bool current_valid = false;
  RecordPosition current = 0;

  SequenceMode mode = SequenceMode::kNone;
  std::size_t sequence_key = 0;
  RecordPosition sequence_position = 0;
  KeyCursor cursor;  // the place in the sequence key
  PendingMarks marks;
  bool eof = true;
  bool bof = true;

  std::vector<KeyState> keys;

  std::uint32_t live_records() const { return header.slot_count - header.deleted_count; }
  KeyState& sequence() { return keys[sequence_key]; }
};

}  // namespace files
