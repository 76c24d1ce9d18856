/*
 * Keeps the help settings in one shared state and turns a help key press into a help window.
 * set_help_file() and set_help() fill the state; handle_help_key(), registered by install(), takes
 * the topic from current_topic() and hands it to show_help() with the current screen area.
 */
#include "help/help.h"

#include "help/help_state.h"
#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/key_reader.h"
#include "screen/screen_stack.h"

namespace help {
namespace {

constexpr std::size_t kMaxFileName = 78;

// A name without an extension gets ".HLP"; the extension is looked for in the last part only.
std::string with_extension(std::string name) {
  const std::size_t last_part = name.find_last_of('/');
  // Searching after the last slash ignores dots in directory names: docs.v2/main becomes
  // docs.v2/main.HLP.
  const std::size_t dot = name.find('.', last_part == std::string::npos ? 0 : last_part + 1);
  if (!name.empty() && dot == std::string::npos) name += ".HLP";
  return name;
}

std::optional<TopicName> non_blank(const std::string& topic) {
  const TopicName name = topic_name(topic);
  if (is_blank(name)) return std::nullopt;
  return name;
}

}  // namespace

HelpState& help_state() {
  static HelpState state;
  return state;
}

void reset_help() {
  help_state() = HelpState{};
}

void set_help_file(std::string_view name) {
  // The cut comes before the extension is added, so the stored name can reach 82 characters.
  std::string text(name.substr(0, kMaxFileName));
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so everything is erased
  // and no extension is added.
  text.erase(text.find_last_not_of(' ') + 1);
  HelpState& state = help_state();
  state.file_name = with_extension(std::move(text));
  state.loaded.reset();
}

const std::string& help_file_name() {
  return help_state().file_name;
}

void set_help(std::optional<std::string_view> file_name, std::optional<std::string_view> topic) {
  if (file_name) set_help_file(*file_name);
  if (topic) help_state().default_topic = topic_name(*topic);
}

const TopicName& default_topic() {
  return help_state().default_topic;
}

std::optional<TopicName> current_topic() {
  if (const screen::OpenScreen* top = screen::top_screen()) {
    if (auto topic = non_blank(top->field_help_topic)) return topic;
    if (auto topic = non_blank(top->help_topic)) return topic;
  }
  if (is_blank(default_topic())) return std::nullopt;
  return default_topic();
}

bool handle_help_key(platform::KeyCode key) {
  if (key != screen::kF1 && key != screen::kShiftF1) return false;
  const auto topic = current_topic();
  if (!topic) return false;
  const screen::Area area = screen::current_area();
  show_help(*topic, {area.row, area.column, area.columns});
  return true;
}

void install() {
  screen::set_help_key_handler(handle_help_key);
}

}  // namespace help
