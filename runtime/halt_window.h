#pragma once
// The halt window: where the fatal error report shows its text. Its message area (8 lines of
// 59 characters) keeps what was written from one appearance to the next; text enters on the
// bottom line and scrolls up, and every 8 lines the window waits for a key ("Press any key
// to continue") when start-up parameter S allows it. The exit sequence shows the window once
// more when messages are pending.
//
//   runtime::write_to_halt_window(report_text);  // drawn, written, screen restored
//   runtime::show_pending_halt_messages();       // at the end: waits for a key

#include <string_view>

namespace runtime {

void write_to_halt_window(std::string_view text);

// When messages are pending: the window again with its messages, the prompt, a key awaited,
// the screen restored, nothing pending any more. Guarded against re-entry.
void show_pending_halt_messages();
bool halt_messages_pending();

// An empty message area, nothing pending (the start of a run).
void reset_halt_window();

}  // namespace runtime
