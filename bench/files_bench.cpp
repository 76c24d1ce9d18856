// The files engine against SQLite 3, the yardstick: every benchmark runs beside the same work
// done by SQLite (a table with the same six columns, an index on the frequency, WAL journal)
// in the same run, and the end of the run prints the ratios.
//
//   add_durable     ADD with commit (fdatasync) against one INSERT per transaction with
//                   synchronous=FULL, and against this machine's floor: the same writes
//                   (slot, data header, key node, key header) plus two fdatasyncs
//   add_no_commit   ADD with commits switched off against synchronous=OFF
//   build           BUILD against CREATE INDEX (and BUILD with the sort spilled to the work file)
//   scan            SET, then NEXT through the whole file in key order, per record, against
//                   SELECT ... ORDER BY frequency
//   lookup          GET by key against a point SELECT
//
// Run: build-bench/bench/files_bench [--benchmark_filter=...]; the data lives in a temporary
// folder under FREQLIST_BENCH_DIR (default /tmp) and is removed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/packed_decimal.h"
#include "platform/dos_file.h"
#include "platform/headless_machine.h"
#include "runtime/error_state.h"

namespace {

namespace fs = std::filesystem;

constexpr files::FieldDeclaration kFreqsFields[] = {
    {files::FieldType::kPackedDecimal, "FRE:FREQUENCY", 0, 5, 5, 4},
    {files::FieldType::kString, "FRE:AGENCY", 5, 30},
    {files::FieldType::kString, "FRE:LOCATION", 35, 15},
    {files::FieldType::kString, "FRE:COUNTY", 50, 15},
    {files::FieldType::kString, "FRE:USAGE", 65, 15},
    {files::FieldType::kString, "FRE:KEYWORD", 80, 10},
};
constexpr std::uint16_t kFirstField[] = {1};
constexpr files::KeyDeclaration kFreqKey[] = {{"FRE:FREQ_KEY", 0x30, kFirstField}};
constexpr files::FileDeclaration kFreqs = {"FREQS.DAT", "RECORD",     "FRE",   0x00A0,
                                           90,          kFreqsFields, kFreqKey};
constexpr files::PackedDecimalFormat kFrequencyFormat{5, 4};

// Distinct random frequencies 25.0000 to 999.9999, the same for every run.
std::vector<double> frequencies(std::size_t count) {
  std::mt19937_64 random(count);
  std::vector<double> values(count);
  for (auto& value : values) value = 25.0 + static_cast<double>(random() % 9750000) / 10000.0;
  return values;
}

std::string text_of(const char* prefix, std::size_t i) {
  return prefix + std::to_string(i);
}

fs::path scratch_root() {
  static const fs::path root = [] {
    const char* base = std::getenv("FREQLIST_BENCH_DIR");
    fs::path path = fs::path(base ? base : "/tmp") / ("freqlist_bench_" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return root;
}

// A fresh folder, made the current directory (the files engine names files from it).
fs::path fresh_folder(const std::string& name) {
  const fs::path path = scratch_root() / name;
  fs::remove_all(path);
  fs::create_directories(path);
  fs::current_path(path);
  return path;
}

// --- the files engine ---

void fill_record(files::File& file, double frequency, std::size_t i) {
  auto record = file.record();
  std::fill(record.begin(), record.end(), ' ');
  files::encode_packed_decimal(frequency, kFrequencyFormat, file.record_bytes().first(5));
  const std::string agency = text_of("AGENCY ", i), usage = text_of("USE ", i % 97);
  std::copy(agency.begin(), agency.end(), record.begin() + 5);
  std::copy(usage.begin(), usage.end(), record.begin() + 65);
}

struct Engine {
  explicit Engine(const std::string& folder) : file(kFreqs) {
    fresh_folder(folder);
    files::create(file);
  }
  ~Engine() { files::close(file); }
  void add_all(const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      fill_record(file, values[i], i);
      files::add(file);
    }
  }
  files::Key key() { return {&file, 0}; }
  files::File file;
};

// --- SQLite ---

struct Database {
  Database(const std::string& folder, bool synchronous, bool with_index) {
    const fs::path path = fresh_folder(folder) / "freqs.db";
    sqlite3_open(path.c_str(), &db);
    exec("PRAGMA journal_mode=WAL");
    exec(synchronous ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    exec("PRAGMA cache_size=-65536");
    exec(
        "CREATE TABLE freqs(frequency REAL, agency TEXT, location TEXT, county TEXT, "
        "usage TEXT, keyword TEXT)");
    if (with_index) exec("CREATE INDEX freq_index ON freqs(frequency)");
  }
  ~Database() { sqlite3_close(db); }
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", error);
      std::abort();
    }
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
  }
  // Each INSERT is its own transaction unless `one_transaction`.
  void insert_all(const std::vector<double>& values, bool one_transaction = false) {
    if (one_transaction) exec("BEGIN");
    sqlite3_stmt* insert = prepare("INSERT INTO freqs VALUES(?, ?, '', '', ?, '')");
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string agency = text_of("AGENCY ", i), usage = text_of("USE ", i % 97);
      sqlite3_bind_double(insert, 1, values[i]);
      sqlite3_bind_text(insert, 2, agency.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, usage.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (one_transaction) exec("COMMIT");
  }
  // Reads every column of the current row, as NEXT fills the whole record buffer.
  static std::size_t read_row(sqlite3_stmt* statement) {
    std::size_t bytes = 0;
    benchmark::DoNotOptimize(sqlite3_column_double(statement, 0));
    for (int column = 1; column < 6; ++column) {
      benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    }
    return bytes;
  }
  sqlite3* db = nullptr;
};

// --- ADD ---

void add_engine(benchmark::State& state, bool commit) {
  const auto values = frequencies(static_cast<std::size_t>(state.range(0)));
  platform::set_dos_commit_enabled(commit);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Engine engine("add");
      state.ResumeTiming();
      engine.add_all(values);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  platform::set_dos_commit_enabled(true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void add_sqlite(benchmark::State& state, bool synchronous) {
  const auto values = frequencies(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Database db("add_sqlite", synchronous, true);
      state.ResumeTiming();
      db.insert_all(values);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of a durable ADD: the slot, the data header, one key node and the key header
// written, then both files committed.
void add_floor(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> slot(95, 'x'), header(85, 'h'), node(512, 'n'), key(35, 'k');
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = fresh_folder("floor");
    platform::DosFile data = platform::DosFile::create((folder / "FLOOR.DAT").string());
    platform::DosFile keys = platform::DosFile::create((folder / "FLOOR.K01").string());
    state.ResumeTiming();
    for (std::size_t i = 0; i < count; ++i) {
      data.write_at(272 + i * slot.size(), slot);
      data.write_at(0, header);
      keys.write_at(512 * (1 + i / 40), node);
      keys.write_at(0, key);
      data.commit();
      keys.commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- BUILD ---

// A data file of `count` records and a table of the same rows without an index, made once.
files::File& build_data(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Engine>> made;
  auto& engine = made[count];
  if (!engine) {
    platform::set_dos_commit_enabled(false);
    engine = std::make_unique<Engine>("build_" + std::to_string(count));
    engine->add_all(frequencies(count));
    platform::set_dos_commit_enabled(true);
  }
  return engine->file;
}

void build_engine(benchmark::State& state, std::size_t memory) {
  files::File& file = build_data(static_cast<std::size_t>(state.range(0)));
  files::set_build_memory_budget(memory);
  for (auto _ : state) files::build(file);
  files::set_build_memory_budget(std::size_t{64} << 20);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void build_sqlite(benchmark::State& state) {
  Database db("build_sqlite_" + std::to_string(state.range(0)), true, false);
  db.insert_all(frequencies(static_cast<std::size_t>(state.range(0))), true);
  for (auto _ : state) {
    db.exec("CREATE INDEX freq_index ON freqs(frequency)");
    state.PauseTiming();
    db.exec("DROP INDEX freq_index");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- scan and lookup over a file made once per size ---

struct Dataset {
  explicit Dataset(std::size_t count)
      : values(frequencies(count)),
        engine("data_" + std::to_string(count)),
        db("data_sqlite_" + std::to_string(count), false, true) {
    platform::set_dos_commit_enabled(false);
    engine.add_all(values);
    platform::set_dos_commit_enabled(true);
    files::cache(engine.key(), 0.25);  // as the application does at start
    db.insert_all(values, true);
  }
  std::vector<double> values;
  Engine engine;
  Database db;
};

Dataset& dataset(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Dataset>> made;
  auto& data = made[count];
  if (!data) data = std::make_unique<Dataset>(count);
  return *data;
}

void scan_engine(benchmark::State& state) {
  Dataset& data = dataset(static_cast<std::size_t>(state.range(0)));
  files::File& file = data.engine.file;
  for (auto _ : state) {
    files::set(data.engine.key());
    std::size_t read = 0;
    for (files::next(file); runtime::error_code() == 0; files::next(file)) {
      benchmark::DoNotOptimize(file.record_bytes().data());
      ++read;
      if (files::eof(file)) break;
    }
    if (read != data.values.size()) state.SkipWithError("scan missed records");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void scan_sqlite(benchmark::State& state) {
  Dataset& data = dataset(static_cast<std::size_t>(state.range(0)));
  sqlite3_stmt* select = data.db.prepare(
      "SELECT frequency, agency, location, county, usage, keyword FROM freqs ORDER BY frequency");
  for (auto _ : state) {
    std::size_t read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      Database::read_row(select);
      ++read;
    }
    sqlite3_reset(select);
    if (read != data.values.size()) state.SkipWithError("scan missed rows");
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void lookup_engine(benchmark::State& state) {
  Dataset& data = dataset(static_cast<std::size_t>(state.range(0)));
  files::File& file = data.engine.file;
  std::mt19937 random(1);
  for (auto _ : state) {
    const double value = data.values[random() % data.values.size()];
    files::encode_packed_decimal(value, kFrequencyFormat, file.record_bytes().first(5));
    files::get(file, data.engine.key());
    if (runtime::error_code() != 0) state.SkipWithError("lookup missed");
  }
  state.SetItemsProcessed(state.iterations());
}

void lookup_sqlite(benchmark::State& state) {
  Dataset& data = dataset(static_cast<std::size_t>(state.range(0)));
  sqlite3_stmt* select = data.db.prepare(
      "SELECT frequency, agency, location, county, usage, keyword FROM freqs "
      "WHERE frequency = ? LIMIT 1");
  std::mt19937 random(1);
  for (auto _ : state) {
    sqlite3_bind_double(select, 1, data.values[random() % data.values.size()]);
    if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("lookup missed");
    Database::read_row(select);
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations());
}

// Prints, after the usual table, the time per item of each freqlist benchmark against its
// yardsticks of the same name and size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto items = run.counters.find("items_per_second");
      if (items == run.counters.end()) continue;
      per_item_[run.run_name.function_name + "/" + run.run_name.args] = 1.0 / items->second.value;
    }
  }
  // Names are family/implementation/size; "freqlist..." implementations are compared with
  // "sqlite" and "floor" of the same family and size.
  void Finalize() override {
    std::printf("\n%-40s %13s %10s %8s\n", "benchmark", "per item", "yardstick", "ratio");
    for (const auto& [name, seconds] : per_item_) {
      const auto first = name.find('/'), last = name.rfind('/');
      if (first == last || name.compare(first + 1, 8, "freqlist") != 0) continue;
      const std::string family = name.substr(0, first), size = name.substr(last);
      for (const char* other : {"sqlite", "floor"}) {
        const auto yardstick = per_item_.find(family + "/" + other + size);
        if (yardstick == per_item_.end()) continue;
        std::printf("%-40s %10.3f us %10s %7.2fx\n", name.c_str(), seconds * 1e6, other,
                    yardstick->second / seconds);
      }
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> per_item_;
};

void register_benchmarks() {
  using benchmark::RegisterBenchmark;
  for (const long count : {10000L, 100000L}) {
    RegisterBenchmark("add_durable/freqlist", add_engine, true)
        ->Arg(count)
        ->Iterations(1)
        ->UseRealTime();
    RegisterBenchmark("add_durable/sqlite", add_sqlite, true)
        ->Arg(count)
        ->Iterations(1)
        ->UseRealTime();
    RegisterBenchmark("add_durable/floor", add_floor)->Arg(count)->Iterations(1)->UseRealTime();
  }
  for (const long count : {10000L, 100000L}) {
    RegisterBenchmark("add_no_commit/freqlist", add_engine, false)
        ->Arg(count)
        ->Iterations(3)
        ->UseRealTime();
    RegisterBenchmark("add_no_commit/sqlite", add_sqlite, false)
        ->Arg(count)
        ->Iterations(3)
        ->UseRealTime();
  }
  for (const long count : {100000L, 1000000L}) {
    RegisterBenchmark("build/freqlist", build_engine, std::size_t{64} << 20)
        ->Arg(count)
        ->Iterations(3)
        ->UseRealTime();
    RegisterBenchmark("build/freqlist_spilled", build_engine, std::size_t{1} << 20)
        ->Arg(count)
        ->Iterations(3)
        ->UseRealTime();
    RegisterBenchmark("build/sqlite", build_sqlite)->Arg(count)->Iterations(3)->UseRealTime();
  }
  for (const long count : {10000L, 100000L, 1000000L}) {
    RegisterBenchmark("scan/freqlist", scan_engine)->Arg(count)->UseRealTime();
    RegisterBenchmark("scan/sqlite", scan_sqlite)->Arg(count)->UseRealTime();
    RegisterBenchmark("lookup/freqlist", lookup_engine)->Arg(count)->UseRealTime();
    RegisterBenchmark("lookup/sqlite", lookup_sqlite)->Arg(count)->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::HeadlessMachine machine;
  platform::install_machine(&machine);
  const fs::path start = fs::current_path();
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  files::close_all();
  fs::current_path(start);
  fs::remove_all(scratch_root());
  return 0;
}
