#pragma once
// The machine of the application's scenario tests: a headless machine whose key script is cut
// into scenes by look(). Each scene is handed to the headless machine whole; once the program
// has used it up and waits for a key, the screen is kept (the user pauses and looks) and the
// next scene is handed over. Keys of one scene follow one another at once (typed quickly);
// between scenes the program finds no key waiting.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_machine.h"

namespace app_test {

class ScenarioMachine final : public platform::Machine {
 public:
  explicit ScenarioMachine(platform::LocalTime start) : script_(start) {}

  ScenarioMachine& key(platform::KeyCode code) {
    scenes_.back().push_back({Step::kKey, code, {}});
    return *this;
  }
  ScenarioMachine& type(std::string_view text) {
    for (const unsigned char c : text) key(c);
    return *this;
  }
  ScenarioMachine& wait(std::chrono::milliseconds duration) {
    scenes_.back().push_back({Step::kWait, 0, duration});
    return *this;
  }
  ScenarioMachine& ctrl_break() {
    scenes_.back().push_back({Step::kBreak, 0, {}});
    return *this;
  }
  // The screen as the program shows it once everything scripted so far has been used up.
  ScenarioMachine& look() {
    scenes_.emplace_back();
    return *this;
  }

  // The screens kept by look(), in order.
  const std::vector<platform::DisplayMemory>& looks() const { return looks_; }
  // Each scripted key with the screen as it stood when the program took it, in order.
  struct KeyScreen {
    platform::KeyCode key;
    platform::DisplayMemory screen;
  };
  const std::vector<KeyScreen>& key_screens() const { return key_screens_; }
  const std::vector<std::uint8_t>& printed() const { return script_.printed(); }
  int beeps() const { return script_.beeps(); }
  std::chrono::milliseconds elapsed() const { return script_.elapsed(); }

  platform::KeyCode wait_key(std::chrono::milliseconds timeout) override {
    if (!started_) start();
    const platform::KeyCode key = script_.wait_key(timeout);
    if (key != kSceneEnd) {
      if (key != 0) key_screens_.push_back({key, display()});
      return key;
    }
    looks_.push_back(display());
    hand_over_next_scene();
    return 0;  // no key yet: the caller waits on
  }
  platform::KeyCode peek_key() override {
    if (!started_) start();
    const platform::KeyCode key = script_.peek_key();
    return key == kSceneEnd ? 0 : key;
  }
  bool take_break() override { return script_.take_break(); }
  bool break_pending() const override { return script_.break_pending(); }
  std::uint32_t ticks() override { return script_.ticks(); }
  platform::LocalTime now() override { return script_.now(); }
  void beep(int hertz, int hundredths) override { script_.beep(hertz, hundredths); }
  platform::PrinterStatus print(std::span<const std::uint8_t> job,
                                std::size_t& delivered) override {
    return script_.print(job, delivered);
  }
  void present() override {}

 private:
  struct Step {
    enum Kind { kKey, kWait, kBreak } kind;
    platform::KeyCode code;
    std::chrono::milliseconds duration;
  };
  // Ends a scene inside the headless script; never a key the program sees.
  static constexpr platform::KeyCode kSceneEnd = 0xFFFE;

  void start() {
    started_ = true;
    hand_over_next_scene();
  }
  void hand_over_next_scene() {
    if (scenes_.empty()) return;
    for (const Step& step : scenes_.front()) {
      if (step.kind == Step::kKey) script_.key(step.code);
      if (step.kind == Step::kWait) script_.wait(step.duration);
      if (step.kind == Step::kBreak) script_.ctrl_break();
    }
    scenes_.pop_front();
    if (!scenes_.empty()) script_.key(kSceneEnd);
  }

  platform::HeadlessMachine script_;
  std::deque<std::vector<Step>> scenes_{1};
  std::vector<platform::DisplayMemory> looks_;
  std::vector<KeyScreen> key_screens_;
  bool started_ = false;
};

}  // namespace app_test
