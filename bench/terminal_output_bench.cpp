// What showing display memory on a terminal costs: a full repaint of a busy 80x25 screen and a
// frame after one row changed. Counters give the bytes written per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal_output.h"

namespace {

platform::DisplayMemory busy_screen() {
  platform::DisplayMemory d;
  for (int r = 1; r <= platform::kRows; ++r) {
    for (int c = 1; c <= platform::kColumns; ++c) {
      // Every character and a new colour every few cells, as a colourful form would have.
      d.at(r, c) = {static_cast<std::uint8_t>(32 + (r * 80 + c) % 224),
                    static_cast<std::uint8_t>(((r * 80 + c) / 3) % 256)};
    }
  }
  return d;
}

void full_repaint(benchmark::State& state, platform::ColourMode mode) {
  platform::TerminalOutput output{{mode, false}};
  const platform::DisplayMemory d = busy_screen();
  std::string frame;
  for (auto _ : state) {
    output.invalidate();
    frame.clear();
    output.render(d, {25, 80}, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK_CAPTURE(full_repaint, ansi16, platform::ColourMode::kAnsi16);
BENCHMARK_CAPTURE(full_repaint, truecolour, platform::ColourMode::kTrueColour);

void one_row_changed(benchmark::State& state) {
  platform::TerminalOutput output{{}};
  platform::DisplayMemory d = busy_screen();
  std::string frame;
  output.render(d, {25, 80}, frame);
  std::uint8_t shift = 0;
  for (auto _ : state) {
    ++shift;
    for (int c = 1; c <= platform::kColumns; ++c) {
      d.at(12, c).character = static_cast<std::uint8_t>('A' + (c + shift) % 26);
    }
    frame.clear();
    output.render(d, {25, 80}, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(one_row_changed);

void nothing_changed(benchmark::State& state) {
  platform::TerminalOutput output{{}};
  const platform::DisplayMemory d = busy_screen();
  std::string frame;
  output.render(d, {25, 80}, frame);
  for (auto _ : state) {
    frame.clear();
    output.render(d, {25, 80}, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(nothing_changed);

}  // namespace

BENCHMARK_MAIN();
