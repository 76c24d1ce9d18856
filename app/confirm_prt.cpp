// CONFIRM_PRT: asks whether to print. The caller reads LASTKEY: Esc cancels.

#include "app/procedures.h"
#include "screen/accept.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace app {
namespace {

using namespace screen;

// Built on the first call and reused afterwards. The frame strings are 43 characters wide (1 + 41
// + 1) to match the window and its painted edges, so a new width has to change all of them
// together. The pause is the one field ACCEPT waits on.
const Layout& layout() {
  const char h = '\xCD';  // ═
  static const Layout layout{{.attribute = 0x5E, .height = 5, .width = 43},
                             {
                                 paint(1, 1, 1, 43, 0x5F),
                                 paint(2, 1, 3, 1, 0x5F),
                                 paint(2, 43, 3, 1, 0x5F),
                                 paint(5, 1, 1, 43, 0x5F),
                                 coded_text(1, 1, "\xC9" + run(h, 41) + "\xBB", kUnder),
                                 coded_text(2, 1, "\xBA" + run(0, 41) + "\xBA", kUnder),
                                 coded_text(3, 1, "\xBA" + run(0, 41) + "\xBA", kUnder),
                                 coded_text(4, 1, "\xBA" + run(0, 41) + "\xBA", kUnder),
                                 coded_text(5, 1, "\xC8" + run(h, 41) + "\xBC", kUnder),
                                 pause(3, 7, " ESC TO CANCEL - ANY KEY TO PRINT", kUnder, 0),
                             }};
  return layout;
}

}  // namespace

// The answer travels in LASTKEY alone, so the caller must read it before another screen takes a
// key; Browse::open, for one, resets it to kNoKey.
void CONFIRM_PRT() {
  Procedure procedure;
  open_screen(layout());
  hot_key(kEsc);
  accept();
}

}  // namespace app
