// Positioning and reading: SET, NEXT, PREVIOUS, SKIP, GET, and the questions EOF, BOF,
// POINTER and RECORDCOUNT; CLEAR of the record buffer and CACHE of a key.

#include <algorithm>
#include <optional>
#include <vector>

#include "files/data_file_io.h"
#include "files/file.h"
#include "files/file_engine.h"
#include "files/packed_decimal.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

void report(runtime::ErrorCode code) {
  runtime::set_error_code(code);
}

// The record just read at `position` becomes the current record.
void became_current(File& file, RecordPosition position) {
  // The key values saved here are what PUT and DELETE later erase from the key files, so they have
  // to be taken before the program edits the buffer.
  FileState& state = file.state();
  state.current = position;
  state.current_valid = true;
  save_key_values(file);
}

// `value` cut or padded with zero bytes to `length` (a SET of one key by another's value).
KeyValue fitted(const KeyValue& value, std::size_t length) {
  // A 3-byte value fitted to 5 bytes gains two zero bytes; an 8-byte value loses its last three.
  if (value.size() == length) return value;
  std::vector<std::uint8_t> bytes(length, 0);
  std::copy_n(value.bytes().begin(), std::min(length, value.size()), bytes.begin());
  return KeyValue(bytes);
}

// Clears EOF, BOF and the marks of the former sequence, so callers must set their own after this
// call, not before.
void start_sequence(FileState& state, SequenceMode mode, std::size_t key) {
  state.mode = mode;
  state.sequence_key = key;
  state.eof = false;
  state.bof = false;
  state.marks = {};
}

// Without `by` the place is a slot number or the start; with `by` a key search supplies the slot,
// but the steps that follow still go in slot order.
void set_in_record_order(File& file, const KeyState* by, std::optional<RecordPosition> position) {
  FileState& state = file.state();
  PendingMarks& marks = state.marks;
  start_sequence(state, SequenceMode::kRecordOrder, 0);
  if (state.live_records() == 0) {
    state.sequence_position = 0;
    state.eof = state.bof = marks.next = marks.previous = true;
  } else if (by == nullptr && !position) {
    // The start mark outranks this position: NEXT begins at slot 1, PREVIOUS at the last live
    // record.
    state.sequence_position = 1;
    marks.start = marks.next = marks.previous = true;
  } else if (by == nullptr) {
    // In a file of 100 slots, position 120 stands on slot 100 with EOF set. The marks make the
    // first step try the slot stood on instead of its neighbour.
    state.sequence_position = std::min(*position, state.header.slot_count);
    state.eof = *position > state.header.slot_count;
    marks.next = marks.previous = true;
  } else {
    // A cursor of its own keeps this lookup apart from the cursor used for key order.
    KeyCursor place;
    KeyFile& key_file = open_key_file(file.state(), *by);
    const Found found = key_file.search(record_key_value(file, *by), position, place);
    state.sequence_position = place.position();
    // Past the end, PREVIOUS may take the place itself, since it already lies before the value
    // sought.
    if (found == Found::kPastEnd) {
      state.eof = marks.previous = true;
    } else {
      marks.next = true;
      // If the search landed on a greater entry, PREVIOUS must step below it, so only an exact
      // match may be delivered in both directions.
      marks.previous = found == Found::kExact;
      state.bof = found != Found::kExact && place.position() == state.header.first_live;
    }
  }
}

// Sets the cursor and also the entry buffer (value and position), from which refind can recover
// the place after the key file has changed.
void set_in_key_order(File& file, std::size_t key, const KeyState* by,
                      std::optional<RecordPosition> position) {
  FileState& state = file.state();
  PendingMarks& marks = state.marks;
  start_sequence(state, SequenceMode::kKeyOrder, key);
  KeyFile& key_file = open_key_file(state, state.sequence());
  KeyState& sequence = state.sequence();
  if (key_file.header().entry_count == 0) {
    state.cursor.reset();
    state.sequence_position = 0;
    state.eof = state.bof = marks.next = marks.previous = true;
  } else if (by != nullptr) {
    // `by` may be another key with a different length, so its value is brought to the length that
    // the sequence key searches with.
    sequence.entry_value = fitted(record_key_value(file, *by), sequence.layout.key_length());
    const Found found = key_file.search(sequence.entry_value, position, state.cursor);
    state.sequence_position = state.cursor.position();
    if (found == Found::kPastEnd) {
      state.eof = marks.previous = true;
    } else {
      marks.next = true;
      marks.previous = found == Found::kExact;
      state.bof =
          found != Found::kExact && state.cursor.position() == key_file.header().first_position;
    }
  } else {
    state.sequence_position = 0;
    marks.start = marks.next = marks.previous = true;
  }
  // Tells refind and the candidate functions that no step has been taken since SET: an entry
  // matched exactly has not been delivered yet. The first NEXT, PREVIOUS or SKIP in key order
  // drops the mark.
  marks.fresh = true;
  sequence.entry_position = state.sequence_position;
}

// Finds the sequence's place again from the entry buffer of the sequence key.
Found refind(KeyFile& key_file, FileState& state) {
  const KeyState& sequence = state.sequence();
  Found found = key_file.search(sequence.entry_value, sequence.entry_position, state.cursor);
  // Right after SET, a search that runs past the end with the position is tried again by value
  // alone. Once a step has been taken, the first result stands.
  if (found == Found::kPastEnd && state.marks.fresh) {
    found = key_file.search(sequence.entry_value, std::nullopt, state.cursor);
  }
  return found;
}

// What a step of NEXT or PREVIOUS in key order arrives at.
struct Candidate {
  // kEnd is how NEXT learns that it ran off the last entry; PREVIOUS gets position 0 instead.
  enum Kind { kRecord, kEnd } kind = kRecord;
  RecordPosition position = 0;  // 0: none (an empty key, or before the start)
};

// The record just read in key order at `position` becomes the current record, and the
// sequence stands on its entry.
void stood_on(File& file, RecordPosition position) {
  FileState& state = file.state();
  state.sequence_position = position;
  became_current(file, position);
  KeyState& sequence = state.sequence();
  sequence.entry_position = position;
  // Must follow became_current, which refreshes `saved`. Copied earlier, it would pair the new
  // position with the former record's value, and refind would look in the wrong place.
  sequence.entry_value = sequence.saved;
}

Candidate on_cursor(const KeyCursor& cursor) {
  return {Candidate::kRecord, cursor.position()};
}

// Chooses where NEXT begins: the first entry after a plain SET, the cursor's own entry when the
// next mark is set, otherwise the entry after it. A refind comes before the next mark is tested
// because it decides that mark.
Candidate next_candidate(KeyFile& key_file, FileState& state) {
  PendingMarks& marks = state.marks;
  if (marks.start) return key_file.first(state.cursor) ? on_cursor(state.cursor) : Candidate{};
  if (marks.refind) {
    // Take keys A, B, C with the sequence on B, already read. If B is still there, the match is
    // exact and NEXT steps to C. If B was deleted, the search lands on C, which is delivered
    // without a further step.
    const Found found = refind(key_file, state);
    if (found == Found::kPastEnd) return {Candidate::kEnd};
    // After a change the entry found may be the one after the place (it was deleted).
    if (!marks.fresh)
      marks.next = found != Found::kExact;
    else
      marks.next = true;
  }
  if (marks.next) return on_cursor(state.cursor);
  return key_file.next(state.cursor) ? on_cursor(state.cursor) : Candidate{Candidate::kEnd};
}

// Mirror of next_candidate, starting from the last entry; running off the front gives the empty
// candidate with position 0.
Candidate previous_candidate(KeyFile& key_file, FileState& state) {
  PendingMarks& marks = state.marks;
  if (marks.start) return key_file.last(state.cursor) ? on_cursor(state.cursor) : Candidate{};
  if (marks.refind) {
    const Found found = refind(key_file, state);
    if (found == Found::kPastEnd) return on_cursor(state.cursor);  // the last entry
    // Only an exact match straight after SET is still undelivered. With B deleted from A, B, C the
    // search lands on C, so PREVIOUS has to step back to A.
    marks.previous = marks.fresh && found == Found::kExact;
  }
  if (marks.previous) return on_cursor(state.cursor);
  return key_file.previous(state.cursor) ? on_cursor(state.cursor) : Candidate{};
}

void next_in_key_order(File& file) {
  FileState& state = file.state();
  KeyFile& key_file = open_key_file(state, state.sequence());
  Candidate candidate = next_candidate(key_file, state);
  // Cleared only now, because next_candidate reads these marks. Left set, they would make the
  // following NEXT repeat this entry or start over.
  state.marks.next = state.marks.start = state.marks.refind = state.marks.fresh = false;
  for (;;) {
    // An entry pointing beyond the slots ends a forward walk. The previous mark lets a PREVIOUS
    // that follows deliver the entry the cursor stands on.
    if (candidate.kind == Candidate::kEnd || candidate.position > state.header.slot_count) {
      state.eof = state.marks.previous = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    if (candidate.position == 0) {
      state.eof = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    // A slot that yields no live record is passed over and the walk goes on to the next entry.
    if (read_slot(state, candidate.position, file.record_bytes())) break;
    candidate = key_file.next(state.cursor) ? on_cursor(state.cursor) : Candidate{Candidate::kEnd};
  }
  stood_on(file, candidate.position);
  // EOF is already true once the last entry's record has been read, so a loop can test it before
  // calling NEXT again.
  state.eof = candidate.position == key_file.header().last_position;
}

void previous_in_key_order(File& file) {
  FileState& state = file.state();
  KeyFile& key_file = open_key_file(state, state.sequence());
  Candidate candidate = previous_candidate(key_file, state);
  state.marks.previous = state.marks.start = state.marks.refind = state.marks.fresh = false;
  for (;;) {
    if (candidate.position == 0) {
      // The next mark makes a following NEXT take the cursor's place as it is rather than step
      // past it.
      state.bof = state.marks.next = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    // A damaged entry beyond the slots is passed over like a deleted slot.
    if (candidate.position <= state.header.slot_count &&
        read_slot(state, candidate.position, file.record_bytes())) {
      break;
    }
    candidate = key_file.previous(state.cursor) ? on_cursor(state.cursor) : Candidate{};
  }
  stood_on(file, candidate.position);
  // Like EOF in the forward walk, BOF comes with the first record itself, not with the failed step
  // after it.
  state.bof = candidate.position == key_file.header().first_position;
}

void next_in_record_order(File& file) {
  FileState& state = file.state();
  PendingMarks& marks = state.marks;
  // Held in 64 bits so that adding 1 to the highest 32-bit slot number goes past slot_count
  // instead of wrapping to 0.
  std::uint64_t candidate = marks.start  ? 1
                            : marks.next ? state.sequence_position
                                         : std::uint64_t{state.sequence_position} + 1;
  marks = {.previous = marks.previous};
  for (;; ++candidate) {
    // Position 0 can remain from a SET on a file without live records; it is no slot and must not
    // be read.
    if (candidate == 0) {
      state.eof = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    if (candidate > state.header.slot_count) {
      // sequence_position is left alone: if slot 4 was the last one read, a failed NEXT followed
      // by PREVIOUS reads slot 4 again.
      state.eof = marks.previous = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    if (read_slot(state, static_cast<RecordPosition>(candidate), file.record_bytes())) break;
  }
  const auto position = static_cast<RecordPosition>(candidate);
  state.sequence_position = position;
  became_current(file, position);
  // With slots 1 to 5 and slot 5 deleted, last_live is 4, so reading slot 4 sets EOF although a
  // slot follows.
  state.eof = position == state.header.last_live;
}

void previous_in_record_order(File& file) {
  FileState& state = file.state();
  PendingMarks& marks = state.marks;
  // The test for 0 comes before the subtraction because the position is unsigned and would wrap to
  // the highest slot number.
  RecordPosition candidate = marks.start                    ? state.header.last_live
                             : marks.previous               ? state.sequence_position
                             : state.sequence_position == 0 ? 0
                                                            : state.sequence_position - 1;
  // Keeps the first read inside the file even if the header's last_live or the sequence position
  // lies beyond slot_count.
  candidate = std::min(candidate, state.header.slot_count);
  marks = {.next = marks.next};
  // The body tests for 0 before the loop decrements, so the unsigned candidate cannot wrap.
  for (;; --candidate) {
    if (candidate == 0) {
      state.bof = marks.next = true;
      return report(runtime::error::kRecordNotAvailable);
    }
    if (read_slot(state, candidate, file.record_bytes())) break;
  }
  state.sequence_position = candidate;
  became_current(file, candidate);
  state.bof = candidate == state.header.first_live;
}

void skip_in_key_order(FileState& state, std::int64_t count) {
  KeyFile& key_file = open_key_file(state, state.sequence());
  PendingMarks& marks = state.marks;
  KeyCursor& cursor = state.cursor;
  // The count arrives as 32 bits and is negated in 64, so even the most negative count has a
  // positive counterpart.
  std::int64_t steps = count > 0 ? count : -count;
  // From the start, going forward onto the first entry uses up a step, going back onto the last
  // does not. With ten entries, SKIP by 3 ends on the third and SKIP by -3 on the seventh.
  if (marks.start) {
    marks.start = false;
    if (count > 0) {
      key_file.first(cursor);
      --steps;
    } else {
      key_file.last(cursor);
    }
  } else if (marks.refind) {
    // Landing on the entry after a place that went away (or on the last entry, past the end)
    // is already one step.
    const Found found = refind(key_file, state);
    // With B deleted from A, B, C, the refind for SKIP by 1 lands on C and no step is left.
    if ((found == Found::kGreater && count > 0) || (found == Found::kPastEnd && count < 0)) {
      --steps;
    }
  }
  marks.refind = marks.fresh = false;
  if (count > 0) {
    while (steps-- > 0 && key_file.next(cursor)) {
    }
    state.eof = cursor.position() == key_file.header().last_position;
  } else {
    bool ran_off = false;
    while (steps-- > 0 && !ran_off) ran_off = !key_file.previous(cursor);
    // Too few entries lay before the place. The cursor goes to the first one, and the start mark
    // makes a following NEXT deliver it instead of the second.
    if (ran_off) {
      key_file.first(cursor);
      marks.start = true;
    }
    state.bof = cursor.position() == key_file.header().first_position;
  }
  state.sequence_position = cursor.position();
  KeyState& sequence = state.sequence();
  sequence.entry_position = cursor.position();
  // Value and position are stored together so that a later refind looks for the entry skipped to.
  if (cursor.on_entry()) sequence.entry_value = cursor.value();
}

// Needs only the slot's status, so skipping over records does not load them into the record
// buffer.
bool slot_is_live(FileState& state, std::int64_t position) {
  return (read_status(state, static_cast<RecordPosition>(position)) & slot_status::kDeleted) == 0;
}

void skip_in_record_order(FileState& state, std::int64_t count) {
  PendingMarks& marks = state.marks;
  const std::int64_t first = state.header.first_live;
  const std::int64_t last = state.header.last_live;
  // Signed 64-bit positions may run one past either limit, even below zero, before they are
  // brought back.
  std::int64_t position = state.sequence_position;
  std::int64_t steps = count > 0 ? count : -count;
  if (marks.start) {
    marks.start = false;
    if (count > 0) {
      position = 1;
      --steps;
    } else {
      position = last;
    }
  }
  if (count > 0) {
    // Deleted slots are passed without counting. With slots 2, 3 and 5 live and the sequence on 2,
    // SKIP by 2 passes 3 and 4 and stops on 5, which also sets EOF.
    while (steps > 0 && ++position <= last) {
      if (slot_is_live(state, position)) --steps;
    }
    // Past the last live record the sequence stays on it: a following NEXT reports the end.
    position = std::min(position, last);
    state.eof = position == last;
  } else {
    while (steps > 0 && --position >= first) {
      if (slot_is_live(state, position)) --steps;
    }
    // Running off the front stands on the first live record with the start mark, so a following
    // NEXT reads that record rather than the one after it.
    if (position < first) {
      position = first;
      marks.start = true;
    }
    state.bof = position == first;
  }
  state.sequence_position = static_cast<RecordPosition>(position);
}

// Reads slot `position` for GET: 35 when it is outside the slots or deleted.
void get_slot(File& file, RecordPosition position) {
  FileState& state = file.state();
  // The range is tested first, so read_slot is not asked for a slot that does not exist. On
  // failure current_valid stays false, as the callers left it.
  if (position < 1 || position > state.header.slot_count ||
      !read_slot(state, position, file.record_bytes())) {
    return report(runtime::error::kRecordNotFound);
  }
  became_current(file, position);
}

void fill_field(File& file, const FieldDeclaration& field, ClearTo to) {
  const std::span<std::uint8_t> bytes = file.record_bytes().subspan(field.offset, field.length);
  if (field.type == FieldType::kPackedDecimal) {
    const PackedDecimalFormat format{field.integer_digits, field.decimal_places};
    // Zero bytes are the packed form of 0, sign nibble included, so a blank decimal field reads as
    // zero.
    if (to == ClearTo::kBlank)
      std::fill(bytes.begin(), bytes.end(), 0);
    else
      fill_packed_decimal_extreme(to == ClearTo::kLowest, format, bytes);
    return;
  }
  // Text gets spaces when blank; otherwise the smallest or largest byte value, which puts it at
  // the edge of byte order.
  const std::uint8_t filler = to == ClearTo::kBlank ? ' ' : to == ClearTo::kLowest ? 0x00 : 0xFF;
  std::fill(bytes.begin(), bytes.end(), filler);
}

// The declared file of a key (fatal 47 for a key of no file).
File& file_of(Key key, std::string_view operation_text) {
  // Has to precede the dereference, since this check is what stops a key that has no file.
  key_state(key, operation_text);
  return *key.file;
}

constexpr std::string_view kSetText = "ERROR IN SET";

// What every SET does first: clear the error, check that the key giving the value belongs to
// the file, open the file when needed. The key giving the value, if any.
const KeyState* prepare_set(File& file, std::optional<Key> by) {
  runtime::clear_error();
  const KeyState* by_key = nullptr;
  if (by) {
    by_key = &key_state(*by, kSetText);
    if (by->file != &file)
      runtime::fatal_error(kSetText, runtime::error::kInvalidRecordDeclaration);
  }
  // Opened last, so a key of another file is fatal before this file is touched.
  open_for(file, kSetText);
  return by_key;
}

}  // namespace

void set(File& file) {
  // prepare_set runs as an argument, so the file is open before set_in_record_order looks at its
  // header.
  set_in_record_order(file, prepare_set(file, {}), std::nullopt);
}

void set(File& file, RecordPosition position) {
  set_in_record_order(file, prepare_set(file, {}), position);
}

// The key's value is taken from the record buffer, so the program fills the key's fields before
// calling.
void set(File& file, Key by) {
  set_in_record_order(file, prepare_set(file, by), std::nullopt);
}

void set(File& file, Key by, RecordPosition position) {
  set_in_record_order(file, prepare_set(file, by), position);
}

void set(Key key) {
  File& file = file_of(key, kSetText);
  set_in_key_order(file, key.index, prepare_set(file, {}), std::nullopt);
}

// `key` gives the order to follow and `by` the value to start from; they may be different keys of
// the same file.
void set(Key key, Key by) {
  File& file = file_of(key, kSetText);
  set_in_key_order(file, key.index, prepare_set(file, by), std::nullopt);
}

// The position singles out one record's entry where several share the same key value.
void set(Key key, Key by, RecordPosition position) {
  File& file = file_of(key, kSetText);
  set_in_key_order(file, key.index, prepare_set(file, by), position);
}

void next(File& file) {
  runtime::clear_error();
  FileState& state = file.state();
  // Validity is dropped before anything can fail, so after an unsuccessful NEXT, POINTER gives 0
  // and PUT is refused. The previous mark goes too: it only serves a PREVIOUS that comes before
  // any NEXT.
  state.eof = state.bof = state.current_valid = state.marks.previous = false;
  // A closed file is reported as having no record; unlike SET and GET, stepping does not open it.
  if (!state.open || state.header.slot_count == 0 || state.mode == SequenceMode::kNone) {
    state.eof = true;
    return report(runtime::error::kRecordNotAvailable);
  }
  if (state.mode == SequenceMode::kKeyOrder) return next_in_key_order(file);
  next_in_record_order(file);
}

void previous(File& file) {
  runtime::clear_error();
  FileState& state = file.state();
  // The next mark is dropped here, as NEXT drops the previous mark, because a step back makes the
  // waiting entry out of date.
  state.eof = state.bof = state.current_valid = state.marks.next = false;
  if (!state.open || state.header.slot_count == 0 || state.mode == SequenceMode::kNone) {
    state.bof = true;
    return report(runtime::error::kRecordNotAvailable);
  }
  if (state.mode == SequenceMode::kKeyOrder) return previous_in_key_order(file);
  previous_in_record_order(file);
}

void skip(File& file, std::int32_t count) {
  runtime::clear_error();
  FileState& state = file.state();
  if (!state.open || count == 0) return;
  if (state.live_records() == 0) {
    state.eof = state.bof = true;
    return;
  }
  // Only the sequence moves: current_valid is untouched, so POINTER and PUT still refer to the
  // record read before the SKIP.
  state.eof = state.bof = state.marks.next = state.marks.previous = false;
  if (state.mode == SequenceMode::kKeyOrder) skip_in_key_order(state, count);
  if (state.mode == SequenceMode::kRecordOrder) skip_in_record_order(state, count);
}

// GET changes the current record but not the sequence position, so a later NEXT continues from
// where the sequence stood.
void get(File& file, RecordPosition position) {
  runtime::clear_error();
  open_for(file, "ERROR FROM GET");
  file.state().current_valid = false;
  get_slot(file, position);
}

void get(File& file, Key by) {
  runtime::clear_error();
  KeyState& key = key_state(by, "ERROR FROM GET");
  if (by.file != &file)
    runtime::fatal_error("ERROR FROM GET", runtime::error::kInvalidRecordDeclaration);
  open_for(file, "ERROR FROM GET");
  file.state().current_valid = false;
  // A local cursor keeps the lookup from moving the sequence's own cursor.
  KeyCursor place;
  KeyFile& key_file = open_key_file(file.state(), key);
  // Landing on a greater entry is enough for SET, but GET accepts only the exact value.
  if (key_file.search(record_key_value(file, key), std::nullopt, place) != Found::kExact) {
    return report(runtime::error::kRecordNotFound);
  }
  get_slot(file, place.position());
}

void get(Key key, std::uint32_t entry_number) {
  runtime::clear_error();
  KeyState& state = key_state(key, "ERROR FROM GET");
  open_for(*key.file, "ERROR FROM GET");
  key.file->state().current_valid = false;
  KeyCursor place;
  if (!open_key_file(key.file->state(), state).entry(entry_number, place)) {
    return report(runtime::error::kRecordNotFound);
  }
  get_slot(*key.file, place.position());
}

bool eof(const File& file) {
  const FileState& state = file.state();
  // A closed or empty file counts as ended, so a loop that runs until EOF does not enter its body.
  return !state.open || state.live_records() == 0 || state.eof;
}

bool bof(const File& file) {
  const FileState& state = file.state();
  return !state.open || state.live_records() == 0 || state.bof;
}

RecordPosition pointer(const File& file) {
  const FileState& state = file.state();
  // Slots are numbered from 1, which leaves 0 free to mean no current record.
  return state.open && state.current_valid ? state.current : 0;
}

std::uint32_t pointer(Key key) {
  KeyState& state = key_state(key, "ERROR IN POINTER");
  const RecordPosition position = pointer(*key.file);
  // A key file that is not open gives 0; it is not opened just to answer the question.
  if (position == 0 || !state.is_open()) return 0;
  return state.key_file->ordinal(position);
}

std::uint32_t records(File& file) {
  runtime::clear_error();
  // Unlike the EOF and BOF questions, this one opens the file when needed, and it counts live
  // records only.
  open_for(file, file.declaration().name);
  return file.state().live_records();
}

void clear(File& file, ClearTo to) {
  // Only the buffer changes. The current record stays valid, so a PUT after CLEAR writes the
  // cleared fields over it.
  for (const FieldDeclaration& field : file.declaration().fields) fill_field(file, field, to);
}

void cache(Key key, double amount) {
  runtime::clear_error();
  KeyState& state = key_state(key, "ERROR IN CACHE");
  // The data file must be open before its key file is, as the key file is opened from the file's
  // state.
  open_for(*key.file, "ERROR IN CACHE");
  open_key_file(key.file->state(), state).cache(amount);
}

}  // namespace files
