#pragma once
// Report output: OPENREPORT, PRINT and CLOSEREPORT. A report keeps the page: its header at
// the top of every page, body lines counted against the body length, the footer when the
// next detail would not fit (with line feeds filling the space above it), and the program's
// LINE and PAGE variables. Images are written exactly as they stand: their line endings and
// form feeds are part of them.
//
// Output goes to the printer (the bytes of a report run gathered into one print job, handed to
// the machine's printer when the report closes) or to the file or device the report's output device
// names: "NAME" empties the file first, "+NAME" appends to it, "*NAME" also skips the last
// footer at CLOSEREPORT. No operation ends the program on an output error: each clears the
// current error code first and leaves the DOS error there on failure.
//
//   runtime::Report report{48, runtime::Variable(LINE_NO), runtime::Variable(PAGE_NO)};
//   runtime::PrintStructure header{report, runtime::PrintRole::kHeader, kHeaderImage, 8,
//                                  {runtime::linked_field(72, page_picture, page)}};
//   runtime::PrintStructure detail{report, runtime::PrintRole::kDetail, kDetailImage, 2, {...}};
//   runtime::open_report(report);
//   runtime::print(detail);
//   runtime::close_report(report);

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/variable.h"

namespace screen {
struct Picture;
}

namespace runtime {

class Report;

// One field of a print structure: `width` bytes of the image from byte `offset` (from 0).
// A linked field takes its source's value at every print: the text cut or padded with blanks
// to the width, or the value formatted through the picture. An image field (no source) is
// the program's own: it assigns the bytes through PrintStructure::image_field.
struct PrintField {
  std::size_t offset = 0;
  std::size_t width = 0;
  Variable source;
  const screen::Picture* picture = nullptr;  // must outlive the structure
};

PrintField linked_field(std::size_t offset, std::size_t width, Variable source);
PrintField linked_field(std::size_t offset, const screen::Picture& picture, Variable source);

enum class PrintRole { kDetail, kHeader, kFooter };

// A print structure: a byte image, the number of lines it takes on the page (0 for one that
// only moves the print head) and its fields. It stays where it was made (the report refers
// to its header and footer).
class PrintStructure {
 public:
  // A structure of no report: printed on the printer without paging or counters.
  PrintStructure(std::string_view image, int height, std::vector<PrintField> fields = {});
  // The header, the footer or a detail of `report`.
  PrintStructure(Report& report, PrintRole role, std::string_view image, int height,
                 std::vector<PrintField> fields = {});
  PrintStructure(const PrintStructure&) = delete;
  PrintStructure& operator=(const PrintStructure&) = delete;

  // The bytes of an image field, for the program to assign. Pre: within the image.
  std::span<char> image_field(std::size_t offset, std::size_t width);

  std::string_view image() const { return image_; }
  int height() const { return height_; }
  Report* report() const { return report_; }
  PrintRole role() const { return role_; }
  const std::vector<PrintField>& fields() const { return fields_; }

 private:
  friend class ReportOutput;
  std::string image_;
  int height_;
  std::vector<PrintField> fields_;
  Report* report_ = nullptr;
  PrintRole role_ = PrintRole::kDetail;
};

// The output handle of a report on the printer (DOS's handle 4). It is kept apart from every
// file descriptor, which on Linux may well be 4 itself.
inline constexpr int kPrinterHandle = -4;

class Report {
 public:
  // body_length: 0..255 lines between header and footer, 0 for no paging. `line` and `page`
  // are the program's numeric LINE and PAGE variables (may be empty); `device` a string
  // variable naming the output (empty: the printer).
  explicit Report(int body_length, Variable line = {}, Variable page = {}, Variable device = {});
  // The same with a constant output device name.
  Report(int body_length, Variable line, Variable page, std::string_view device);
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report();

  int body_length() const { return body_length_; }
  PrintStructure* header() const { return header_; }
  PrintStructure* footer() const { return footer_; }
  bool is_open() const { return handle_ != -1; }
  // The output's handle: -1 closed, kPrinterHandle on the printer, else a file's DOS handle.
  int handle() const { return handle_; }
  // Body lines printed on the current page, header excluded: what paging decides by.
  std::uint16_t line_count() const { return line_count_; }
  // The output device's text as named (empty when there is none).
  std::string device_text() const;

 private:
  friend class PrintStructure;
  friend class ReportOutput;
  int body_length_;
  Variable line_;
  Variable page_;
  Variable device_variable_;
  std::string device_constant_;
  PrintStructure* header_ = nullptr;
  PrintStructure* footer_ = nullptr;
  int handle_ = -1;
  std::uint16_t line_count_ = 0;
};

void open_report(Report& report);       // OPENREPORT
void print(PrintStructure& structure);  // PRINT of a print structure
void print(std::string_view text);      // PRINT of a value: its text to the printer
void print(double value);
void close_report(Report& report);  // CLOSEREPORT

// The exit sequence's step: every open report is closed without its last footer, and what
// is still waiting for the printer is handed to it.
void close_all_reports();

}  // namespace runtime
