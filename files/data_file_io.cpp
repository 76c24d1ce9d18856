/*
 * Moves headers and record slots between a FileState and its data file. Slot reads go through the
 * block cache in file.slots, while writes go to the file and are then passed to the cache. Slot
 * offsets come from file.header, so it must be loaded before any slot is touched. Failures end in
 * runtime::fatal_error, and the code after such a call relies on it not returning.
 */
#include "files/data_file_io.h"

#include <vector>

#include "platform/machine.h"
#include "runtime/fatal_report.h"

namespace files {
namespace {

// Returns the count read, which may be short at the end of the file; callers compare it with what
// they need and report an invalid data file.
std::size_t read_at(FileState& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  const std::optional<std::size_t> got = file.slots.read(file.dos, offset, bytes);
  if (!got) fatal_dos_failure(file.full_name);
  return *got;
}

}  // namespace

void fatal_dos_failure(const std::string& full_name) {
  // The platform is asked for its last error, so this has to be called straight after the
  // operation that failed.
  const int error = platform::last_dos_error();
  const int extended = platform::extended_dos_error();
  runtime::ErrorCode code = static_cast<runtime::ErrorCode>(error);
  // A sharing violation may show only in the extended code; without this the report would carry
  // code 0.
  if (error == 0 && extended == platform::dos_error::kSharingViolation)
    code = runtime::error::kSharingViolation;
  runtime::fatal_error(full_name + " :" + std::to_string(extended), code);
}

void fatal_invalid_data_file(const std::string& full_name) {
  runtime::fatal_error(full_name, runtime::error::kInvalidDataFile);
}

DataFileHeader read_header(FileState& file) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  // The header is read past the block cache: another program may have changed it while
  // OPEN waits for its lock to go.
  const std::optional<std::size_t> got = file.dos.read_at(0, bytes);
  if (!got) fatal_dos_failure(file.full_name);
  const DataFileHeader header = DataFileHeader::decode(bytes);
  // A short read leaves the rest of the array zero, so decoding before this length check is well
  // defined.
  if (*got < kHeaderSize || header.signature != kSignature) {
    fatal_invalid_data_file(file.full_name);
  }
  return header;
}

void write_bytes(FileState& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!file.dos.write_at(offset, bytes)) fatal_dos_failure(file.full_name);
  // Told only after the write succeeded, so the cache is not given bytes that the file did not
  // take.
  file.slots.wrote(offset, bytes);
}

void write_header(FileState& file) {
  write_bytes(file, 0, file.header.encode());
}

SlotPrefix read_prefix(FileState& file, RecordPosition position) {
  std::array<std::uint8_t, kSlotPrefixSize> prefix{};
  if (read_at(file, slot_offset(file.header, position), prefix) < kSlotPrefixSize) {
    fatal_invalid_data_file(file.full_name);
  }
  return SlotPrefix::decode(prefix);
}

bool read_slot(FileState& file, RecordPosition position, std::span<std::uint8_t> record) {
  const std::uint64_t offset = slot_offset(file.header, position);
  // Set even for a deleted slot, so after a false result the caller can still use the status and
  // link; the record buffer is then left as it was.
  file.prefix = read_prefix(file, position);
  if (file.prefix.deleted()) return false;
  // The length comes from the file's header, not the buffer: 95 gives 90 bytes, and `record` must
  // have room for them.
  const std::size_t data_length = file.header.record_length - kSlotPrefixSize;
  if (read_at(file, offset + kSlotPrefixSize, record.first(data_length)) < data_length) {
    fatal_invalid_data_file(file.full_name);
  }
  return true;
}

// Reads the status byte alone and, unlike read_slot, leaves file.prefix unchanged.
std::uint8_t read_status(FileState& file, RecordPosition position) {
  std::array<std::uint8_t, 1> status{};
  if (read_at(file, slot_offset(file.header, position), status) < 1) {
    fatal_invalid_data_file(file.full_name);
  }
  return status[0];
}

void write_slot(FileState& file, RecordPosition position, const SlotPrefix& prefix,
                std::span<const std::uint8_t> record) {
  // Prefix and record are joined so that the slot goes out in a single write.
  std::vector<std::uint8_t> bytes(kSlotPrefixSize + record.size());
  const auto encoded = prefix.encode();
  std::copy(encoded.begin(), encoded.end(), bytes.begin());
  std::copy(record.begin(), record.end(), bytes.begin() + kSlotPrefixSize);
  write_bytes(file, slot_offset(file.header, position), bytes);
  file.prefix = prefix;
}

// Changes status and link only; the record bytes in the slot stay as they are.
void write_prefix(FileState& file, RecordPosition position, const SlotPrefix& prefix) {
  write_bytes(file, slot_offset(file.header, position), prefix.encode());
  file.prefix = prefix;
}

void commit_data_file(FileState& file) {
  if (!file.dos.commit()) fatal_dos_failure(file.full_name);
}

// Changes the header in memory only; write_header has to follow for the stamp to reach the file.
void stamp_change(FileState& file) {
  // The clock is read once, so date and time belong to the same moment even around midnight.
  const platform::LocalTime now = platform::machine().now();
  const ChangeStamp stamp =
      next_change_stamp({file.header.change_date, file.header.change_time},
                        {standard_date(now.year, now.month, now.day),
                         standard_time(now.hour, now.minute, now.second, now.hundredths)});
  file.header.change_date = stamp.date;
  file.header.change_time = stamp.time;
}

}  // namespace files
