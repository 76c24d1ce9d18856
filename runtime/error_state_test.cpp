/*
 * Checks the error table from both sides: texts by number at its edges, and the named constants
 * against the texts they are named after. The last test goes through the current code, which is
 * state shared by the whole run time, and ends with it cleared.
 */
#include "runtime/error_state.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(ErrorTextTest, TableEdgesAndCodesOffTheTable) {
  struct Case {
    ErrorCode code;
    // Code 72 is the last in the table and 73 the first beyond it. Code 28 lies inside the table
    // but has an empty text, and 999 is empty although it lies outside. 65535 is the largest value
    // an ErrorCode holds. The blank that starts the text of 52 belongs to it.
    std::string_view text;
  } cases[] = {
      {0, ""},
      {1, "INVALID FUNCTION NUMBER"},
      {18, "NO MORE FILES"},
      {28, ""},
      {33, "RECORD NOT AVAILABLE"},
      {52, " HAS COMPILE ERRORS"},
      {67, "FILE OPENED READ-ONLY"},
      {72, "RUN TIME HALT"},
      {73, "UNKNOWN ERROR"},
      {999, ""},
      {1014, "UNKNOWN ERROR"},
      {65535, "UNKNOWN ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_text(c.code), c.text) << c.code;
}

// A constant given the wrong number would still compile and set a misleading error; matching each
// one with its text catches that. The two internal codes have no text of their own and read as
// unknown.
TEST(ErrorTextTest, NamedCodesReadAsTheirTexts) {
  struct Case {
    ErrorCode code;
    std::string_view text;
  } cases[] = {
      {error::kFileNotFound, "FILE NOT FOUND"},
      {error::kAccessDenied, "ACCESS DENIED"},
      {error::kDataFileDoesNotMatchProgram, "DATA FILE DOES NOT MATCH PROGRAM"},
      {error::kRecordNotAvailable, "RECORD NOT AVAILABLE"},
      {error::kRecordNotFound, "RECORD NOT FOUND"},
      {error::kInvalidDataFile, "INVALID DATA FILE"},
      {error::kFileNotOpen, "FILE NOT OPEN"},
      {error::kInvalidKeyFile, "INVALID KEY FILE"},
      {error::kCreatesDuplicateKey, "CREATES DUPLICATE KEY"},
      {error::kInvalidFilename, "INVALID FILENAME"},
      {error::kKeyFileMustBeRebuilt, "KEY FILE MUST BE REBUILT"},
      {error::kInvalidRecordDeclaration, "INVALID RECORD DECLARATION"},
      {error::kFileAlreadyOpen, "FILE ALREADY OPEN"},
      {error::kNoCreateAttribute, "NO CREATE ATTRIBUTE"},
      {error::kNoOpenScreen, "NO OPEN SCREEN"},
      {error::kLogoutAlreadyActive, "LOGOUT ALREADY ACTIVE"},
      {error::kAskAcceptInIdleProcedure, "ASK/ACCEPT IN IDLE PROCEDURE"},
      {error::kSharingViolation, "SHARING VIOLATION"},
      {error::kInvalidFileExtension, "INVALID FILE EXTENSION"},
      {error::kFileOpenedReadOnly, "FILE OPENED READ-ONLY"},
      {error::kNormalEndOfProgram, "NORMAL END OF PROGRAM"},
      {error::kUserAbortedByControlBreak, "USER ABORTED BY CONTROL BREAK"},
      {error::kCriticalErrorAbort, "CRITICAL ERROR ABORT"},
      {error::kRunTimeHalt, "RUN TIME HALT"},
      {error::kApplicationError, ""},
      {error::kCloseFailed, "UNKNOWN ERROR"},
      {error::kParentEntryMissing, "UNKNOWN ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_text(c.code), c.text) << c.code;
}

TEST(ErrorTextTest, CurrentCodeReadsThroughTheTable) {
  // The overload without an argument must follow the current code, so it is read once with a code
  // set and once after clearing, when 0 gives the empty text.
  set_error_code(46);
  EXPECT_EQ(error_code(), 46);
  EXPECT_EQ(error_text(), "KEY FILE MUST BE REBUILT");
  clear_error();
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(error_text(), "");
}

}  // namespace
}  // namespace runtime
