#pragma once
// A page entry of the two frequency browses: the values a table row shows and the record's
// position.

#include "app/records.h"
#include "files/file.h"
#include "runtime/fixed_string.h"

namespace app {

struct FrequencyRow {
  runtime::FixedString<10> keyword;
  double frequency = 0;
  runtime::FixedString<30> agency;
  runtime::FixedString<15> location;
  runtime::FixedString<15> usage;
  files::RecordPosition position = 0;

  // MAKE_ENTRY: from the record buffer of FREQS and its POINTER.
  static FrequencyRow make() {
    return {
        runtime::FixedString<10>(FRE.KEYWORD.view()), FRE.FREQUENCY.value(),
        runtime::FixedString<30>(FRE.AGENCY.view()),  runtime::FixedString<15>(FRE.LOCATION.view()),
        runtime::FixedString<15>(FRE.USAGE.view()),   files::pointer(FREQS)};
  }
  void set_key() const { FRE.FREQUENCY.set(frequency); }
};

}  // namespace app
