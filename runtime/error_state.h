#pragma once
// The current error code of the run time and the error table. Every file and report
// operation clears the code when it starts and sets it when it fails; the application reads
// it through ERRORCODE and ERRORTEXT.

#include <cstdint>
#include <string_view>

namespace runtime {

using ErrorCode = std::uint16_t;

ErrorCode error_code();                 // ERRORCODE
void set_error_code(ErrorCode code);
inline void clear_error() { set_error_code(0); }
std::string_view error_text();          // ERRORTEXT of the current code
std::string_view error_text(ErrorCode code);  // "" for 0 and 28, "UNKNOWN ERROR" off the table

}  // namespace runtime
