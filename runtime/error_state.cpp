/*
 * Keeps the run time's current error code and turns codes into message texts. One variable holds
 * the code: a setter overwrites it, a getter reads it, and the text lookup without an argument
 * passes it to the lookup that takes a code. That lookup uses the code as the index into a
 * constant table and answers codes past the table's end separately, so it has a result for every
 * code. The critical-error prompt, for example, stores its abort code here before it throws
 * ProgramEnd, so the reason can still be read while the program ends.
 */
#include "runtime/error_state.h"

#include <array>

namespace runtime {
namespace {

// The error table: codes 1 to 18 are the DOS error numbers, 69 to 72 the reasons for ending.
constexpr std::array<std::string_view, 73> kErrorTable = {
    "",                                              //  0
    "INVALID FUNCTION NUMBER",                       //  1
    "FILE NOT FOUND",                                //  2
    "PATH NOT FOUND",                                //  3
    "TOO MANY OPEN FILES",                           //  4
    "ACCESS DENIED",                                 //  5
    "INVALID HANDLE",                                //  6
    "MEMORY CORRUPTED",                              //  7
    "INSUFFICIENT MEMORY",                           //  8
    "INVALID MEMORY BLOCK ADDRESS",                  //  9
    "INVALID ENVIRONMENT",                           // 10
    "INVALID FORMAT",                                // 11
    "INVALID ACCESS CODE",                           // 12
    "INVALID DATA",                                  // 13
    "UNKNOWN DOS ERROR",                             // 14
    "INVALID DRIVE",                                 // 15
    "CAN'T DELETE CURRENT DIRECTORY",                // 16
    "NOT SAME DEVICE",                               // 17
    "NO MORE FILES",                                 // 18
    "MODULE NOT FOUND",                              // 19
    "PROCEDURE OR FUNCTION NOT FOUND",               // 20
    "SUBSCRIPT OUT OF RANGE",                        // 21
    "INCORRECT NUMBER OF PARAMETERS",                // 22
    "DEFINED AS FUNCTION IN BINARY MODULE",          // 23
    "DEFINED AS PROCEDURE IN BINARY MODULE",         // 24
    "EXTERNAL PARAMETER NOT PASSED",                 // 25
    "FLOATING POINT EXCEPTION ERROR",                // 26
    "DATA FILE DOES NOT MATCH PROGRAM",              // 27
    "",                                              // 28
    "RETURN LOCATION WOULD BE OVERLAID",             // 29
    "ENTRY NOT FOUND",                               // 30
    "ENTRY NOT AVAILABLE",                           // 31
    "FILE IS ALREADY LOCKED",                        // 32
    "RECORD NOT AVAILABLE",                          // 33
    "END OF FILE",                                   // 34
    "RECORD NOT FOUND",                              // 35
    "INVALID DATA FILE",                             // 36
    "FILE NOT OPEN",                                 // 37
    "INVALID KEY FILE",                              // 38
    "TOO MANY KEYS",                                 // 39
    "CREATES DUPLICATE KEY",                         // 40
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",  // 41
    "INVALID KEY DECLARATION",                       // 42
    "RECORD IS ALREADY HELD",                        // 43
    "INVALID NEBRAKO PROGRAM",                       // 44
    "INVALID FILENAME",                              // 45
    "KEY FILE MUST BE REBUILT",                      // 46
    "INVALID RECORD DECLARATION",                    // 47
    ".SYM FILE NOT FOUND",                           // 48
    "UNABLE TO LOG TRANSACTION",                     // 49
    "MISSING RETURN",                                // 50
    "FILE ALREADY OPEN",                             // 51
    " HAS COMPILE ERRORS",                           // 52
    "INVALID NEBRAKO FILE",                          // 53
    "NO CREATE ATTRIBUTE",                           // 54
    "FILE MUST BE SHARED",                           // 55
    "KEY AND FILE MISMATCH",                         // 56
    "EXTERNAL PARAMETER TYPE MISMATCH",              // 57
    "NO OPEN SCREEN",                                // 58
    "LOGOUT ALREADY ACTIVE",                         // 59
    "INVALID MEMO FILE",                             // 60
    "EXTERNAL PARAMETER EXPECTED",                   // 61
    "ASK/ACCEPT IN IDLE PROCEDURE",                  // 62
    "EXCLUSIVE ACCESS REQUIRED",                     // 63
    "SHARING VIOLATION",                             // 64
    "UNABLE TO ROLLBACK TRANSACTION",                // 65
    "INVALID FILE EXTENSION",                        // 66
    "FILE OPENED READ-ONLY",                         // 67
    "VIRTUAL MEMORY ERROR",                          // 68
    "NORMAL END OF PROGRAM",                         // 69
    "USER ABORTED BY CONTROL BREAK",                 // 70
    "CRITICAL ERROR ABORT",                          // 71
    "RUN TIME HALT",                                 // 72
};

// Starts at 0, whose table entry is empty, so error_text() gives an empty text until a code is
// stored. Only the last code is kept; storing another replaces it.
ErrorCode current = 0;

}  // namespace

// Reading does not clear the code: it stays until the next set_error_code().
ErrorCode error_code() {
  return current;
}
// Takes a code without checking it against the table; one that has no entry is dealt with only
// when its text is asked for. Storing 0 brings back the empty text.
void set_error_code(ErrorCode code) {
  current = code;
}
// The text follows the code stored at the moment of the call. A view obtained earlier keeps its
// old text after a new code is stored, because it points at a string literal and not at shared
// storage.
std::string_view error_text() {
  return error_text(current);
}

// Depends on its argument alone and leaves the stored code untouched, so a text can be looked up
// without changing the program's error state.
std::string_view error_text(ErrorCode code) {
  // The position in the table is the code, so an entry inserted or removed in the middle would
  // shift the text of every later code. With 73 entries the last valid index is 72: code 71 gives
  // "CRITICAL ERROR ABORT", while 73 falls through to the checks below. Codes 0 and 28 are in
  // range but give an empty text.
  if (code < kErrorTable.size()) return kErrorTable[code];
  // Reached only by codes of 73 and above. This one gets an empty text, which keeps it apart from
  // the codes that are reported as unknown.
  if (code == error::kApplicationError) return "";
  return "UNKNOWN ERROR";
}

}  // namespace runtime
