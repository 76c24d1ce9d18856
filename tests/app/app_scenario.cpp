/*
 * Prepares data files, runs the application on a simulated machine, and reads back its screens,
 * files and printer bytes. The file helpers install a machine of their own for a moment, while the
 * runs use the scenario machine that machine() makes on first use. A test calls start_at() first
 * if it needs another time, then queues its keys, then runs, and reads the looks last.
 */
#include "tests/app/app_scenario.h"

#include <cstdio>
#include <cstdlib>

#include "app/procedures.h"
#include "app/records.h"
#include "files/file.h"
#include "files/record_field.h"
#include "runtime/error_state.h"
#include "runtime/fixed_string.h"
#include "runtime/settings.h"
#include "screen/key_codes.h"

namespace app_test {
namespace {

// Opens `file` for the test's own reading and writing, creating it when it is missing.
void open_or_create(files::File& file) {
  // Error 2 is the missing file and leads to create; the check below then covers both ways. A
  // failed ASSERT returns from this function alone.
  files::open(file);
  if (runtime::error_code() == 2) files::create(file);
  ASSERT_EQ(runtime::error_code(), 0) << runtime::error_text();
}

// Runs `work` on the file with a headless machine installed, outside any run.
template <class Work>
void with_file(files::File& file, Work work) {
  platform::HeadlessMachine machine;
  platform::install_machine(&machine);
  open_or_create(file);
  work();
  files::close(file);
  // The machine is a local object, so it must be uninstalled before this function returns and
  // leaves a dangling pointer behind.
  platform::install_machine(nullptr);
}

std::string trimmed(std::string_view text) {
  return std::string(runtime::trim_right(text));
}

}  // namespace

std::vector<Frequency> numbered_frequencies(int count, double first, double step,
                                            const std::string& keyword) {
  std::vector<Frequency> records;
  for (int i = 0; i < count; ++i) {
    // Each frequency is computed from the first one, so rounding errors do not add up. Count 3,
    // first 101 and step 1 give 101, 102 and 103.
    records.emplace_back(first + i * step, "AGENCY " + std::to_string(i + 1), keyword);
  }
  return records;
}

void fill_fields(ScenarioMachine& machine, std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) machine.type(text).key(screen::kEnter);
}

// Settings and program variables are global and outlive a test, so each test starts by resetting
// them.
AppScenario::AppScenario() {
  runtime::mutable_settings() = runtime::StartupSettings{};
  app::reset_program_variables();
}

// With APP_SCENARIO_SHOW set, every look of a test is printed, to see what a scenario did.
AppScenario::~AppScenario() {
  // Uninstalled first, because the member machine_ is destroyed after this body.
  platform::install_machine(nullptr);
  if (std::getenv("APP_SCENARIO_SHOW") == nullptr || !machine_) return;
  for (const platform::DisplayMemory& screen : machine_->looks()) {
    for (int row = 1; row <= platform::kRows; ++row) {
      std::printf("%2d|%s|\n", row, row_text(screen, row).c_str());
    }
    std::printf("\n");
  }
}

ScenarioMachine& AppScenario::machine() {
  if (!machine_) machine_ = std::make_unique<ScenarioMachine>(start_);
  return *machine_;
}

// Dropping the machine also drops its queued keys and its looks, so look(0) after the next run
// belongs to that run. References obtained from look() earlier are no longer valid.
void AppScenario::start_at(platform::LocalTime start) {
  start_ = start;
  machine_.reset();
}

runtime::RunResult AppScenario::run(std::vector<std::string> args) {
  return runtime::run_headless(machine(), std::move(args), app::KELVANOR);
}

runtime::RunResult AppScenario::run_procedure(runtime::MainProcedure main_procedure) {
  return runtime::run_headless(machine(), {}, main_procedure);
}

void AppScenario::add_frequencies(const std::vector<Frequency>& records) {
  using app::FRE;
  with_file(app::FREQS, [&] {
    for (const Frequency& r : records) {
      files::clear(app::FREQS);
      FRE.FREQUENCY.set(r.frequency);
      FRE.AGENCY.assign(r.agency);
      FRE.LOCATION.assign(r.location);
      FRE.COUNTY.assign(r.county);
      FRE.USAGE.assign(r.usage);
      FRE.KEYWORD.assign(r.keyword);
      files::add(app::FREQS);
      // A failed ASSERT returns from the lambda only, so with_file still closes the file and
      // uninstalls the machine.
      ASSERT_EQ(runtime::error_code(), 0) << runtime::error_text();
    }
  });
}

void AppScenario::add_keywords(const std::vector<std::string>& keywords) {
  with_file(app::KEYWORDS, [&] {
    for (const std::string& keyword : keywords) {
      files::clear(app::KEYWORDS);
      app::KEY.KEYWORDS.assign(keyword);
      files::add(app::KEYWORDS);
      ASSERT_EQ(runtime::error_code(), 0) << runtime::error_text();
    }
  });
}

std::vector<Frequency> AppScenario::frequencies_on_disk() {
  using app::FRE;
  std::vector<Frequency> records;
  with_file(app::FREQS, [&] {
    files::set(app::FREQS);
    // next() fills the shared record, and the loop ends at the first error, which the end of the
    // file also raises.
    for (files::next(app::FREQS); runtime::error_code() == 0; files::next(app::FREQS)) {
      // The values follow the order of Frequency's constructor, with the keyword third, and are
      // copied because the next read overwrites the record.
      records.push_back({FRE.FREQUENCY.value(), trimmed(FRE.AGENCY.view()),
                         trimmed(FRE.KEYWORD.view()), trimmed(FRE.LOCATION.view()),
                         trimmed(FRE.USAGE.view()), trimmed(FRE.COUNTY.view())});
    }
  });
  return records;
}

std::vector<std::string> AppScenario::keywords_on_disk() {
  std::vector<std::string> keywords;
  with_file(app::KEYWORDS, [&] {
    files::set(app::KEYWORDS);
    for (files::next(app::KEYWORDS); runtime::error_code() == 0; files::next(app::KEYWORDS)) {
      keywords.push_back(trimmed(app::KEY.KEYWORDS.view()));
    }
  });
  return keywords;
}

const platform::DisplayMemory& AppScenario::look(std::size_t index) {
  const auto& looks = machine().looks();
  // The failure is not fatal and a reference must be returned, so the caller gets the current
  // display and the test goes on.
  if (index >= looks.size()) {
    ADD_FAILURE() << "look " << index << " was never reached (" << looks.size() << " looks)";
    return machine().display();
  }
  return looks[index];
}

const platform::DisplayMemory& AppScenario::last_look() {
  const auto& looks = machine().looks();
  // With no looks, look(0) reports the failure.
  return looks.empty() ? look(0) : looks.back();
}

std::string AppScenario::text(const platform::DisplayMemory& screen, int row, int column,
                              int length) {
  std::string result;
  // Stops at the last column, so the result can be shorter than length.
  for (int c = column; c < column + length && c <= platform::kColumns; ++c) {
    result += static_cast<char>(screen.at(row, c).character);
  }
  return result;
}

std::string AppScenario::row_text(const platform::DisplayMemory& screen, int row) {
  return text(screen, row, 1, platform::kColumns);
}

std::uint8_t AppScenario::attribute(const platform::DisplayMemory& screen, int row, int column) {
  return screen.at(row, column).attribute;
}

// Blank rows between texts are kept, so entry i still belongs to row first_row + i; the blank ones
// at the end are dropped.
std::vector<std::string> AppScenario::column_texts(const platform::DisplayMemory& screen,
                                                   int column, int width, int first_row, int rows) {
  std::vector<std::string> texts;
  for (int row = first_row; row < first_row + rows; ++row) {
    texts.push_back(trimmed(text(screen, row, column, width)));
  }
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  return texts;
}

// Returns the first match: with first_row 6, a bar on screen row 7 gives 2.
int AppScenario::bar_row(const platform::DisplayMemory& screen, int column, std::uint8_t bar,
                         int first_row, int rows) {
  for (int row = first_row; row < first_row + rows; ++row) {
    if (attribute(screen, row, column) == bar) return row - first_row + 1;
  }
  return 0;
}

std::string AppScenario::printed() {
  const auto& bytes = machine().printed();
  return {bytes.begin(), bytes.end()};
}

}  // namespace app_test
