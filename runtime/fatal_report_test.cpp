/*
 * Compares report texts built under a fixed clock, then follows a fatal error through the sink to
 * the thrown ProgramEnd. The DOS error, the sink and the halting flag are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "runtime/fatal_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_file.h"
#include "platform/headless_machine.h"
#include "runtime/program_end.h"
#include "runtime/version.h"

namespace runtime {
namespace {

class FatalReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::install_machine(&machine_);
    platform::set_last_dos_error(0);
  }
  void TearDown() override {
    // The machine is a member of the fixture and dies with it, so the pointer to it is withdrawn
    // first.
    platform::install_machine(nullptr);
    set_fatal_report_sink(nullptr);
    clear_halting();
    platform::set_last_dos_error(0);
  }
  // The lines of the report after the first (which carries the date and time).
  static std::string body(const std::string& report) {
    return report.substr(report.find("\r\n") + 2);
  }

  // The clock stands at 15:05 on 4 July 1989, which the report prints as " 7/04/89" and " 3:05
  // PM".
  platform::HeadlessMachine machine_{{1989, 7, 4, 2, 15, 5, 0, 0}};
};

TEST_F(FatalReportTest, FirstLineCarriesProductVersionDateAndTime) {
  EXPECT_EQ(fatal_report_text("ERROR IN OPEN", 36),
            "NEBRAKO " + std::string(kVersionText) +
                "  7/04/89  3:05 PM\r\nERROR IN OPEN\r\nERROR CODE:36 INVALID DATA FILE\r\n"
                "DOS ERROR :0 \r\n");
}

TEST_F(FatalReportTest, DosPartFollowsTheLastDosError) {
  struct Case {
    int dos_error;
    int extended;
    ErrorCode code;
    std::string expected;
  } cases[] = {
      {0, 0, 36, "ERROR CODE:36 INVALID DATA FILE\r\nDOS ERROR :0 \r\n"},
      {2, 2, 2, "ERROR CODE:2 FILE NOT FOUND\r\nDOS ERROR :0 \r\n"},  // equal to the code
      {5, 32, 36, "ERROR CODE:36 INVALID DATA FILE\r\nDOS ERROR :32 SHARING VIOLATION\r\n"},
      {5, 83, 36, "ERROR CODE:36 INVALID DATA FILE\r\nDOS ERROR :5 ACCESS DENIED\r\n"},
      {31, 31, 38, "ERROR CODE:38 INVALID KEY FILE\r\nDOS ERROR :31 UNKNOWN DOS ERROR\r\n"},
      {3, 3, 1014, "ERROR CODE:1014 ** INTERNAL ERROR **\r\nDOS ERROR :3 PATH NOT FOUND\r\n"},
      {0, 0, 999, "ERROR CODE:999 \r\nDOS ERROR :0 \r\n"},
  };
  for (const Case& c : cases) {
    // The pair is the last error and the extended one. The extended value matters only beside 5:
    // with 32 it changes the number shown, with 83 it does not. 31 lies beyond the last table
    // number, 18, and so has no known text.
    platform::set_last_dos_error(c.dos_error, c.extended);
    EXPECT_EQ(body(fatal_report_text("X", c.code)), "X\r\n" + c.expected) << c.dos_error;
  }
}

// Needs no fixture: hour and date come in as arguments, and AM and PM come from the built-in
// language block.
TEST(FatalReportClockTest, TwelveHourTimeAndYearsAfter1999) {
  struct Case {
    int hour, minute;
    std::string expected;
  } times[] = {{0, 0, " 0:00 AM"},
               {11, 59, "11:59 AM"},
               {12, 0, "12:00 PM"},
               {13, 7, " 1:07 PM"},
               {23, 59, "11:59 PM"}};
  for (const Case& c : times) EXPECT_EQ(fatal_report_time(c.hour, c.minute), c.expected);
  // The year is a plain count from 1900, so 2000 gives 100 and the field grows to three digits.
  EXPECT_EQ(fatal_report_date(2000, 1, 2), " 1/02/100");
  EXPECT_EQ(fatal_report_date(1989, 12, 31), "12/31/89");
}

// The sink is a plain function pointer, so its lambda cannot capture; the text has to land in a
// variable at namespace level.
std::string sunk;

TEST_F(FatalReportTest, FatalErrorHaltsThroughTheSinkAndEndsWith255) {
  // Assigning to a string copies the text. The view points into a local of fatal_error, which is
  // gone once the exception has left it.
  set_fatal_report_sink([](std::string_view report) { sunk = report; });
  EXPECT_FALSE(halting());
  try {
    fatal_error("C:\\FREQS.DAT", 47);
    FAIL() << "fatal_error returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_TRUE(halting());
  EXPECT_EQ(error_code(), 72);
  EXPECT_EQ(body(sunk),
            "C:\\FREQS.DAT\r\nERROR CODE:47 INVALID RECORD DECLARATION\r\nDOS ERROR :0 \r\n");
}

}  // namespace
}  // namespace runtime
