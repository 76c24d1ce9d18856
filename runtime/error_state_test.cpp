#include "runtime/error_state.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(ErrorTextTest, TableEdgesAndCodesOffTheTable) {
  struct Case {
    ErrorCode code;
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

TEST(ErrorTextTest, CurrentCodeReadsThroughTheTable) {
  set_error_code(46);
  EXPECT_EQ(error_code(), 46);
  EXPECT_EQ(error_text(), "KEY FILE MUST BE REBUILT");
  clear_error();
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(error_text(), "");
}

}  // namespace
}  // namespace runtime
