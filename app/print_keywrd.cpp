// PRINT_KEYWRD: the report of the frequencies whose keyword is SEARCH_KEYWORD, in frequency
// order, 24 records a page.

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "app/report_image.h"
#include "app/report_run.h"
#include "files/file.h"

namespace app {
namespace {

using runtime::PrintRole;
using runtime::PrintStructure;
using runtime::Variable;

// The header's date and time.
double DATE_PRINTED = 0;
// run_report writes both values through references after each read, so they move on while the
// report is printing.
double TIME_PRINTED = 0;

// Scans forward in key order from the current position, so run_report has to call files::set on
// FREQ_KEY before the first call. The comparison covers all 10 characters and is case-sensitive:
// "police    " does not match "POLICE    ", although the keys of both files ignore case.
bool read_next_with_keyword() {
  // End of file is tested before each read, so an empty file gives false without a read.
  while (!files::eof(FREQS)) {
    files::next(FREQS);
    if (FRE.KEYWORD.view() == SEARCH_KEYWORD.view()) return true;
  }
  // FRE may now hold a record that did not match. That does no harm, as the closing structure
  // printed next has no fields.
  return false;
}

}  // namespace

// The reports, images and structures are static, so they are built on the first call and reused
// later. The header and footer are not passed to run_report; the report named in their
// constructors is what ties them to it.
void PRINT_KEYWRD() {
  static runtime::Report opening_report{58};
  static PrintStructure opening{opening_report, PrintRole::kDetail, "\r", 0};
  // A detail is 2 lines high, so 48 lines take 24 records.
  static runtime::Report report{48, Variable(LINE_NO), Variable(PAGE_NO)};
  static const ReportImage header_image =
      ReportImage()
          .line(75)
          .text(6, "Keyword Report")
          .text(60, "Page Number:")
          .field(73, kPageNumberPicture, Variable(PAGE_NO))
          .end("\n\r")
          .line(75)
          .text(6, "Date Printed:")
          .field(19, kLongDatePicture, Variable(DATE_PRINTED))
          .text(55, "Time Printed:")
          .field(68, kTimeOfDayPicture, Variable(TIME_PRINTED))
          .end("\n\n\r")
          .line(49)
          .text(32, "Keyword:")
          .field(40, 10, Variable(SEARCH_KEYWORD))
          .end("\n\n\r")
          .end("Freq:    Agency:               Location:        County:          Usage:")
          .end("\n\r")
          .end("-------- --------------------  ---------------  ---------------  ---------------")
          .end("\r\n\n\r");
  // The height must equal the line feeds in the image: 1 + 2 + 2 + 1 + 2 = 8.
  static PrintStructure header{report, PrintRole::kHeader, header_image.image(), 8,
                               header_image.fields()};
  // Columns follow the dashes of the header: 1-8, 10-29, 32-46, 49-63 and 66-80. The agency is cut
  // to 20 of its 30 characters to fit.
  static const ReportImage detail_image = ReportImage()
                                              .line(80)
                                              .field(1, kFrequencyPicture, FRE.FREQUENCY.variable())
                                              .field(10, 20, FRE.AGENCY.variable())
                                              .field(32, 15, FRE.LOCATION.variable())
                                              .field(49, 15, FRE.COUNTY.variable())
                                              .field(66, 15, FRE.USAGE.variable())
                                              .end("\n\r")
                                              .line(1)
                                              .field(1, 1, Variable(LINE_FILLER))
                                              .end("\r\n\r");
  static PrintStructure detail{report, PrintRole::kDetail, detail_image.image(), 2,
                               detail_image.fields()};
  static PrintStructure closing{report, PrintRole::kDetail, "\r", 0};
  static PrintStructure footer{report, PrintRole::kFooter, kFooterImage, 2};

  // When no record matches, the details are skipped, but the main report is still opened, given
  // its closing and closed.
  run_report({.opening = opening,
              .opening_report = opening_report,
              .main = report,
              .detail = detail,
              .closing = closing,
              .read_next = read_next_with_keyword,
              .date = DATE_PRINTED,
              .time = TIME_PRINTED});
}

}  // namespace app
