// The help window: pages over the screen, their links, the history, and the three messages.
// Keys are read directly (no hot keys, idle procedure, help key or Ctrl-Break check while the
// window is up). Num Lock handling has nothing to switch on a terminal.

#include <algorithm>
#include <optional>
#include <vector>

#include "help/file_source.h"
#include "help/help.h"
#include "help/help_state.h"
#include "help/link_navigation.h"
#include "help/page_placement.h"
#include "runtime/language_block.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/saved_rectangle.h"
#include "screen/system_window.h"

namespace help {
namespace {

using platform::KeyCode;
using runtime::LanguageText;

// The history keeps this many pages; older ones are dropped first.
constexpr std::size_t kHistoryLimit = 64;

constexpr KeyCode kCtrlQ = screen::ctrl('Q');

// The message box: 3 rows by 40 columns at row 9, column 20.
constexpr int kMessageRow = 9, kMessageColumn = 20, kMessageRows = 3, kMessageColumns = 40;

platform::DisplayMemory& display() {
  return platform::machine().display();
}

class HelpWindow {
 public:
  HelpWindow(LoadedIndex* loaded, ByteSource* file, const TopicName& first, Area area)
      : loaded_(loaded), file_(file), first_(first), area_(area) {}

  // Shows the first page (or `failure`) and handles keys until the user leaves help.
  void run(std::optional<LanguageText> failure) {
    const bool stay = failure ? (show_message(*failure), true) : show(first_);
    if (stay) {
      for (;;) {
        draw_selected_link(true);
        const KeyCode key = screen::read_key_direct();
        draw_selected_link(false);
        if (!handle(key)) break;
      }
    }
    remember_selection();
    screen::restore_rectangle(below_);
  }

 private:
  // Restores the screen and shows `topic`'s page, or the message that it has none. False for
  // RETURN, which leaves help.
  bool show(TopicName topic) {  // by value: it may name a link of the page it replaces
    remember_selection();
    screen::restore_rectangle(below_);
    screen::place_cursor();
    page_.reset();
    entry_ = -1;
    current_ = topic;
    if (topic == kReturnTopic) return false;
    const IndexEntry* entry = loaded_->index.find(topic);
    if (entry) page_ = read_page(*file_, loaded_->index.format, *entry);
    if (!page_) {
      show_message(LanguageText::kNoHelpForTopic);
      return true;
    }
    entry_ = static_cast<int>(entry - loaded_->index.entries.data());
    selected_ = std::clamp(loaded_->last_link[static_cast<std::size_t>(entry_)], 0,
                           std::max(0, static_cast<int>(page_->links.size()) - 1));
    position_ = place_page(*page_, area_);
    draw_page();
    return true;
  }

  void draw_page() {
    const bool monochrome = platform::machine().monochrome();
    for (int row = 1; row <= page_->height; ++row) {
      for (int column = 1; column <= page_->width; ++column) {
        platform::Cell& cell = display().at(position_.row + row - 1, position_.column + column - 1);
        cell = compose_cell(page_->at(row, column), cell, monochrome);
      }
    }
    for (int i = 0; i < placed_links(); ++i) draw_link(i, false);
  }

  void draw_link(int index, bool selected) {
    const Link& link = page_->links[static_cast<std::size_t>(index)];
    const std::uint8_t attribute =
        link_attribute(selected ? link.selected_attribute : link.normal_attribute,
                       platform::machine().monochrome());
    for (int column = link.column; column < link.column + link.width; ++column) {
      display().at(position_.row + link.row - 1, position_.column + column - 1).attribute =
          attribute;
    }
  }

  void draw_selected_link(bool selected) {
    if (placed_links() > 0) draw_link(selected_, selected);
  }

  void show_message(LanguageText which) {
    const std::string_view text = runtime::language_block().text(which);
    screen::draw_system_window(kMessageRow, kMessageColumn, kMessageRows, kMessageColumns);
    const int width = static_cast<int>(std::min<std::size_t>(text.size(), kMessageColumns));
    screen::write_text(kMessageRow + 1, kMessageColumn + (kMessageColumns - width) / 2,
                       text.substr(0, static_cast<std::size_t>(width)));
    screen::place_cursor();
    screen::beep();
  }

  int placed_links() const {
    return page_ && !page_->has_unplaced_link() ? static_cast<int>(page_->links.size()) : 0;
  }

  void remember_selection() {
    if (entry_ >= 0) loaded_->last_link[static_cast<std::size_t>(entry_)] = selected_;
  }

  bool follow(TopicName target) {
    if (history_.size() == kHistoryLimit) history_.erase(history_.begin());
    history_.push_back(current_);
    return show(target);
  }

  void select_nearest(Direction direction) {
    if (placed_links() >= 2) selected_ = nearest_link(page_->links, selected_, direction);
  }

  // One key; false when it leaves help.
  bool handle(KeyCode key) {
    const int placed = placed_links();
    switch (key) {
      case screen::kEsc:
      case screen::kCtrlEsc:
      case kCtrlQ:
        return false;
      case screen::kEnter:
      case screen::kCtrlEnter:
      case screen::kPgDn:
        if (!page_ || page_->links.empty()) return false;
        return follow(page_->links[static_cast<std::size_t>(selected_)].target);
      case screen::kPgUp:
        if (history_.empty()) return true;
        {
          const TopicName previous = history_.back();
          history_.pop_back();
          return show(previous);
        }
      case screen::kF1:
      case screen::kShiftF1:
        if (history_.empty()) {
          screen::beep();
          return true;
        }
        history_.clear();
        return show(first_);
      case screen::kBreakKey:
        return true;  // stays pending for the key wait after help
      case screen::kHome:
        if (placed >= 2) selected_ = 0;
        return true;
      case screen::kEnd:
        if (placed >= 2) selected_ = placed - 1;
        return true;
      case screen::kTab:
        if (placed > 0) selected_ = (selected_ + 1) % placed;
        return true;
      case screen::kShiftTab:
        if (placed > 0) selected_ = (selected_ + placed - 1) % placed;
        return true;
      case screen::kUp:
        select_nearest(Direction::kUp);
        return true;
      case screen::kDown:
        select_nearest(Direction::kDown);
        return true;
      case screen::kLeft:
        select_nearest(Direction::kLeft);
        return true;
      case screen::kRight:
        select_nearest(Direction::kRight);
        return true;
      default:
        break;
    }
    if (screen::function_key_number(key) != 0) {
      screen::beep();
    } else if (screen::is_character(key)) {
      const int found =
          page_ ? next_link_with_letter(page_->links, selected_, static_cast<std::uint8_t>(key))
                : -1;
      if (found < 0) {
        screen::beep();
      } else {
        selected_ = found;
      }
    } else if (placed >= 2) {
      screen::beep();
    }
    return true;
  }

  LoadedIndex* loaded_;
  ByteSource* file_;
  TopicName first_;
  Area area_;
  screen::SavedRectangle below_ = screen::save_whole_screen();
  TopicName current_ = first_;
  std::optional<Page> page_;  // none while a message is shown
  WindowPosition position_;
  int entry_ = -1;  // index entry of the page shown
  int selected_ = 0;
  std::vector<TopicName> history_;
};

}  // namespace

void show_help(const TopicName& topic, Area current_area) {
  const TopicName wanted = topic_name(std::string_view(topic.data(), topic.size()));
  if (wanted == kReturnTopic) return;

  HelpState& state = help_state();
  const std::string path = find_help_file(state.file_name);
  std::optional<FileSource> file;
  if (!path.empty()) file.emplace(path);
  const bool open = file && file->is_open();

  std::optional<LanguageText> failure;
  if (!state.loaded) {
    // The first request reads the index; any trouble means no help at all.
    if (open) {
      if (auto index = read_index(*file)) {
        const std::size_t count = index->entries.size();
        state.loaded = LoadedIndex{std::move(*index), std::vector<int>(count, 0)};
      }
    }
    if (!state.loaded) failure = LanguageText::kNoHelp;
  } else if (!open) {
    failure = LanguageText::kHelpFileNotFound;
  }

  HelpWindow window(state.loaded ? &*state.loaded : nullptr, open ? &*file : nullptr, wanted,
                    current_area);
  window.run(failure);
}

}  // namespace help
