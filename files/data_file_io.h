#pragma once
// Reading and writing the parts of an open data file: header, slots, slot prefixes, commit.
// Damage and failures end the run here: a short header, a wrong signature or a short slot
// with fatal error 36 naming the file; a failed read or write with the DOS failure report
// (the file's name, " :" and the extended error; the DOS error as the code).

#include <cstdint>
#include <span>
#include <string>

#include "files/file_state.h"

namespace files {

[[noreturn]] void fatal_dos_failure(const std::string& full_name);
[[noreturn]] void fatal_invalid_data_file(const std::string& full_name);  // 36

// Reads the 85-byte header (fatal 36 when short or not signed).
DataFileHeader read_header(FileState& file);
// Writes the in-memory header.
void write_header(FileState& file);

// Reads the prefix of slot `position` into file.prefix and, when the slot is live, the record
// into `record`. Returns whether the slot is live.
bool read_slot(FileState& file, RecordPosition position, std::span<std::uint8_t> record);
std::uint8_t read_status(FileState& file, RecordPosition position);
// The 5-byte prefix of slot `position` alone (the prefix buffer is left as it is).
SlotPrefix read_prefix(FileState& file, RecordPosition position);
// Writes prefix and record (as one write), or the prefix alone.
void write_slot(FileState& file, RecordPosition position, const SlotPrefix& prefix,
                std::span<const std::uint8_t> record);
void write_prefix(FileState& file, RecordPosition position, const SlotPrefix& prefix);
void write_bytes(FileState& file, std::uint64_t offset, std::span<const std::uint8_t> bytes);
void commit_data_file(FileState& file);

// Sets the header's change stamp from the clock (two changes in one hundredth differ by one).
void stamp_change(FileState& file);

}  // namespace files
