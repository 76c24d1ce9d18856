#include "runtime/report.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "files/open_file_list.h"
#include "platform/dos_file.h"
#include "runtime/error_state.h"
#include "runtime/printer_output.h"
#include "screen/picture.h"

namespace runtime {
namespace {

// Closes the report that writes to `handle` without its last footer: how the open-file list
// closes a report output.
void close_report_output(int handle);

std::vector<Report*>& open_reports() {
  static std::vector<Report*> reports;
  return reports;
}

// The report output files, by handle.
std::map<int, platform::DosFile>& output_files() {
  static std::map<int, platform::DosFile> files;
  return files;
}

// The device text as a name: zero bytes as blanks, leading and trailing blanks removed.
std::string trimmed_name(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The name as the open-file list holds names: absolute, without "." or ".." steps, so that
// "./FREQS.DAT" is known for the data file it is.
std::string full_path(const std::string& name) {
  const std::filesystem::path path =
      name.front() == '/' ? name : platform::dos_current_directory() + "/" + name;
  return path.lexically_normal().string();
}

// A name whose output was not open: the file is opened (appending after "+") or created;
// the printer when it cannot be, with the DOS error, or when the program already has the
// file open, with error 51 (checked before the file is touched, so that a report never
// empties one of the program's own data files).
int open_output_file(std::string name) {
  bool append = false;
  if (name.front() == '+' || name.front() == '*') {
    append = name.front() == '+';
    name = trimmed_name(name.substr(1));
    if (name.empty()) return kPrinterHandle;
  }
  const std::string path = full_path(name);
  if (files::is_open_file_name(path)) {
    set_error_code(error::kFileAlreadyOpen);
    return kPrinterHandle;
  }
  platform::DosFile file;
  if (append) file = platform::DosFile::open_append(path);
  if (!file.is_open()) file = platform::DosFile::create(path);
  if (!file.is_open()) {
    set_error_code(static_cast<ErrorCode>(platform::last_dos_error()));
    return kPrinterHandle;
  }
  const int handle = file.handle();
  files::add_open_file({.full_name = path,
                        .handle = handle,
                        .kind = files::OpenFileKind::kReport,
                        .close = [handle] { close_report_output(handle); }});
  output_files().emplace(handle, std::move(file));
  return handle;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes to a report's output; false with the DOS error as the current error code.
bool write_output(int handle, std::string_view bytes) {
  if (handle == kPrinterHandle) {
    spool_for_printer(as_bytes(bytes));
    return true;
  }
  const auto file = output_files().find(handle);
  if (file != output_files().end() && file->second.append(as_bytes(bytes))) return true;
  set_error_code(static_cast<ErrorCode>(file == output_files().end()
                                            ? platform::dos_error::kInvalidHandle
                                            : platform::last_dos_error()));
  return false;
}

void add_to(const Variable& counter, double amount) {
  if (!counter.empty()) counter.set_number(counter.number() + amount);
}
void set_to(const Variable& counter, double value) {
  if (!counter.empty()) counter.set_number(value);
}

}  // namespace

// The engine's steps over a report's run-time record.
class ReportOutput {
 public:
  static void fill_linked_fields(PrintStructure& structure) {
    for (const PrintField& field : structure.fields_) {
      if (field.source.empty()) continue;
      const std::string text =
          field.picture != nullptr
              ? screen::format(*field.picture, field.source)
              : screen::format(screen::string_picture(field.width), field.source);
      std::copy_n(text.begin(), std::min(text.size(), field.width),
                  structure.image_.begin() + static_cast<std::ptrdiff_t>(field.offset));
    }
  }

  static bool write(Report& report, PrintStructure& structure) {
    fill_linked_fields(structure);
    return write_output(report.handle_, structure.image_);
  }

  static void open(Report& report) {
    if (report.is_open()) return;
    report.line_count_ = 0;
    const std::string name = trimmed_name(report.device_text());
    report.handle_ = name.empty() ? kPrinterHandle : open_output_file(name);
    open_reports().push_back(&report);
    set_to(report.line_, 1);
    set_to(report.page_, 0);
    new_page(report);
  }

  static void new_page(Report& report) {
    PrintStructure* header = report.header_;
    if (header != nullptr && !report.is_open()) {
      open(report);  // which prints the first header: a header print never starts a second
      return;
    }
    add_to(report.page_, 1);
    set_to(report.line_, 1);
    if (header != nullptr && write(report, *header)) set_to(report.line_, header->height() + 1);
    report.line_count_ = 0;
  }

  // False when a write failed.
  static bool footer(Report& report) {
    PrintStructure* footer = report.footer_;
    if (footer == nullptr) return true;
    open(report);
    const int body = report.body_length_;
    const int n = body != 0 && report.line_count_ <= body ? body - report.line_count_ : 0;
    add_to(report.line_, n);
    fill_linked_fields(*footer);
    std::string bytes(1, '\r');
    bytes.append(static_cast<std::size_t>(n), '\n');
    bytes.append(footer->image_);
    if (!write_output(report.handle_, bytes)) return false;
    add_to(report.line_, footer->height());
    report.line_count_ = static_cast<std::uint16_t>(report.line_count_ + n + footer->height());
    return true;
  }

  static void detail(Report& report, PrintStructure& detail) {
    open(report);
    const int body = report.body_length_;
    if (body != 0 && report.line_count_ + detail.height() > body) {
      if (report.line_count_ <= body && !footer(report)) return;
      new_page(report);
      if (error_code() != 0) return;
    }
    if (!write(report, detail)) return;
    add_to(report.line_, detail.height());
    report.line_count_ = static_cast<std::uint16_t>(report.line_count_ + detail.height());
  }

  // Closes the output, after the last footer when asked (a failed footer leaves its error
  // and the output is closed all the same).
  static void close(Report& report, bool last_footer) {
    if (!report.is_open()) return;
    if (last_footer) footer(report);
    const int handle = std::exchange(report.handle_, -1);
    std::erase(open_reports(), &report);
    if (handle == kPrinterHandle) return;
    files::remove_open_file(handle);
    output_files().erase(handle);
  }
};

namespace {

void close_report_output(int handle) {
  const auto report = std::find_if(open_reports().begin(), open_reports().end(),
                                   [handle](const Report* r) { return r->handle() == handle; });
  if (report != open_reports().end()) ReportOutput::close(**report, false);
}

// An output device beginning with "*" skips the last footer.
bool skips_last_footer(const Report& report) {
  const std::string name = trimmed_name(report.device_text());
  return !name.empty() && name.front() == '*';
}

}  // namespace

PrintField linked_field(std::size_t offset, std::size_t width, Variable source) {
  return {.offset = offset, .width = width, .source = std::move(source)};
}

PrintField linked_field(std::size_t offset, const screen::Picture& picture, Variable source) {
  return {
      .offset = offset, .width = picture.width, .source = std::move(source), .picture = &picture};
}

PrintStructure::PrintStructure(std::string_view image, int height, std::vector<PrintField> fields)
    : image_(image), height_(height), fields_(std::move(fields)) {}

PrintStructure::PrintStructure(Report& report, PrintRole role, std::string_view image, int height,
                               std::vector<PrintField> fields)
    : PrintStructure(image, height, std::move(fields)) {
  report_ = &report;
  role_ = role;
  if (role == PrintRole::kHeader) report.header_ = this;
  if (role == PrintRole::kFooter) report.footer_ = this;
}

std::span<char> PrintStructure::image_field(std::size_t offset, std::size_t width) {
  return std::span<char>(image_).subspan(offset, width);
}

Report::Report(int body_length, Variable line, Variable page, Variable device)
    : body_length_(body_length),
      line_(std::move(line)),
      page_(std::move(page)),
      device_variable_(std::move(device)) {}

Report::Report(int body_length, Variable line, Variable page, std::string_view device)
    : Report(body_length, std::move(line), std::move(page)) {
  device_constant_ = device;
}

Report::~Report() {
  ReportOutput::close(*this, false);
}

std::string Report::device_text() const {
  if (!device_variable_.empty()) return std::string(device_variable_.text());
  return device_constant_;
}

void open_report(Report& report) {
  clear_error();
  ReportOutput::open(report);
}

void print(PrintStructure& structure) {
  clear_error();
  Report* report = structure.report();
  if (report == nullptr) {
    ReportOutput::fill_linked_fields(structure);
    spool_for_printer(as_bytes(structure.image()));
    return;
  }
  switch (structure.role()) {
    case PrintRole::kHeader:
      ReportOutput::new_page(*report);
      break;
    case PrintRole::kFooter:
      ReportOutput::footer(*report);
      break;
    case PrintRole::kDetail:
      ReportOutput::detail(*report, structure);
      break;
  }
}

void print(std::string_view text) {
  clear_error();
  spool_for_printer(as_bytes(text));
}

void print(double value) {
  clear_error();
  spool_for_printer(as_bytes(screen::number_text(value)));
}

void close_report(Report& report) {
  clear_error();
  const bool on_printer = report.handle() == kPrinterHandle;
  ReportOutput::close(report, !skips_last_footer(report));
  if (on_printer) submit_printer_job();
}

void close_all_reports() {
  while (!open_reports().empty()) ReportOutput::close(*open_reports().back(), false);
  submit_printer_job();
}

}  // namespace runtime
