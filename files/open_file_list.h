#pragma once
// The open-file list: every DOS file the run time holds open, with its full name, handle,
// kind and owner. It refuses a second open of a name already listed (error 51), gives the
// dump file its OPEN FILES lines, and lets the end of the run close everything.
//
// Example (a report output registering its device):
//   files::add_open_file({.full_name = "PRN", .handle = fd, .kind = files::OpenFileKind::kReport,
//                         .close = [] { close_report(); }});

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace files {

class File;

enum class OpenFileKind { kFile, kKey, kIndex, kMemo, kDos, kReport, kOther };

// "FILE", "KEY", "INDX", "MEMO", "DOS", "RPT", "OTHR" as the dump file prints them.
std::string_view open_file_kind_text(OpenFileKind kind);

struct OpenFileEntry {
  std::string full_name;  // up to 80 characters
  int handle = -1;
  OpenFileKind kind = OpenFileKind::kOther;
  File* file = nullptr;         // the declared file of a FILE, KEY or INDX entry
  std::function<void()> close;  // how the owner closes an entry of any other kind
};

// Enters a file; false (nothing entered) when its full name is already in the list.
bool add_open_file(OpenFileEntry entry);
// Removes the entry of `handle` (no-op when it is not listed).
void remove_open_file(int handle);
bool is_open_file_name(std::string_view full_name);
// Every entry in the order entered.
void for_each_open_file(const std::function<void(const OpenFileEntry&)>& visit);
bool open_file_list_empty();

// The three state letters of the dump file: for a data file "O" or "C" (open, closed; "S"
// for shared never occurs, as every data file is opened deny-write), "L" when it carries the
// locked attribute, "R" when opened read-only; blanks for every other entry and for letters
// that do not apply.
std::array<char, 3> open_file_state_letters(const OpenFileEntry& entry);

}  // namespace files
