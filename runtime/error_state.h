#pragma once
// The current error code of the run time and the error table. Every file and report
// operation clears the code when it starts and sets it when it fails; the application reads
// it through ERRORCODE and ERRORTEXT.

#include <cstdint>
#include <string_view>

namespace runtime {

using ErrorCode = std::uint16_t;

// The codes the run time sets, named after their texts in the error table (error_state.cpp).
// Codes 1 to 18 are the DOS error numbers, 69 to 72 the reasons for ending.
namespace error {
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kAccessDenied = 5;
inline constexpr ErrorCode kDataFileDoesNotMatchProgram = 27;
inline constexpr ErrorCode kRecordNotAvailable = 33;
inline constexpr ErrorCode kRecordNotFound = 35;
inline constexpr ErrorCode kInvalidDataFile = 36;
inline constexpr ErrorCode kFileNotOpen = 37;
inline constexpr ErrorCode kInvalidKeyFile = 38;
inline constexpr ErrorCode kCreatesDuplicateKey = 40;
inline constexpr ErrorCode kInvalidFilename = 45;
inline constexpr ErrorCode kKeyFileMustBeRebuilt = 46;
inline constexpr ErrorCode kInvalidRecordDeclaration = 47;
inline constexpr ErrorCode kFileAlreadyOpen = 51;
inline constexpr ErrorCode kNoCreateAttribute = 54;
inline constexpr ErrorCode kNoOpenScreen = 58;
inline constexpr ErrorCode kLogoutAlreadyActive = 59;
inline constexpr ErrorCode kAskAcceptInIdleProcedure = 62;
inline constexpr ErrorCode kSharingViolation = 64;
inline constexpr ErrorCode kInvalidFileExtension = 66;
inline constexpr ErrorCode kFileOpenedReadOnly = 67;
inline constexpr ErrorCode kNormalEndOfProgram = 69;
inline constexpr ErrorCode kUserAbortedByControlBreak = 70;
inline constexpr ErrorCode kCriticalErrorAbort = 71;
inline constexpr ErrorCode kRunTimeHalt = 72;  // the table's last code
// Off the table: 999 carries an application-supplied text (nothing in this program supplies
// one); the run time's internal errors have no text ("UNKNOWN ERROR").
inline constexpr ErrorCode kApplicationError = 999;
inline constexpr ErrorCode kCloseFailed = 1014;
inline constexpr ErrorCode kParentEntryMissing = 1019;
}  // namespace error

ErrorCode error_code();                 // ERRORCODE
void set_error_code(ErrorCode code);
inline void clear_error() { set_error_code(0); }
std::string_view error_text();          // ERRORTEXT of the current code
std::string_view error_text(ErrorCode code);  // "" for 0 and 28, "UNKNOWN ERROR" off the table

}  // namespace runtime
