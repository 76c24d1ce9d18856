// BLANKER: the idle procedure. While the program waits for a key it keeps a date-and-time
// line and a remark for the day of the week on the screen; after 250 changes of the clock's
// second without a key it blanks the screen, showing only the time, the date and a prompt at
// random places once a second, until a key is waiting. It returns with the key left in the
// buffer for the wait that called it. Its loops wait inside KEYWAITING, so they cost no CPU.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "app/pictures.h"
#include "app/procedures.h"
#include "app/text.h"
#include "platform/machine.h"
#include "runtime/fixed_string.h"
#include "screen/draw.h"
#include "screen/key_reader.h"
#include "screen/layout.h"
#include "screen/picture.h"
#include "screen/screen_stack.h"
#include "screen/standard_date.h"

namespace app {
namespace {

struct DayOfWeek {
  std::string_view name;
  std::string_view remark;
};

// By the day number modulo 7 (0 = Sunday).
constexpr std::array<DayOfWeek, 7> kDays{{
    {"Sunday", "Looking forward to Monday?"},
    {"Monday", "Mondays stink !!!"},
    {"Tuesday", "Tuesday. Ho-Hum."},
    {"Wednesday", "The weekend is coming (soon)!"},
    {"Thursday", "Almost Friday !! "},
    {"Friday", "It is Miller Time! "},
    {"Saturday", "Finally! A play day!"},
}};

constexpr std::int32_t kNoon = 4'320'000;
constexpr std::int32_t kBlankAfterSeconds = 250;

std::int32_t today() {
  return screen::today(platform::machine().now());
}
std::int32_t time_value() {
  return screen::time_of_day(platform::machine().now());
}
// The clock's whole second: the time value / 100 + 0.99, truncated.
std::int32_t clock_second() {
  return (time_value() + 99) / 100;
}

std::string status_line() {
  const std::int32_t time = time_value();
  const DayOfWeek& day = kDays[static_cast<std::size_t>(today() % 7)];
  const std::string time_text = screen::format(kTimeOfDayPicture, time);
  const double seconds = screen::read_number(kSecondsPicture, time_text.substr(6, 2));
  return "Today's Date: " + std::string(day.name) + ", " +
         std::string(runtime::trim_right(screen::format(kLongDatePicture, today()))) +
         "   Current Time:" + screen::format(kTwelveHourPicture, time).substr(0, 5) + ":" +
         screen::format(kSecondsPicture, seconds) + (time > kNoon ? "pm" : "am");
}

void show_status() {
  screen::put_text(2, 2, centred(status_line(), 80));
  screen::put_text(24, 3, runtime::trim_right(kDays[static_cast<std::size_t>(today() % 7)].remark));
  screen::put_text(24, 54, "Frequency Vorsyl 1.10");
}

const screen::Layout& blank_layout() {
  static const screen::Layout layout{
      {.attribute = 0x07, .height = 25, .width = 80, .top = 1, .left = 1, .border = 0}, {}};
  return layout;
}

// The blanked screen: the time, the date and the prompt at new random places each second.
void show_blank_screen() {
  // Seeded from the clock's ticks when the screen first blanks: the places differ from run
  // to run, and a run on the virtual clock of the tests repeats them.
  static std::minstd_rand random{platform::machine().ticks()};
  std::uniform_int_distribution<int> row(1, 25);
  std::uniform_int_distribution<int> column(1, 65);
  screen::Procedure procedure;
  screen::open_screen(blank_layout());
  screen::place_cursor();
  screen::set_color(2, 0);
  std::int32_t last_second = clock_second();
  while (screen::key_waiting() == 0) {
    const std::int32_t current = clock_second();
    if (current == last_second) continue;
    last_second = current;
    screen::clear_area();
    for (const std::string& text : {screen::format(kTwelveHourPicture, time_value()),
                                    screen::format(kShortDatePicture, today()),
                                    std::string("** PRESS SPACE TO UNBLANK **")}) {
      const int r = row(random);
      screen::put_text(r, column(random), text);
    }
  }
  screen::set_color();
  screen::place_cursor();
}

}  // namespace

void BLANKER() {
  screen::set_color();
  std::int32_t remaining = kBlankAfterSeconds;
  std::int32_t last_second = clock_second();
  while (remaining != 0) {
    const std::int32_t current = clock_second();
    if (current != last_second) {
      --remaining;
      last_second = current;
    }
    show_status();
    if (screen::key_waiting() != 0) return;
  }
  show_blank_screen();
}

}  // namespace app
