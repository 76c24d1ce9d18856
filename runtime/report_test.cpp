/*
 * Runs reports on a scripted machine and checks the bytes that reach its printer or an output
 * file. The fixture supplies a 48-line report with header, detail and footer, tied to LINE and
 * PAGE variables that the tests read back; a test that needs another page shape builds its own
 * report. Printer bytes are gathered into a job, so finished pages are compared only after the
 * report has closed. Printer faults, and the keys that answer their prompts, are queued on the
 * script before the printing that meets them.
 */
#include "runtime/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/open_file_list.h"
#include "platform/dos_file.h"
#include "runtime/error_state.h"
#include "runtime/fixed_string.h"
#include "runtime/program.h"
#include "runtime/scratch_directory_for_tests.h"
#include "runtime/services_test_machine.h"
#include "screen/picture.h"

namespace runtime {
namespace {

// At namespace scope because the header's field keeps a pointer to the picture, which must outlive
// the structure.
constexpr screen::Picture kPageNumber =
    screen::make_picture(screen::PictureKind::kNumeric, "zz9", {.floating = true});

std::string file_contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string times(int n, const std::string& text) {
  std::string result;
  for (int i = 0; i < n; ++i) result += text;
  return result;
}

// The page shapes of the keyword report: a header of 8 lines with the page number, details
// of 2 lines with a text field, a footer of 2 lines, body length 48.
class ReportTest : public services_test::ServicesTest {
 protected:
  std::string printed() {
    // Holds what was delivered so far, over all jobs of the test; a job still being gathered does
    // not show.
    const auto& bytes = machine_.script().printed();
    return {bytes.begin(), bytes.end()};
  }
  static std::string header_of(int page) {
    // Right-aligns the number in the three bytes of the field, so page 2 gives "PAGE   2". Pre: at
    // most three digits, as the subtraction is unsigned.
    std::string number = std::to_string(page);
    return "PAGE " + std::string(3 - number.size(), ' ') + number + times(8, "\n\r");
  }
  static std::string detail_of(std::string_view name) {
    return std::string(name) + std::string(5 - name.size(), ' ') + "\n\r\n\r";
  }
  // The two line feeds are the footer's height of 2; the form feed is not counted as a line.
  static inline const std::string kFooterImage = "FOOT\n\r\n\r\f";

  // Declaration order matters: the report refers to the variables above it and the structures to
  // the report, so destruction runs from the structures back to the directory.
  ScratchDirectory directory_;
  // Neither -1 is a value a report sets, so a 1 or a 9 seen later must come from the opening.
  double page_ = -1;
  double line_ = -1;
  FixedString<5> name_{"freq"};
  FixedString<20> device_;
  Report report_{48, Variable(line_), Variable(page_), Variable(device_)};
  PrintStructure header_{report_,
                         PrintRole::kHeader,
                         "PAGE    " + times(8, "\n\r"),
                         8,
                         {linked_field(5, kPageNumber, Variable(page_))}};
  PrintStructure detail_{
      report_, PrintRole::kDetail, "     \n\r\n\r", 2, {linked_field(0, 5, Variable(name_))}};
  PrintStructure footer_{report_, PrintRole::kFooter, kFooterImage, 2};
};

// A page holds 24 details of 2 lines, 48 in all. The 25th does not fit, so it first brings out the
// footer and the second header.
TEST_F(ReportTest, TwentyFourDetailsAPageAndTheFooterFilledAtTheEnd) {
  open_report(report_);
  EXPECT_EQ(page_, 1);
  // LINE stands one past the lines printed: 8 header lines give 9.
  EXPECT_EQ(line_, 9);
  for (int i = 0; i < 25; ++i) print(detail_);
  EXPECT_EQ(page_, 2);
  // Page 2 has its header and one detail, 9 + 2 = 11, while line_count leaves the header out and
  // gives 2.
  EXPECT_EQ(line_, 11);
  EXPECT_EQ(report_.line_count(), 2);
  EXPECT_EQ(printed(), "");  // the job goes to the printer when the report closes
  close_report(report_);
  EXPECT_EQ(error_code(), 0);
  EXPECT_FALSE(report_.is_open());
  // Page 1 is full, so its footer follows a bare carriage return. Page 2 uses 2 of 48 lines and
  // gets 46 line feeds before its footer.
  EXPECT_EQ(printed(), header_of(1) + times(24, detail_of("freq")) + "\r" + kFooterImage +
                           header_of(2) + detail_of("freq") + "\r" + std::string(46, '\n') +
                           kFooterImage);
}

TEST_F(ReportTest, AShortLastPageGetsItsFillLineFeeds) {
  for (int i = 0; i < 5; ++i) print(detail_);  // the first PRINT opens the report
  close_report(report_);
  EXPECT_TRUE(printed().ends_with(detail_of("freq") + "\r" + std::string(38, '\n') + kFooterImage));
  // 19 is the 9 after the header plus 5 details of 2 lines; 48 - 10 = 38 line feeds fill the body
  // and the footer adds 2, so LINE ends at 59.
  EXPECT_EQ(line_, 19 + 38 + 2);
}

TEST_F(ReportTest, WithoutFooterOrBodyLengthNothingIsAdded) {
  Report plain{0};
  PrintStructure header{plain, PrintRole::kHeader, "H\n", 1};
  PrintStructure detail{plain, PrintRole::kDetail, "d\n", 1};
  for (int i = 0; i < 100; ++i) print(detail);
  close_report(plain);
  // With neither paging nor a footer, the close adds no carriage return and no line feeds either.
  EXPECT_EQ(printed(), "H\n" + times(100, "d\n"));
}

TEST_F(ReportTest, HeaderPrintedMidPageStartsAPageWithoutFooter) {
  open_report(report_);
  print(detail_);
  print(header_);
  EXPECT_EQ(page_, 2);
  EXPECT_EQ(report_.line_count(), 0);
  open_report(report_);  // already open: nothing printed
  close_report(report_);
  // The two headers stand a single detail apart, so page 1 got neither fill nor footer. The last
  // carriage return comes from the close.
  EXPECT_TRUE(printed().starts_with(header_of(1) + detail_of("freq") + header_of(2) + "\r"));
}

TEST_F(ReportTest, HeaderPrintedOnAClosedReportOpensItWithOneHeader) {
  print(header_);
  EXPECT_EQ(page_, 1);
  EXPECT_EQ(line_, 9);
  close_report(report_);
  // The print that opens the report does not add a second copy of the header. No detail was
  // printed, so all 48 body lines are filled.
  EXPECT_EQ(printed(), header_of(1) + "\r" + std::string(48, '\n') + kFooterImage);
}

TEST_F(ReportTest, ZeroHeightDetailsAndAFooterPrintedByTheProgram) {
  Report short_body{4};
  PrintStructure header{short_body, PrintRole::kHeader, "H", 1};
  PrintStructure detail{short_body, PrintRole::kDetail, "d", 2};
  PrintStructure head_only{short_body, PrintRole::kDetail, "\r", 0};
  PrintStructure footer{short_body, PrintRole::kFooter, "F", 2};
  print(detail);
  print(detail);
  print(head_only);  // line count 4 = body length: no page break
  EXPECT_EQ(short_body.line_count(), 4);
  // The body is exactly full, so no line feeds are needed; the footer's own 2 lines take the count
  // to 6, past the body length of 4.
  print(footer);
  EXPECT_EQ(short_body.line_count(), 6);
  print(head_only);  // beyond the body: a new page, no second footer
  EXPECT_EQ(short_body.line_count(), 0);
  close_report(short_body);
  // Of the two carriage returns before the first F, one is head_only and one leads the footer.
  // Page 2 has no counted lines at the close, hence 4 line feeds.
  EXPECT_EQ(printed(), "Hdd\r\rF" + std::string("H\r") + "\r\n\n\n\nF");
}

TEST_F(ReportTest, OneJobPerReportRunWithTheOpeningCarriageReturn) {
  Report opening{59};
  PrintStructure carriage_return{opening, PrintRole::kDetail, "\r", 0};
  print(carriage_return);
  close_report(opening);
  EXPECT_EQ(printed(), "");  // a lone carriage return waits for the report it starts
  print(detail_);
  close_report(report_);
  EXPECT_TRUE(printed().starts_with("\r" + header_of(1)));
  EXPECT_TRUE(printed().ends_with(kFooterImage));
}

TEST_F(ReportTest, PrinterNotReadyFailLeavesError2) {
  script().fail_printer(platform::PrinterStatus::kNotReady);
  script().key('f');
  print(detail_);
  // The job is handed over here, not at the PRINT, so this call meets the fault and takes the key.
  close_report(report_);
  EXPECT_EQ(error_code(), 2);
  EXPECT_EQ(error_text(), "FILE NOT FOUND");
  ASSERT_EQ(machine_.screens().size(), 1u);
  EXPECT_EQ(services_test::RecordingMachine::text_of(machine_.screens().back(), 10, 14, 16),
            "Printer off-line");
  EXPECT_EQ(printed(), "");
}

TEST_F(ReportTest, PrinterAnswersRetryAndIgnore) {
  script().fail_printer(platform::PrinterStatus::kOutOfPaper);
  script().fail_printer(platform::PrinterStatus::kOutOfPaper);
  // Two queued faults need two retries, one key in each case; the third attempt delivers the job.
  script().key('r').key('R');
  print(detail_);
  close_report(report_);
  EXPECT_EQ(error_code(), 0);
  ASSERT_EQ(machine_.screens().size(), 2u);
  EXPECT_EQ(services_test::RecordingMachine::text_of(machine_.screens().back(), 10, 14, 20),
            "Printer out of paper");
  EXPECT_TRUE(printed().starts_with(header_of(1)));

  script().fail_printer(platform::PrinterStatus::kWriteFault);
  script().key('i');
  // Delivered bytes add up over jobs, so an unchanged size shows that the second run sent nothing.
  const std::size_t before = printed().size();
  print(detail_);
  close_report(report_);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(printed().size(), before);  // Ignore: counted as printed
}

// Abort at the printer's prompt ends the program: what failed to print is dropped, not
// handed to the printer again while the program ends.
void prints_on_a_printer_that_fails() {
  // Static objects outlast the call, so they still exist while the program's end runs.
  static Report report{0};
  static PrintStructure line{report, PrintRole::kDetail, "printed\n", 1};
  print(line);
  close_report(report);
}

TEST_F(ReportTest, PrinterAbortDropsTheJob) {
  script().fail_printer(platform::PrinterStatus::kNotReady);
  script().key('a');
  const RunResult result = run_headless(machine_, {}, prints_on_a_printer_that_fails);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.error_code, 71);
  EXPECT_EQ(machine_.screens().size(), 1u);  // one prompt
  EXPECT_EQ(printed(), "");
}

TEST_F(ReportTest, OutputDeviceFileEmptiedOrAppended) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // report appends to it.
  std::ofstream("OUT.TXT") << "old\n";
  // Blanks before the sign are skipped.
  device_ = "  +OUT.TXT";
  print(detail_);
  const std::string listed = platform::dos_current_directory() + "/OUT.TXT";
  EXPECT_TRUE(files::is_open_file_name(listed));
  close_report(report_);
  EXPECT_FALSE(files::is_open_file_name(listed));
  const std::string one_run =
      header_of(1) + detail_of("freq") + "\r" + std::string(46, '\n') + kFooterImage;
  EXPECT_EQ(file_contents("OUT.TXT"), "old\n" + one_run);
  // The variable is read again at the next opening. Without the sign the file is emptied, so
  // neither the old text nor the first run remains.
  device_ = "OUT.TXT";
  print(detail_);
  close_report(report_);
  EXPECT_EQ(file_contents("OUT.TXT"), one_run);
  EXPECT_EQ(printed(), "");
}

TEST_F(ReportTest, StarSkipsTheLastFooter) {
  device_ = "*OUT.TXT";
  print(detail_);
  close_report(report_);
  // The fill goes with the footer: the file ends right after the detail.
  EXPECT_EQ(file_contents("OUT.TXT"), header_of(1) + detail_of("freq"));
}

TEST_F(ReportTest, DeviceThatCannotBeCreatedSendsTheReportToThePrinter) {
  device_ = "NO/SUCH/OUT.TXT";
  open_report(report_);
  EXPECT_NE(error_code(), 0);
  EXPECT_EQ(error_code(), platform::last_dos_error());
  // The report still opens, on the printer, with the DOS error left for the program to see.
  EXPECT_EQ(report_.handle(), kPrinterHandle);
  close_report(report_);
  EXPECT_TRUE(printed().starts_with(header_of(1)));
}

TEST_F(ReportTest, DeviceNamingAFileTheProgramHasOpenLeavesItAlone) {
  std::ofstream("FREQS.DAT") << "records";
  const std::string data_file = platform::dos_current_directory() + "/FREQS.DAT";
  // Only a list entry with a made-up handle and no stream behind it: the full name is what the
  // report's device is matched against.
  files::add_open_file({.full_name = data_file,
                        .handle = 99,
                        .kind = files::OpenFileKind::kFile,
                        .file = nullptr,
                        .close = {}});
  // Each spelling leads to the same file, with a different sign, so the match cannot rest on the
  // text as written.
  for (const char* name : {"FREQS.DAT", "+./FREQS.DAT", "*.//FREQS.DAT"}) {
    SCOPED_TRACE(name);
    device_ = name;
    open_report(report_);
    EXPECT_EQ(error_code(), 51);
    EXPECT_EQ(report_.handle(), kPrinterHandle);
    close_report(report_);
  }
  files::remove_open_file(99);
  // Opening by the plain name would have emptied the file.
  EXPECT_EQ(file_contents("FREQS.DAT"), "records");
}

TEST_F(ReportTest, AtTheEndOpenReportsCloseWithoutTheirLastFooter) {
  device_ = "OUT.TXT";
  print(detail_);
  Report on_printer{0};
  PrintStructure line{on_printer, PrintRole::kDetail, "printed\n", 1};
  print(line);
  close_all_reports();
  EXPECT_FALSE(report_.is_open());
  EXPECT_FALSE(on_printer.is_open());
  // Neither fill nor footer follows, although the device name has no star.
  EXPECT_EQ(file_contents("OUT.TXT"), header_of(1) + detail_of("freq"));
  EXPECT_EQ(printed(), "printed\n");
}

TEST_F(ReportTest, FailingPrintCommandIsRetried) {
  machine_.use_printer_device();
  // The first run leaves the marker file, reads its input to the end and fails; the second finds
  // the marker and keeps the job. Both names are relative, so they land in the scratch directory.
  const std::string command =
      "|if [ -e tried ]; then cat >> spooled; else touch tried; cat >/dev/null; exit 1; fi";
  ::setenv("NEBPRN", command.c_str(), 1);
  script().key('r');
  print(detail_);
  close_report(report_);
  ::unsetenv("NEBPRN");
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(machine_.screens().size(), 1u);
  // The retry sends the whole job again from its first byte.
  EXPECT_EQ(file_contents("spooled"),
            header_of(1) + detail_of("freq") + "\r" + std::string(46, '\n') + kFooterImage);
}

}  // namespace
}  // namespace runtime
