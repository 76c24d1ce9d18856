/*
 * Keeps one process-wide list of open files in the order they were entered. Owners add an entry
 * after opening and remove it by handle; lookups go by full name, and the state letters are read
 * from the File at the time of the call. There is no locking.
 */
#include "files/open_file_list.h"

#include <algorithm>
#include <vector>

#include "files/file.h"

namespace files {
namespace {

std::vector<OpenFileEntry>& entries() {
  // Built on first use, so the list can be used during the start-up of other static objects.
  static std::vector<OpenFileEntry> list;
  return list;
}

}  // namespace

std::string_view open_file_kind_text(OpenFileKind kind) {
  switch (kind) {
    case OpenFileKind::kFile:
      return "FILE";
    case OpenFileKind::kKey:
      return "KEY";
    case OpenFileKind::kIndex:
      return "INDX";
    case OpenFileKind::kMemo:
      return "MEMO";
    case OpenFileKind::kDos:
      return "DOS";
    case OpenFileKind::kReport:
      return "RPT";
    case OpenFileKind::kOther:
      break;
  }
  return "OTHR";
}

bool add_open_file(OpenFileEntry entry) {
  // Names are compared byte for byte, so spellings that differ in case count as different files.
  if (is_open_file_name(entry.full_name)) return false;
  entries().push_back(std::move(entry));
  return true;
}

void remove_open_file(int handle) {
  std::erase_if(entries(), [handle](const OpenFileEntry& e) { return e.handle == handle; });
}

bool is_open_file_name(std::string_view full_name) {
  return std::any_of(entries().begin(), entries().end(),
                     [full_name](const OpenFileEntry& e) { return e.full_name == full_name; });
}

void for_each_open_file(const std::function<void(const OpenFileEntry&)>& visit) {
  // A copy, so that a visitor may close files.
  const std::vector<OpenFileEntry> snapshot = entries();
  // An entry removed during the walk is still visited, and one added is not.
  for (const OpenFileEntry& entry : snapshot) visit(entry);
}

bool open_file_list_empty() {
  return entries().empty();
}

std::array<char, 3> open_file_state_letters(const OpenFileEntry& entry) {
  if (entry.kind != OpenFileKind::kFile || entry.file == nullptr) return {' ', ' ', ' '};
  const File& file = *entry.file;
  return {file.is_open() ? 'O' : 'C', file.locked_attribute() ? 'L' : ' ',
          file.read_only() ? 'R' : ' '};
}

}  // namespace files
