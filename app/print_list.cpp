// PRINT_LIST: the report of every frequency in frequency order, 16 records a page, with the
// agency printed whole.

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/records.h"
#include "app/report_image.h"
#include "app/report_run.h"
#include "files/file.h"
#include "runtime/fixed_string.h"

namespace app {
namespace {

using runtime::PrintRole;
using runtime::PrintStructure;
using runtime::Variable;

// Separate from the variables of the same name in the keyword report, since both pairs sit in
// unnamed namespaces.
double DATE_PRINTED = 0;
double TIME_PRINTED = 0;
runtime::FixedString<30> AGENCY_TEXT;  // the detail's agency, set as each record is read

// Takes the records as they come in the key order that run_report has set, without a filter. The
// end is tested before the read, so an empty file returns false and leaves AGENCY_TEXT as it was.
bool read_next_record() {
  if (files::eof(FREQS)) return false;
  files::next(FREQS);
  // Has to follow the read, because the detail prints AGENCY_TEXT and not FRE.AGENCY; without this
  // copy each record would show an old agency.
  AGENCY_TEXT = FRE.AGENCY.view();
  return true;
}

}  // namespace

// Its structures are static and built on the first call, while their fields are bound to variables
// that change from record to record. run_report asks for confirmation first, and Esc there returns
// before anything is printed.
void PRINT_LIST() {
  static runtime::Report opening_report{59};
  static PrintStructure opening{opening_report, PrintRole::kDetail, "\r", 0};
  // A detail is 3 lines high, so 16 records use 48 of the 50 lines and a 17th would need 51.
  static runtime::Report report{50, Variable(LINE_NO), Variable(PAGE_NO)};
  // The column headings go in through end(), which appends its bytes unchanged. A text() or
  // field() placed after them without a new line() would land in the "Date Printed" line, the last
  // one started.
  static const ReportImage header_image =
      ReportImage()
          .line(71)
          .text(10, "Full Frequency Report")
          .text(57, "Page Number")
          .field(69, kPageNumberPicture, Variable(PAGE_NO))
          .end("\n\r")
          .line(71)
          .text(10, "Date Printed:")
          .field(24, kLongDatePicture, Variable(DATE_PRINTED))
          .text(50, "Time Printed:")
          .field(64, kTimeOfDayPicture, Variable(TIME_PRINTED))
          .end("\n\n\r")
          .end("Frequency             City/Origin          County")
          .end("\n\r")
          .end("Agency                                     Usage                  Keyword")
          .end("\n\r")
          .end("--------------------  ---------------      ---------------        ----------")
          .end("\r\n\n\r");
  // 7 is the number of line feeds in the header image: 1 + 2 + 1 + 1 + 2.
  static PrintStructure header{report, PrintRole::kHeader, header_image.image(), 7,
                               header_image.fields()};
  // Each record takes two printed lines and a filler line. Each width ends with its last field: 44
  // + 15 - 1 = 58 and 67 + 10 - 1 = 76. The agency has columns 1 to 30 to itself, so it fits
  // uncut.
  static const ReportImage detail_image = ReportImage()
                                              .line(58)
                                              .field(1, kFrequencyPicture, FRE.FREQUENCY.variable())
                                              .field(23, 15, FRE.LOCATION.variable())
                                              .field(44, 15, FRE.COUNTY.variable())
                                              .end("\n\r")
                                              .line(76)
                                              .field(1, 30, Variable(AGENCY_TEXT))
                                              .field(44, 15, FRE.USAGE.variable())
                                              .field(67, 10, FRE.KEYWORD.variable())
                                              .end("\n\r")
                                              .line(1)
                                              .field(1, 1, Variable(LINE_FILLER))
                                              .end("\r\n\r");
  // The height is the image's three line feeds; a line added to the image must be counted here,
  // and it lowers the records per page.
  static PrintStructure detail{report, PrintRole::kDetail, detail_image.image(), 3,
                               detail_image.fields()};
  // A carriage return without a line feed, hence height 0.
  static PrintStructure closing{report, PrintRole::kDetail, "\r", 0};
  static PrintStructure footer{report, PrintRole::kFooter, kFooterImage, 2};

  run_report({.opening = opening,
              .opening_report = opening_report,
              .main = report,
              .detail = detail,
              .closing = closing,
              .read_next = read_next_record,
              .date = DATE_PRINTED,
              .time = TIME_PRINTED});
}

}  // namespace app
