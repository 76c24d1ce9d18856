// Changing a file: ADD, PUT and DELETE. Each writes the slot and the header, changes every key
// (each key file writes its nodes and header and commits), then commits the data file, so
// that data file and key files are complete on disk when the operation returns.

#include <limits>

#include "files/data_file_io.h"
#include "files/file.h"
#include "files/file_engine.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

void report(runtime::ErrorCode code) {
  runtime::set_error_code(code);
}

// Calls `change(key, key file, sequence cursor)` for every key (not index) of the file; the
// cursor is the file's sequence cursor for the sequence key, else nullptr.
template <typename Change>
void for_each_key(FileState& state, Change change) {
  for (std::size_t i = 0; i < state.keys.size(); ++i) {
    KeyState& key = state.keys[i];
    if (!key.is_key()) continue;
    const bool sequence = state.mode == SequenceMode::kKeyOrder && state.sequence_key == i;
    change(key, open_key_file(state, key), sequence ? &state.cursor : nullptr);
  }
}

void write_changed_header(FileState& state) {
  stamp_change(state);
  write_header(state);
}

// 40 when a key without duplicates already holds the record buffer's value; with
// `changed_only` only keys whose value differs from the saved one are tested (PUT).
bool would_duplicate(File& file, bool changed_only) {
  FileState& state = file.state();
  for (KeyState& key : state.keys) {
    if (!key.is_key() || key.layout.allows_duplicates()) continue;
    const KeyValue value = record_key_value(file, key);
    if (changed_only && value == key.saved) continue;
    if (has_entry(key.layout, value) && open_key_file(state, key).exists(value)) {
      return true;
    }
  }
  return false;
}

// The slot of a new record: the head of the free chain when the file reclaims and the head
// is a deleted slot, else one more slot at the end.
RecordPosition take_slot(FileState& state) {
  DataFileHeader& header = state.header;
  const RecordPosition head = header.free_head;
  if ((header.attributes & file_attribute::kReclaim) != 0 && head != 0 &&
      head <= header.slot_count && header.deleted_count > 0) {
    const SlotPrefix prefix = read_prefix(state, head);
    if (prefix.deleted()) {
      header.free_head = prefix.link;
      --header.deleted_count;
      return head;
    }
  }
  if (header.slot_count == std::numeric_limits<std::uint32_t>::max()) {
    fatal_invalid_data_file(state.full_name);
  }
  return ++header.slot_count;
}

void apply_shift(PendingMarks& marks, CursorShift shift) {
  if (shift == CursorShift::kPendingNext) {
    marks.next = true;
    marks.previous = false;
  } else if (shift == CursorShift::kPendingPrevious) {
    marks.previous = true;
    marks.next = false;
  }
}

// Stand-alone steps of the free-slot bookkeeping of DELETE: the new last (first) live record
// after slot `removed` went, found by walking the status bytes down (up). In record order a
// walk over the sequence position sets EOF (BOF).
RecordPosition last_live_below(FileState& state, RecordPosition removed) {
  RecordPosition position = removed - 1;
  for (; position > 0; --position) {
    if (state.mode == SequenceMode::kRecordOrder && state.sequence_position == position) {
      state.eof = true;
    }
    if ((read_status(state, position) & slot_status::kDeleted) == 0) break;
  }
  return position;
}

RecordPosition first_live_above(FileState& state, RecordPosition removed) {
  for (std::uint64_t position = std::uint64_t{removed} + 1; position <= state.header.slot_count;
       ++position) {
    const auto slot = static_cast<RecordPosition>(position);
    if (state.mode == SequenceMode::kRecordOrder && state.sequence_position == slot) {
      state.bof = true;
    }
    if ((read_status(state, slot) & slot_status::kDeleted) == 0) return slot;
  }
  return 0;
}

// Refuses a change of a file opened read only (nothing is written).
bool refuse_read_only(const FileState& state) {
  if (!state.read_only) return false;
  report(runtime::error::kAccessDenied);
  return true;
}

}  // namespace

void add(File& file) {
  runtime::clear_error();
  open_for(file, "ERROR IN ADD");
  FileState& state = file.state();
  if (refuse_read_only(state)) return;
  if (would_duplicate(file, false)) return report(runtime::error::kCreatesDuplicateKey);

  const RecordPosition position = take_slot(state);
  write_slot(state, position, {.status = slot_status::kAdded, .link = 0}, file.record_bytes());
  DataFileHeader& header = state.header;
  header.last_live = std::max(header.last_live, position);
  if (header.first_live == 0 || header.first_live > position) header.first_live = position;
  state.current = position;
  write_changed_header(state);

  for_each_key(state, [&](KeyState& key, KeyFile& key_file, KeyCursor* sequence) {
    const KeyValue value = record_key_value(file, key);
    if (key_file.insert(value, position, sequence) && sequence) state.marks.refind = true;
    key.saved = value;
    if (sequence) {
      const KeyHeader& tree = key_file.header();
      state.eof = !state.marks.start && state.sequence_position == tree.last_position;
      state.bof = !state.marks.start && state.sequence_position == tree.first_position;
    }
  });
  state.current_valid = true;
  commit_data_file(state);
}

void put(File& file) {
  runtime::clear_error();
  FileState& state = file.state();
  if (!state.open || !state.current_valid) return report(runtime::error::kRecordNotAvailable);
  if (refuse_read_only(state)) return;
  if (would_duplicate(file, true)) return report(runtime::error::kCreatesDuplicateKey);

  const RecordPosition position = state.current;
  SlotPrefix prefix = state.prefix;
  prefix.status =
      static_cast<std::uint8_t>((prefix.status | slot_status::kChanged) & ~slot_status::kHeld);
  write_slot(state, position, prefix, file.record_bytes());
  write_changed_header(state);

  for_each_key(state, [&](KeyState& key, KeyFile& key_file, KeyCursor* sequence) {
    const KeyValue value = record_key_value(file, key);
    if (value == key.saved) return;
    const CursorShift shift = key_file.erase(key.saved, position, sequence);
    if (sequence) apply_shift(state.marks, shift);
    if (key_file.insert(value, position, sequence) && sequence) state.marks.refind = true;
    key.saved = value;
    if (sequence) {
      const KeyHeader& tree = key_file.header();
      const bool empty = tree.entry_count == 0;
      state.eof = empty || (state.sequence_position == tree.last_position && !state.marks.next);
      state.bof =
          empty || (state.sequence_position == tree.first_position && !state.marks.previous);
    }
  });
  commit_data_file(state);
}

void remove(File& file) {
  runtime::clear_error();
  FileState& state = file.state();
  if (!state.open || !state.current_valid || state.prefix.deleted()) {
    return report(runtime::error::kRecordNotAvailable);
  }
  if (refuse_read_only(state)) return;

  const RecordPosition position = state.current;
  DataFileHeader& header = state.header;
  // A live record in a file whose header counts every slot deleted: the header lies, and one
  // more deleted slot would make the counts impossible.
  if (header.deleted_count >= header.slot_count) fatal_invalid_data_file(state.full_name);
  SlotPrefix prefix = state.prefix;
  prefix.status =
      static_cast<std::uint8_t>((prefix.status | slot_status::kDeleted) & ~slot_status::kHeld);
  prefix.link = header.free_head;
  write_prefix(state, position, prefix);
  header.free_head = position;
  ++header.deleted_count;
  if (header.first_live == position && header.last_live == position) {
    header.first_live = header.last_live = 0;  // the only live record went
  } else {
    if (header.last_live == position) header.last_live = last_live_below(state, position);
    if (header.first_live == position) header.first_live = first_live_above(state, position);
  }
  write_changed_header(state);

  for_each_key(state, [&](KeyState& key, KeyFile& key_file, KeyCursor* sequence) {
    const bool was_last = key_file.header().last_position == position;
    const bool was_first = key_file.header().first_position == position;
    const CursorShift shift = key_file.erase(key.saved, position, sequence);
    if (!sequence) return;
    apply_shift(state.marks, shift);
    const KeyHeader& tree = key_file.header();
    if (was_last && state.sequence_position == tree.last_position) state.eof = true;
    if (was_first && state.sequence_position == tree.first_position) state.bof = true;
  });
  state.current_valid = false;
  commit_data_file(state);
}

}  // namespace files
