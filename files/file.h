#pragma once
// A declared data file and the record operations of the files engine.
//
// A File is one declared file: its declaration, its record buffer (through which every field
// value passes), and, while open, its DOS handle, header, sequence and open key files. The
// operations below work on it the way the application's statements do: each clears the
// current error code first, reports a failure the program may handle by leaving an error code
// (runtime::error_code()) and returning, and ends the run through runtime::fatal_error for
// damage nobody can repair.
//
// Example (read every frequency in key order):
//   files::set(FRE.FREQ_KEY);
//   for (files::next(FREQS); runtime::error_code() == 0; files::next(FREQS)) {
//     show(FRE.FREQUENCY.value());
//     if (files::eof(FREQS)) break;
//   }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/declaration.h"

namespace files {

using RecordPosition = std::uint32_t;  // slot number from 1; 0 = no record

struct FileState;  // the engine's state of an open file (files/file_state.h)

class File {
 public:
  explicit File(const FileDeclaration& declaration);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const FileDeclaration& declaration() const { return declaration_; }

  // The record buffer: the declared record, without the 5-byte slot prefix.
  std::span<char> record() { return {reinterpret_cast<char*>(record_.get()), size()}; }
  std::span<std::uint8_t> record_bytes() { return {record_.get(), size()}; }
  std::span<const std::uint8_t> record_bytes() const { return {record_.get(), size()}; }

  bool is_open() const;
  bool read_only() const;         // OPEN fell back to read only (error 67)
  bool locked_attribute() const;  // the header carries the locked bit
  // The full name of the data file once OPEN or CREATE has built it, else "".
  const std::string& full_name() const;

  // For the engine only.
  FileState& state() { return *state_; }
  const FileState& state() const { return *state_; }

 private:
  std::size_t size() const { return declaration_.record_size; }
  FileDeclaration declaration_;
  std::unique_ptr<std::uint8_t[]> record_;
  std::unique_ptr<FileState> state_;
};

// One declared key (or index) of a file: the file and the key's number in declaration order,
// from 0.
struct Key {
  File* file;
  std::size_t index;
};

// Open, create, close, rebuild. Error numbers as the files engine defines them: OPEN reports
// 2, 3, 4, 5 (DOS errors), 8, 27, 38, 45, 46, 51 and 67 (open read-only, usable); CREATE
// 45, 54, 66 and DOS errors; CLOSE 37; BUILD 40.
void open(File& file);
void create(File& file);
void close(File& file);
void build(File& file);  // every key of the file
void build(Key key);     // one key or index
// Closes every file in the open-file list (end of the run); others' entries through their
// owners.
void close_all();

// Positioning: record order (a file) or key order (a key), optionally from the key value in
// the record buffer (`by`) and a record position.
void set(File& file);
void set(File& file, RecordPosition position);
void set(File& file, Key by);
void set(File& file, Key by, RecordPosition position);
void set(Key key);
void set(Key key, Key by);
void set(Key key, Key by, RecordPosition position);

void next(File& file);      // 33 at either end, without SET, or on a closed file
void previous(File& file);  // 33 likewise
void skip(File& file, std::int32_t count);

void get(File& file, RecordPosition position);  // 35 outside 1..slot count or deleted
void get(File& file, Key by);                   // 35 unless a record has exactly that key
void get(Key key, std::uint32_t entry_number);  // 35 outside 1..entry count

void add(File& file);     // 40 for a duplicate in a key without duplicates
void put(File& file);     // 33 without a current record; 40 likewise
void remove(File& file);  // DELETE; 33 without a current record

bool eof(const File& file);
bool bof(const File& file);
RecordPosition pointer(const File& file);  // the current record's position, else 0
std::uint32_t pointer(Key key);            // the current record's ordinal in the key, else 0
std::uint32_t records(File& file);         // RECORDCOUNT: live records, null keys included

enum class ClearTo { kBlank, kLowest, kHighest };
// CLEAR of the record buffer: blank (strings blank, numbers zero), lowest (strings 0x00,
// numbers all nines negative) or highest (strings 0xFF, numbers all nines positive).
void clear(File& file, ClearTo to = ClearTo::kBlank);

// CACHE: keeps part of the key file in memory; `amount` as the key file engine reads it.
void cache(Key key, double amount);

// OPEN waits while another program holds the file locked or in a transaction, re-reading the
// header once a second. The run time installs its Ctrl-Break check, which is called on every
// round (it may end the program). The pause itself is a second of sleep; tests replace it.
void set_open_wait_break_check(void (*check)());
void set_open_wait_pause(void (*pause)());

// The memory BUILD sorts in before it spills sorted runs to the ".KTP" work file.
void set_build_memory_budget(std::size_t bytes);

}  // namespace files
