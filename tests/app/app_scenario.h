#pragma once
// The fixture of the application's scenario tests: a fresh current directory, the scenario
// machine on a virtual clock (Saturday 5 October 1991, 9:00 in the morning unless a test says
// otherwise), records put into the data files before the run, and readers of the screens the
// run showed and of the files it left.
//
//   TEST_F(AppScenario, ...) {
//     add_frequencies({{146.52, "SHERIFF"}});
//     machine().key(kAnyKey).look().key(screen::kCtrlEsc);
//     run();
//     EXPECT_EQ(text(look(0), 6, 16, 8), "146.5200");
//   }

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display_memory.h"
#include "runtime/program.h"
#include "runtime/scratch_directory_for_tests.h"
#include "tests/app/scenario_machine.h"

namespace app_test {

// One FREQS record as a test writes it.
struct Frequency {
  Frequency(double frequency_value, std::string agency_text = "", std::string keyword_text = "",
            std::string location_text = "", std::string usage_text = "",
            std::string county_text = "")
      : frequency(frequency_value),
        agency(std::move(agency_text)),
        keyword(std::move(keyword_text)),
        location(std::move(location_text)),
        usage(std::move(usage_text)),
        county(std::move(county_text)) {}
  double frequency;
  std::string agency;
  std::string keyword;
  std::string location;
  std::string usage;
  std::string county;
};

// The key that passes the title page.
inline constexpr platform::KeyCode kAnyKey = ' ';

// Records n, n+1, ... frequencies from `first` in steps of `step`, agency "AGENCY n".
std::vector<Frequency> numbered_frequencies(int count, double first, double step,
                                            const std::string& keyword = "");
// Types each text into a field of a form and leaves it with Enter.
void fill_fields(ScenarioMachine& machine, std::initializer_list<std::string_view> texts);

class AppScenario : public ::testing::Test {
 protected:
  AppScenario();
  ~AppScenario() override;

  // The machine, made on first use with the given start time.
  ScenarioMachine& machine();
  void start_at(platform::LocalTime start);

  // Runs the program with the command line `args`; the result of the run.
  runtime::RunResult run(std::vector<std::string> args = {});
  // Runs `main_procedure` in place of the program's own, for a procedure that no key path
  // reaches in a given state.
  runtime::RunResult run_procedure(runtime::MainProcedure main_procedure);

  // The files before the run: created when missing, then the records added in this order.
  void add_frequencies(const std::vector<Frequency>& records);
  void add_keywords(const std::vector<std::string>& keywords);
  // The files after the run, read in record order (deleted slots left out).
  std::vector<Frequency> frequencies_on_disk();
  std::vector<std::string> keywords_on_disk();

  // A screen kept by look(), counted from 0; a failure when there is no such look.
  const platform::DisplayMemory& look(std::size_t index);
  const platform::DisplayMemory& last_look();
  static std::string text(const platform::DisplayMemory& screen, int row, int column, int length);
  static std::string row_text(const platform::DisplayMemory& screen, int row);
  static std::uint8_t attribute(const platform::DisplayMemory& screen, int row, int column);
  // The trimmed texts of `width` cells from `column` on the rows of a table (rows 6 to 20
  // unless given), up to the last row that shows anything.
  static std::vector<std::string> column_texts(const platform::DisplayMemory& screen, int column,
                                               int width, int first_row = 6, int rows = 15);
  // The table row (from 1) whose cell at `column` has the bar's colour `bar`, or 0.
  static int bar_row(const platform::DisplayMemory& screen, int column, std::uint8_t bar,
                     int first_row = 6, int rows = 15);
  // The printer's bytes.
  std::string printed();

  const std::filesystem::path& directory() const { return directory_.path(); }

 private:
  runtime::ScratchDirectory directory_;
  platform::LocalTime start_{1991, 10, 5, 6, 9, 0, 0, 0};
  std::unique_ptr<ScenarioMachine> machine_;
};

}  // namespace app_test
