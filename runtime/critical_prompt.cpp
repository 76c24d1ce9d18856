#include "runtime/critical_prompt.h"

#include <array>
#include <string>

#include "runtime/error_state.h"
#include "runtime/language_block.h"
#include "runtime/program_end.h"
#include "screen/draw.h"
#include "screen/key_reader.h"
#include "screen/system_window.h"

namespace runtime {
namespace {

constexpr int kTop = 7;
constexpr int kLeft = 12;
constexpr int kRows = 9;
constexpr int kColumns = 54;
constexpr int kTextColumn = 14;
constexpr int kErrorRow = 9;
constexpr int kErrorTextRow = 10;
constexpr int kActionRow = 11;
constexpr int kChoiceColumn = 30;
constexpr int kAnswerColumn = 21;

std::string_view text(LanguageText which) {
  return language_block().text(which);
}

bool is_printer(const platform::CriticalError& error) {
  if (error.disk || error.device_name.size() < 3) return false;
  const LanguageBlock& block = language_block();
  return block.to_capital(static_cast<std::uint8_t>(error.device_name[0])) == 'P' &&
         block.to_capital(static_cast<std::uint8_t>(error.device_name[1])) == 'R' &&
         block.to_capital(static_cast<std::uint8_t>(error.device_name[2])) == 'N';
}

std::string_view error_text(const platform::CriticalError& error) {
  const bool printer = is_printer(error);
  switch (error.error) {
    case 0:
      return text(LanguageText::kWriteProtected);
    case 2:
      return text(printer ? LanguageText::kPrinterOffLine : LanguageText::kDeviceNotReady);
    case 4:
      return text(LanguageText::kCrcDataError);
    case 8:
      return text(LanguageText::kSectorNotFound);
    case 9:
      return text(LanguageText::kPrinterOutOfPaper);
    default:
      return text(printer ? LanguageText::kPrinterOffLine : LanguageText::kGeneralFailure);
  }
}

// "Error on disk C: during write", or "Error on " and the device's name (the printer's
// taken from the first 8 characters of the "Printer off-line" text).
std::string error_line(const platform::CriticalError& error) {
  if (error.disk) {
    std::string line(text(LanguageText::kErrorOnDisk));
    line += static_cast<char>('A' + error.drive);
    line += ':';
    line += text(LanguageText::kDuring);
    line += text(error.writing ? LanguageText::kWrite : LanguageText::kRead);
    return line;
  }
  std::string name = is_printer(error)
                         ? std::string(text(LanguageText::kPrinterOffLine).substr(0, 8))
                         : error.device_name.substr(0, 8);
  return std::string(text(LanguageText::kErrorOn)) + name;
}

struct Choice {
  LanguageText line;
  std::size_t key_letter;  // its place in the key letters "ARIF"
  platform::CriticalAnswer answer;
  bool disk_too;
};

// In the order of their rows, from the "Action:" row down.
constexpr std::array<Choice, 4> kChoices{{
    {LanguageText::kRetryLine, 1, platform::CriticalAnswer::kRetry, true},
    {LanguageText::kAbortLine, 0, platform::CriticalAnswer::kAbort, true},
    {LanguageText::kFailLine, 3, platform::CriticalAnswer::kFail, false},
    {LanguageText::kIgnoreLine, 2, platform::CriticalAnswer::kIgnore, false},
}};

// The prompt's lines over the box that SystemWindow draws.
void draw_prompt(const platform::CriticalError& error) {
  const std::uint8_t colour = screen::system_window_attribute();
  screen::write_text(kErrorRow, kTextColumn, error_line(error), colour);
  screen::write_text(kErrorTextRow, kTextColumn, error_text(error), colour);
  screen::write_text(kActionRow, kTextColumn, text(LanguageText::kAction), colour);
  int row = kActionRow;
  for (const Choice& choice : kChoices) {
    if (!choice.disk_too && error.disk) break;
    const std::string_view line = text(choice.line);
    screen::write_text(row, kChoiceColumn, line, colour);
    // The key letter follows the opening parenthesis (a replaced block may hold less).
    if (line.size() > 1) {
      screen::write_text(row, kChoiceColumn + 1, line.substr(1, 1),
                         static_cast<std::uint8_t>(colour | 0x80));
    }
    ++row;
  }
}

// The choice the key names, or nullptr. Letters compare in capitals through the letter
// lists of the language block.
const Choice* choice_of(screen::KeyCode key) {
  if (!screen::is_character(key)) return nullptr;
  const LanguageBlock& block = language_block();
  const std::uint8_t capital = block.to_capital(static_cast<std::uint8_t>(key));
  const std::string_view letters = block.key_letters();
  for (const Choice& choice : kChoices) {
    if (choice.key_letter < letters.size() &&
        block.to_capital(static_cast<std::uint8_t>(letters[choice.key_letter])) == capital) {
      return &choice;
    }
  }
  return nullptr;
}

// Shows the prompt until a key names a choice that applies, writes the choice as the
// answer, and puts the screen back.
const Choice& read_choice(const platform::CriticalError& error) {
  const screen::SystemWindow window(kTop, kLeft, kRows, kColumns);
  draw_prompt(error);
  platform::DisplayMemory& display = platform::machine().display();
  const Choice* chosen = nullptr;
  while (chosen == nullptr) {
    display.cursor_row = kActionRow;
    display.cursor_column = kAnswerColumn;
    screen::set_cursor_shape(screen::CursorShape::kNormal);
    const screen::KeyCode key = screen::read_key_direct();
    chosen = choice_of(key);
    if (chosen != nullptr && !chosen->disk_too && error.disk) {
      chosen = nullptr;  // Fail and Ignore mean nothing for a disk: no beep either
      continue;
    }
    if (chosen == nullptr) screen::beep();
  }
  screen::write_text(kActionRow, kAnswerColumn, text(chosen->line),
                     screen::system_window_attribute());
  screen::set_cursor_shape(screen::CursorShape::kHidden);
  return *chosen;
}

}  // namespace

platform::CriticalAnswer critical_error_prompt(const platform::CriticalError& error) {
  const Choice& chosen = read_choice(error);
  if (chosen.answer == platform::CriticalAnswer::kAbort) {
    set_error_code(error::kCriticalErrorAbort);
    throw ProgramEnd{0};
  }
  return chosen.answer;
}

}  // namespace runtime
