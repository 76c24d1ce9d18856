/*
 * Drives the files engine through its public calls on a two-field file, FREQS, and checks the
 * outcome from two sides: the error code, position, EOF and BOF that the calls report, and the raw
 * bytes left on disk. Tests normally build a file with `create_with`, choose a sequence with SET,
 * then step with `next`, `previous` or `skip`; a field read after a step shows the record buffer
 * just loaded. Damage tests close the file, patch its bytes and open it again. Errors arrive
 * either as a code the program can go on from or as a fatal report, which `fatal_of` turns into a
 * value. Hooks and handlers are process-wide, so they must be taken back before the next test.
 */
#include "files/file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "files/data_file_format.h"
#include "files/file_test_support.h"
#include "files/key_build.h"
#include "files/record_field.h"
#include "platform/critical_error.h"
#include "platform/dos_file.h"

namespace files {
namespace {

using testing::Fatal;

// A small file in the shape of the application's frequency list: a packed-decimal frequency
// (the key) and a name.
constexpr std::array<FieldDeclaration, 2> kFields{{
    {FieldType::kPackedDecimal, "TST:FREQUENCY", 0, 5, 5, 4},
    {FieldType::kString, "TST:NAME", 5, 10},
}};
// Field numbers count from 1, as in the `DecimalField` and `TextField` built in `SetUp`, so the
// key consists of the frequency alone.
constexpr std::array<std::uint16_t, 1> kKeyFields{1};
constexpr std::array<KeyDeclaration, 1> kKeys{{{"TST:FREQ_KEY", 0x30, kKeyFields}}};
constexpr FileDeclaration kDeclaration{"FREQS", "RECORD", "TST", 0x00A0, 15, kFields, kKeys};
// Where slot 1 begins: 85 + 54 + 19 + 6 = 164. A file just created is exactly this long.
constexpr std::size_t kDataOffset = 85 + 2 * 27 + 19 + 6;  // 164
// The 15 record bytes follow a 5-byte prefix: a status byte, then a four-byte link used by the
// free chain. Position p starts at 164 + (p - 1) * 20, so slot 2 starts at 184 and its link at
// 185.
constexpr std::size_t kSlotLength = 20;

class FileTest : public testing::FilesTest {
 protected:
  // The base class goes first, so that the fresh directory and the headless machine are in place
  // before the engine is used. The fields are bound to `*file_` and therefore come after it.
  void SetUp() override {
    FilesTest::SetUp();
    file_ = std::make_unique<File>(kDeclaration);
    frequency_ = std::make_unique<DecimalField>(*file_, 1);
    name_ = std::make_unique<TextField>(*file_, 2);
  }
  // The base class closes what is still open while `file_` exists, since the fixture's members are
  // destroyed only after this. The two wait hooks would otherwise stay set for later tests in the
  // same process.
  void TearDown() override {
    FilesTest::TearDown();
    set_open_wait_pause(nullptr);
    set_open_wait_break_check(nullptr);
  }

  // A failed ASSERT here returns from this helper only; the calling test still goes on.
  void create_file() {
    create(*file_);
    ASSERT_EQ(runtime::error_code(), 0);
  }
  // Adds a record; returns its position.
  RecordPosition add_record(double frequency, std::string_view name = "") {
    clear(*file_);
    frequency_->set(frequency);
    name_->assign(name);
    add(*file_);
    EXPECT_EQ(runtime::error_code(), 0);
    // The slot the record went into, which lets a test tell a reused slot from one appended at the
    // end.
    return pointer(*file_);
  }
  // Creates the file with these frequencies, in this order.
  void create_with(std::initializer_list<double> frequencies) {
    // The file starts empty, so the n-th frequency gets position n. Tests rely on this when they
    // name records by position.
    create_file();
    for (double f : frequencies) add_record(f);
  }
  Key key() { return {file_.get(), 0}; }
  // Reads through a separate stream, so it shows what has reached the disk even while the engine
  // has the file open.
  std::vector<std::uint8_t> data_bytes() { return bytes_of(full("FREQS.DAT")); }
  DataFileHeader header() {
    const std::vector<std::uint8_t> bytes = data_bytes();
    // The span has a fixed length and does not check the vector, so the file must hold at least
    // `kHeaderSize` bytes.
    return DataFileHeader::decode(
        std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize));
  }
  std::uint8_t status_of(RecordPosition position) {
    return data_bytes().at(kDataOffset + (position - 1) * kSlotLength);
  }
  // Reads with `step` until it fails; the frequencies read.
  std::vector<double> walk(void (*step)(File&)) {
    // The caller must have done a SET. The loop ends on an error code, not on EOF, because EOF is
    // already true once the last record has been read and that record still belongs in the result.
    // The failing step adds nothing, and its error code remains set afterwards.
    std::vector<double> read;
    for (step(*file_); runtime::error_code() == 0; step(*file_))
      read.push_back(frequency_->value());
    return read;
  }
  double read_with(void (*step)(File&)) {
    step(*file_);
    EXPECT_EQ(runtime::error_code(), 0);
    return frequency_->value();
  }

  // Declared before the fields bound to it, so it is destroyed after them.
  std::unique_ptr<File> file_;
  std::unique_ptr<DecimalField> frequency_;
  std::unique_ptr<TextField> name_;
};

// --- Create, open, close ------------------------------------------------------------------

TEST_F(FileTest, CreateWritesAnEmptyFileAndKeyAndOpensThem) {
  // Nothing exists yet: error 2, and the `File` stays closed and can still be used for the create.
  open(*file_);
  EXPECT_EQ(runtime::error_code(), 2);
  EXPECT_FALSE(file_->is_open());
  create_file();
  EXPECT_TRUE(file_->is_open());
  EXPECT_EQ(file_->full_name(), full("FREQS.DAT"));
  EXPECT_EQ(data_bytes().size(), kDataOffset);
  // The key file has this size even without a single entry.
  EXPECT_EQ(bytes_of(full("FREQS.K01")).size(), 1024u);
  EXPECT_EQ(records(*file_), 0u);
  EXPECT_TRUE(eof(*file_));
  EXPECT_TRUE(bof(*file_));
  set(key());
  next(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
  EXPECT_TRUE(eof(*file_));
}

TEST_F(FileTest, OpenListsTheFileAndItsKeyAndCloseAllEmptiesTheList) {
  create_file();
  std::vector<std::string> listed;
  for_each_open_file([&](const OpenFileEntry& entry) {
    listed.push_back(std::string(open_file_kind_text(entry.kind)) + " " + entry.full_name + " " +
                     std::string(open_file_state_letters(entry).data(), 3));
  });
  // The path is followed by a separating blank and three state letters: "O" and two blanks for the
  // data file, three blanks for the key.
  EXPECT_EQ(listed, (std::vector<std::string>{"FILE " + full("FREQS.DAT") + " O  ",
                                              "KEY " + full("FREQS.K01") + "    "}));
  // Opening the same `File` twice gives 51, whereas a second `File` on the same name gives 5, so
  // the two cases can be told apart.
  open(*file_);
  EXPECT_EQ(runtime::error_code(), 51);
  File twin(kDeclaration);  // another declaration of the same file: refused by the lock
  open(twin);
  EXPECT_EQ(runtime::error_code(), 5);
  close_all();
  EXPECT_TRUE(open_file_list_empty());
  EXPECT_FALSE(file_->is_open());
  close(*file_);
  EXPECT_EQ(runtime::error_code(), 37);
}

TEST_F(FileTest, FullNameKeepsTheCaseAndBlanksOfTheCurrentDirectory) {
  const std::filesystem::path odd = directory_ / "Radio Logs" / "county scan";
  std::filesystem::create_directories(odd);
  // `file_` was constructed while another directory was current. The full name expected below
  // therefore has to be worked out at create time, not at construction.
  std::filesystem::current_path(odd);
  create_file();
  EXPECT_EQ(file_->full_name(), (odd / "FREQS.DAT").string());
  EXPECT_TRUE(std::filesystem::exists(odd / "FREQS.K01"));
}

TEST_F(FileTest, ARemovedCurrentDirectoryFindsAndCreatesNothingElsewhere) {
  const std::filesystem::path gone = directory_ / "gone";
  std::filesystem::create_directories(gone);
  std::filesystem::current_path(gone);
  // The process now stands in a directory that no longer exists. Both calls must report error 2
  // instead of falling back to some other directory.
  std::filesystem::remove(gone);
  open(*file_);
  EXPECT_EQ(runtime::error_code(), 2);
  create(*file_);
  EXPECT_EQ(runtime::error_code(), 2);
  EXPECT_FALSE(file_->is_open());
  std::filesystem::current_path(directory_);
}

TEST_F(FileTest, OpenReportsMissingAndDamagedKeyFilesAndLeavesTheFileClosed) {
  create_with({146.52});
  close(*file_);
  struct Case {
    std::string name;
    std::function<void()> damage;
    runtime::ErrorCode expected;
  } cases[] = {
      {"missing key file", [&] { std::filesystem::remove(full("FREQS.K01")); }, 46},
      {"short key header", [&] { write_bytes(full("FREQS.K01"), std::vector<std::uint8_t>(34)); },
       38},
      {"entry size 10",
       [&] {
         auto bytes = bytes_of(full("FREQS.K01"));
         bytes.at(31) = 10;
         write_bytes(full("FREQS.K01"), bytes);
       },
       38},
  };
  const auto intact = bytes_of(full("FREQS.K01"));
  // Each round starts from the intact key file, which also brings it back after the case that
  // removes it. The data file is in order throughout, yet it must not stay open or listed when its
  // key is refused.
  for (const Case& c : cases) {
    write_bytes(full("FREQS.K01"), intact);
    c.damage();
    open(*file_);
    EXPECT_EQ(runtime::error_code(), c.expected) << c.name;
    EXPECT_FALSE(file_->is_open()) << c.name;
    EXPECT_TRUE(open_file_list_empty()) << c.name;
  }
}

// The file has one slot, so a deleted count of 2 or a position of 9 is out of range, and 84 bytes
// is one short of the 85-byte header. The foreign attribute bit gives an ordinary error code; the
// other cases end the run with a report that names the file.
TEST_F(FileTest, HeaderChecksAtOpen) {
  create_with({146.52});
  close(*file_);
  const auto intact = data_bytes();
  struct Case {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool fatal;
    runtime::ErrorCode expected;
  } cases[] = {
      {"foreign attribute bit 4", [](auto& b) { b[2] |= 0x10; }, false, 27},
      {"other signature", [](auto& b) { b[0] = 'X'; }, true, 36},
      {"short header", [](auto& b) { b.resize(84); }, true, 36},
      {"scrambled records", [](auto& b) { b[2] |= 0x04; }, true, 47},
      {"no reclaim bit", [](auto& b) { b[2] &= ~0x20; }, true, 47},
      {"record length 105", [](auto& b) { b[19] = 105; }, true, 47},
      {"two keys", [](auto& b) { b[4] = 2; }, true, 47},
      {"more deleted than slots", [](auto& b) { b[9] = 2; }, true, 36},
      {"last live beyond the slots", [](auto& b) { b[25] = 9; }, true, 36},
      {"free chain head beyond the slots", [](auto& b) { b[33] = 9; }, true, 36},
  };
  for (const Case& c : cases) {
    auto bytes = intact;
    c.damage(bytes);
    write_bytes(full("FREQS.DAT"), bytes);
    // When no fatal report is raised, `fatal_of` returns a default value with code 0, which is why
    // the non-fatal case takes its code from `error_code()` instead.
    const Fatal fatal = fatal_of([&] { open(*file_); });
    EXPECT_EQ(fatal.raised, c.fatal) << c.name;
    EXPECT_EQ(c.fatal ? fatal.code : runtime::error_code(), c.expected) << c.name;
    if (c.fatal) {
      EXPECT_NE(fatal.report.find(full("FREQS.DAT")), std::string::npos) << c.name;
    }
    EXPECT_FALSE(file_->is_open()) << c.name;
    EXPECT_TRUE(open_file_list_empty()) << c.name;
    // Compared with the damaged image, not the intact one: a refusal must neither repair nor stamp
    // the file.
    EXPECT_EQ(data_bytes(), bytes) << c.name << ": a refused file is left as it was";
  }
}

TEST_F(FileTest, OpenWaitsWhileAnotherProgramHoldsTheFileLocked) {
  create_with({146.52});
  close(*file_);
  auto bytes = data_bytes();
  bytes[2] |= 0x01;         // locked
  put_dword(bytes, 71, 7);  // and in a transaction
  write_bytes(full("FREQS.DAT"), bytes);
  static int rounds;
  static int break_checks;
  static std::string path;
  // The lambdas below capture nothing, so they reach the test through statics. These keep their
  // values if the test runs again in the same process, hence the reset.
  rounds = break_checks = 0;
  path = full("FREQS.DAT");
  set_open_wait_break_check([] { ++break_checks; });
  set_open_wait_pause([] {
    // Plays the other program: rounds 1 and 2 leave the lock, round 3 clears the lock bit and the
    // transaction number, and the next look at the header succeeds. That makes three pauses, with
    // one break check for each.
    if (++rounds < 3) return;
    auto unlocked = bytes_of(path);
    unlocked[2] &= ~0x01;
    put_dword(unlocked, 71, 0);
    write_bytes(path, unlocked);
  });
  open(*file_);
  EXPECT_EQ(runtime::error_code(), 0);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(break_checks, 3);
  EXPECT_EQ(records(*file_), 1u);
}

TEST_F(FileTest, ASecondProcessIsRefusedWhileTheFileIsOpen) {
  create_file();
  const pid_t child = fork();
  if (child == 0) {
    File other(kDeclaration);
    open(other);
    // Leaves the child at once, without destructors, test teardown or exit handlers, so it cannot
    // disturb the directory the parent still uses. The error code travels as the exit status,
    // which carries only 8 bits; 5 fits.
    _exit(runtime::error_code());
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);  // ACCESS DENIED: a sharing violation
}

// Marks a file immutable (root ignores plain permissions) or read-only for its owner.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // As permission bits do not stop root, the immutable attribute is tried instead. This can
    // fail, for instance on a file system without it, and `works()` then returns false.
    if (::geteuid() == 0) {
      immutable_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    }
  }
  ~ReadOnlyFile() {
    // The attribute has to go first: while a file is immutable its permissions cannot be changed,
    // nor can the teardown delete it.
    if (immutable_) (void)std::system(("chattr -i '" + path_ + "'").c_str());
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  bool works() const { return ::geteuid() != 0 || immutable_; }

 private:
  std::string path_;
  bool immutable_ = false;
};

TEST_F(FileTest, AReadOnlyFileOpensForReadingWith67AndRefusesChanges) {
  create_with({146.52, 145.0});
  close(*file_);
  const auto before = data_bytes();
  {
    // The inner block ends the read-only state before the teardown removes the directory; the
    // destructors also run when the test is skipped.
    ReadOnlyFile data(full("FREQS.DAT"));
    ReadOnlyFile key_file(full("FREQS.K01"));
    if (!data.works()) GTEST_SKIP() << "cannot make a file read-only here";
    open(*file_);
    // Code 67 accompanies an open that succeeded, so a caller must not take every nonzero code for
    // a closed file.
    EXPECT_EQ(runtime::error_code(), 67);
    EXPECT_TRUE(file_->read_only());
    set(key());
    EXPECT_EQ(walk(next), (std::vector<double>{145.0, 146.52}));
    frequency_->set(150.0);
    add(*file_);
    EXPECT_EQ(runtime::error_code(), 5);
    get(*file_, 1);
    remove(*file_);
    EXPECT_EQ(runtime::error_code(), 5);
    close(*file_);
  }
  // Taken after the close, so this also shows that closing a read-only file writes nothing.
  EXPECT_EQ(data_bytes(), before);
}

// --- Slots, free chain, header ------------------------------------------------------------

TEST_F(FileTest, AddWritesSlotAndHeader) {
  create_file();
  name_->assign("CITY");
  add_record(460.375, "CITY");
  const auto bytes = data_bytes();
  ASSERT_EQ(bytes.size(), kDataOffset + kSlotLength);
  EXPECT_EQ(dword_at(bytes, 5), 1u);   // slot count
  EXPECT_EQ(dword_at(bytes, 25), 1u);  // last live
  EXPECT_EQ(dword_at(bytes, 29), 1u);  // first live
  const std::vector<std::uint8_t> slot(bytes.begin() + kDataOffset, bytes.end());
  // Status 0x01, a zero link, then the frequency with two digits per byte: 00 04 60 37 50 reads
  // 000460.3750 with its four decimals. The name is filled up to 10 characters with blanks.
  EXPECT_EQ(slot,
            (std::vector<std::uint8_t>{0x01, 0,   0,   0,   0,   0x00, 0x04, 0x60, 0x37, 0x50,
                                       'C',  'I', 'T', 'Y', ' ', ' ',  ' ',  ' ',  ' ',  ' '}));
}

TEST_F(FileTest, DeletingTheOnlyRecordAndAddingAgainReusesItsSlot) {
  create_with({146.52});
  get(*file_, 1);
  remove(*file_);
  EXPECT_EQ(runtime::error_code(), 0);
  // The slot stays in the file and in the slot count; only the deleted count rises, so the live
  // records are 1 - 1 = 0. With no live record left, first and last live both become 0.
  DataFileHeader h = header();
  EXPECT_EQ(h.slot_count, 1u);
  EXPECT_EQ(h.deleted_count, 1u);
  EXPECT_EQ(h.free_head, 1u);
  EXPECT_EQ(h.first_live, 0u);
  EXPECT_EQ(h.last_live, 0u);
  // Deleting adds 0x10 to the status and keeps the bits already there: 0x01 becomes 0x11.
  EXPECT_EQ(status_of(1), 0x11);
  EXPECT_EQ(records(*file_), 0u);
  EXPECT_EQ(add_record(147.0), 1u);
  h = header();
  EXPECT_EQ(h.deleted_count, 0u);
  EXPECT_EQ(h.free_head, 0u);
  EXPECT_EQ(data_bytes().size(), kDataOffset + kSlotLength);
}

TEST_F(FileTest, TheFreeChainGivesBackTheMostRecentlyDeletedSlotFirst) {
  create_with({1, 2, 3, 4, 5, 6, 7, 8});
  // Each deleted slot links to the previous head, so the chain ends up as 7, 2, 5, 0. Adds take
  // slots from the head in that order, and once the chain is empty the next record goes to slot 9,
  // after the eight existing ones.
  for (RecordPosition position : {5u, 2u, 7u}) {
    get(*file_, position);
    remove(*file_);
  }
  const auto bytes = data_bytes();
  EXPECT_EQ(dword_at(bytes, 33), 7u);
  EXPECT_EQ(dword_at(bytes, kDataOffset + 6 * kSlotLength + 1), 2u);
  EXPECT_EQ(dword_at(bytes, kDataOffset + 1 * kSlotLength + 1), 5u);
  EXPECT_EQ(dword_at(bytes, kDataOffset + 4 * kSlotLength + 1), 0u);
  EXPECT_EQ(add_record(10), 7u);
  EXPECT_EQ(add_record(11), 2u);
  EXPECT_EQ(add_record(12), 5u);
  EXPECT_EQ(add_record(13), 9u);
}

TEST_F(FileTest, DeletingTheLastLiveRecordStepsDownPastDeletedSlots) {
  create_with({1, 2, 3, 4, 5});
  // Deleting 3 and 4 leaves the last live record at 5. Deleting 5 then has to pass over both and
  // arrive at 2, and deleting 1 moves the first live record up to 2 as well.
  for (RecordPosition position : {3u, 4u, 5u, 1u}) {
    get(*file_, position);
    remove(*file_);
  }
  EXPECT_EQ(header().last_live, 2u);
  EXPECT_EQ(header().first_live, 2u);
}

TEST_F(FileTest, StatusBytesOfAddedChangedAndDeletedSlots) {
  create_with({1, 2});
  get(*file_, 1);
  name_->assign("CHANGED");
  put(*file_);
  // A change adds 0x04 to the status (0x01 to 0x05), and the delete below adds 0x10 on top, giving
  // 0x15.
  EXPECT_EQ(status_of(1), 0x05);
  remove(*file_);
  EXPECT_EQ(status_of(1), 0x15);
  set(*file_);
  EXPECT_EQ(walk(next), (std::vector<double>{2}));
}

TEST_F(FileTest, TwoChangesWithinOneHundredthGetDifferentStamps) {
  create_file();  // the clock stands still between the changes
  const std::uint32_t created = header().change_time;
  EXPECT_EQ(created, standard_time(9, 0, 0, 0));
  add_record(2);
  // With the clock still at 9:00:00.00 the stamp is raised by one hundredth, so a changed file
  // never shows the same stamp as before this add.
  EXPECT_EQ(header().change_time, created + 1);
  EXPECT_EQ(header().change_date, standard_date(1991, 10, 5));
}

// --- Walking in key order -----------------------------------------------------------------

TEST_F(FileTest, NextUntilEofReadsEveryKeyedRecordOnceInOrder) {
  // The two records with frequency 0 get no key entry: the file counts seven records but the key
  // walk reads five. The equal 146.52 entries come in position order, 4 before 6.
  create_with({147.0, 0, 145.0, 146.52, -3, 146.52, 0});
  EXPECT_EQ(records(*file_), 7u);
  set(key());
  std::vector<std::pair<double, RecordPosition>> read;
  for (;;) {
    next(*file_);
    ASSERT_EQ(runtime::error_code(), 0);
    read.emplace_back(frequency_->value(), pointer(*file_));
    // EOF turns true with the reading of the last record, so it is tested after the record has
    // been taken.
    if (eof(*file_)) break;
  }
  EXPECT_EQ(read, (std::vector<std::pair<double, RecordPosition>>{
                      {-3, 5}, {145.0, 3}, {146.52, 4}, {146.52, 6}, {147.0, 1}}));
  next(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
  EXPECT_EQ(pointer(*file_), 0u);
  // After running off the end, `previous` reads the last record again, not the one before it.
  EXPECT_EQ(read_with(previous), 147.0);
}

TEST_F(FileTest, SetByKeyValueStandsOnTheFirstEntryNotBelowIt) {
  create_with({145.0, 146.52, 147.0});
  struct Case {
    double value;
    double next;      // 0: error 33
    double previous;  // 0: error 33
  } cases[] = {
      {146.0, 146.52, 145.0},
      {146.52, 146.52, 146.52},
      {100.0, 145.0, 0},
      {200.0, 0, 147.0},
  };
  for (const Case& c : cases) {
    // Each direction needs a SET of its own, since the first step moves the sequence. For 146.0,
    // which no record holds, `next` gives the first entry above it and `previous` the last one
    // below; for the exact 146.52 both give that very entry.
    for (bool forward : {true, false}) {
      clear(*file_);
      frequency_->set(c.value);
      set(key(), key());
      if (forward)
        next(*file_);
      else
        previous(*file_);
      const double expected = forward ? c.next : c.previous;
      if (expected == 0) {
        EXPECT_EQ(runtime::error_code(), 33) << c.value << forward;
        EXPECT_TRUE(forward ? eof(*file_) : bof(*file_)) << c.value;
      } else {
        EXPECT_EQ(runtime::error_code(), 0) << c.value << forward;
        EXPECT_EQ(frequency_->value(), expected) << c.value << forward;
      }
    }
  }
}

TEST_F(FileTest, SetByKeyValueAndPositionReadsThatVeryRecord) {
  create_with({146.52, 146.52, 146.52});
  for (RecordPosition position : {1u, 2u, 3u}) {
    get(*file_, position);
    set(key(), key(), position);
    // The three key values are equal, so only the position given to SET can tell the records
    // apart. The first step in either direction reads the named record itself rather than its
    // neighbour.
    next(*file_);
    EXPECT_EQ(pointer(*file_), position);
    set(key(), key(), position);
    previous(*file_);
    EXPECT_EQ(pointer(*file_), position);
  }
}

TEST_F(FileTest, SkipBackOneRereadsTheRecordJustRead) {
  create_with({145.0, 146.52, 147.0});
  set(key());
  EXPECT_EQ(read_with(next), 145.0);
  skip(*file_, -1);
  EXPECT_TRUE(bof(*file_));
  EXPECT_EQ(read_with(next), 145.0);
  EXPECT_EQ(read_with(next), 146.52);
  skip(*file_, -1);
  EXPECT_EQ(read_with(next), 146.52);
  // Only 147.0 is left ahead, so a skip of 5 stops at the end with EOF set and raises nothing
  // until the next read.
  skip(*file_, 5);
  EXPECT_TRUE(eof(*file_));
  next(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
}

TEST_F(FileTest, GetByPositionZeroOrADeletedSlotFindsNothing) {
  create_with({145.0, 146.52});
  get(*file_, 2);
  remove(*file_);
  get(*file_, 1);
  // Position 0 is no slot, 2 is deleted and 3 lies beyond the two slots; all three give 35 and
  // leave no current record. The buffer still holds 145.0 from the read of record 1.
  for (RecordPosition position : {0u, 2u, 3u}) {
    get(*file_, position);
    EXPECT_EQ(runtime::error_code(), 35) << position;
    EXPECT_EQ(pointer(*file_), 0u);
    EXPECT_EQ(frequency_->value(), 145.0) << "the record buffer keeps its contents";
  }
}

TEST_F(FileTest, GetByKeyNeedsAnExactValue) {
  create_with({145.0, 146.52, 146.52});
  clear(*file_);
  frequency_->set(146.52);
  get(*file_, key());
  EXPECT_EQ(runtime::error_code(), 0);
  // Records 2 and 3 share this value; the lower position is found.
  EXPECT_EQ(pointer(*file_), 2u);
  EXPECT_EQ(pointer(key()), 2u);
  // No record holds 146.0, so the read fails, where a SET with the same value would settle on
  // 146.52.
  frequency_->set(146.0);
  get(*file_, key());
  EXPECT_EQ(runtime::error_code(), 35);
  get(key(), 3);
  EXPECT_EQ(pointer(*file_), 3u);
  get(key(), 4);
  EXPECT_EQ(runtime::error_code(), 35);
}

TEST_F(FileTest, DeleteOfTheRecordJustReadKeepsTheSequenceInPlace) {
  for (bool forward : {true, false}) {
    create_with({145.0, 146.52, 147.0});
    set(key());
    next(*file_);
    next(*file_);
    remove(*file_);
    EXPECT_EQ(pointer(*file_), 0u);
    // The place of the deleted 146.52 is kept as a gap between its neighbours: forward gives
    // 147.0, backward 145.0.
    EXPECT_EQ(read_with(forward ? next : previous), forward ? 147.0 : 145.0);
    close(*file_);
  }
}

TEST_F(FileTest, PutThatMovesTheKeyContinuesFromTheOldPlace) {
  create_with({145.0, 146.52, 147.0, 148.0});
  set(key());
  next(*file_);
  next(*file_);  // 146.52
  frequency_->set(150.0);
  put(*file_);
  EXPECT_EQ(runtime::error_code(), 0);
  // The walk goes on from where 146.52 stood, not from the new key value 150.0, which would have
  // passed over 147.0 and 148.0. The changed record therefore turns up a second time, at its new
  // place.
  EXPECT_EQ(read_with(next), 147.0);
  EXPECT_EQ(read_with(next), 148.0);
  EXPECT_EQ(read_with(next), 150.0);
  EXPECT_TRUE(eof(*file_));
}

TEST_F(FileTest, AddDuringAWalkIsFoundAgain) {
  create_with({145.0, 147.0});
  set(key());
  EXPECT_EQ(read_with(next), 145.0);
  // 146.0 lands ahead of the place at 145.0 and is read next; 144.0 lands behind it and is not
  // seen by this walk. Neither add moves the walk itself.
  add_record(146.0);
  add_record(144.0);
  EXPECT_EQ(read_with(next), 146.0);
  EXPECT_EQ(read_with(next), 147.0);
  EXPECT_TRUE(eof(*file_));
}

TEST_F(FileTest, OperationsWithoutARecordOrOnAClosedFile) {
  create_with({145.0});
  get(*file_, 2);
  // The read of position 2 failed and left no current record, so there is nothing to change or
  // delete.
  put(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
  remove(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
  next(*file_);  // no SET since OPEN
  EXPECT_EQ(runtime::error_code(), 33);
  close(*file_);
  for (void (*operation)(File&) : {next, previous, put, remove}) {
    operation(*file_);
    EXPECT_EQ(runtime::error_code(), 33);
  }
  EXPECT_TRUE(eof(*file_));
  EXPECT_TRUE(bof(*file_));
  EXPECT_EQ(pointer(*file_), 0u);
  EXPECT_EQ(records(*file_), 1u) << "RECORDCOUNT opens the file";
  EXPECT_TRUE(file_->is_open());
}

// --- Record order -------------------------------------------------------------------------

TEST_F(FileTest, RecordOrderPassesOverDeletedSlots) {
  create_with({5, 4, 3, 2, 1});
  for (RecordPosition position : {1u, 3u}) {
    get(*file_, position);
    remove(*file_);
  }
  set(*file_);
  // Live records remain at positions 2, 4 and 5, holding 4, 2 and 1.
  EXPECT_EQ(walk(next), (std::vector<double>{4, 2, 1}));
  EXPECT_TRUE(eof(*file_));
  set(*file_);
  EXPECT_EQ(walk(previous), (std::vector<double>{1, 2, 4}));
  set(*file_, 3);
  // The SET names the deleted slot 3, so the read moves on to slot 4.
  EXPECT_EQ(read_with(next), 2);
  set(*file_);
  skip(*file_, 2);
  // Fits a skip that counts slots, deleted ones included: it passes slots 1 and 2, then the read
  // passes slot 3 and takes slot 4. Skipping two live records would have led to the value 1.
  EXPECT_EQ(read_with(next), 2);
  skip(*file_, 10);
  EXPECT_TRUE(eof(*file_));
  next(*file_);
  EXPECT_EQ(runtime::error_code(), 33);
}

TEST_F(FileTest, DeletingTheLastSlotLeavesAKeyOrderWalkGoing) {
  create_with({145.0, 147.0, 146.0});  // slot 3 is the last slot, not the last in key order
  set(key());
  EXPECT_EQ(read_with(next), 145.0);
  EXPECT_EQ(read_with(next), 146.0);
  skip(*file_, -1);
  get(*file_, 3);
  remove(*file_);
  // The deleted record was in the last slot, but EOF must follow the key order, where 147.0 in
  // slot 2 is still to come.
  EXPECT_FALSE(eof(*file_));
  EXPECT_EQ(read_with(next), 147.0);
  EXPECT_TRUE(eof(*file_));
}

// --- Rebuild ------------------------------------------------------------------------------

TEST_F(FileTest, BuildMakesTheKeyFromTheRecords) {
  create_with({147.0, 0, 145.0, 146.52, 148.0});
  get(*file_, 5);
  remove(*file_);
  close(*file_);
  std::filesystem::remove(full("FREQS.K01"));
  open(*file_);
  EXPECT_EQ(runtime::error_code(), 46);
  EXPECT_FALSE(file_->is_open());
  // Works on the closed file that `open` has just refused and leaves it open. Only records 1, 3
  // and 4 get entries: record 2 has frequency 0 and record 5 is deleted.
  build(*file_);
  EXPECT_EQ(runtime::error_code(), 0);
  EXPECT_TRUE(file_->is_open());
  EXPECT_FALSE(std::filesystem::exists(full("FREQS.KTP")));
  set(key());
  EXPECT_EQ(walk(next), (std::vector<double>{145.0, 146.52, 147.0}));
}

TEST_F(FileTest, BuildBeyondItsMemorySpillsToAWorkFileAndRemovesIt) {
  create_file();
  // Added in falling order, 500 down to 201, so the build has to sort. The 300 key values of 5
  // bytes come to 1500 bytes, well over the budget of 512.
  for (int i = 0; i < 300; ++i) add_record(500.0 - i);
  set_build_memory_budget(512);
  build(*file_);
  // Put back before the checks, because a failing ASSERT would leave the test and keep the small
  // budget for later ones.
  set_build_memory_budget(kDefaultBuildMemory);
  EXPECT_EQ(runtime::error_code(), 0);
  EXPECT_FALSE(std::filesystem::exists(full("FREQS.KTP")));
  set(key());
  const std::vector<double> read = walk(next);
  ASSERT_EQ(read.size(), 300u);
  EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
}

TEST_F(FileTest, ALogFileBesideTheDataFileStopsCreateAndBuild) {
  create_file();
  // An empty file is enough: its presence alone stops both calls.
  write_bytes(full("FREQS.LOG"), {});
  const Fatal at_build = fatal_of([&] { build(*file_); });
  EXPECT_EQ(at_build.code, 59);
  EXPECT_NE(at_build.report.find(full("FREQS.LOG")), std::string::npos);
  EXPECT_EQ(fatal_of([&] { create(*file_); }).code, 59);
}

// --- Disk failures and the end of the run --------------------------------------------------

TEST_F(FileTest, AWriteThatFailsOnTheDiskGoesToTheCriticalErrorPrompt) {
  create_with({145.0});
  static platform::CriticalAnswer answer;
  platform::set_critical_error_handler([](const platform::CriticalError&) { return answer; });
  answer = platform::CriticalAnswer::kRetry;
  // The injected failure hits a single write, so the retry goes through and the record is added.
  // With `kFail` below, the same kind of failure ends the run with code 5.
  platform::inject_dos_write_failure(ENOSPC);
  add_record(146.0);
  EXPECT_EQ(records(*file_), 2u);
  answer = platform::CriticalAnswer::kFail;
  platform::inject_dos_write_failure(EIO);
  const Fatal fatal = fatal_of([&] { add_record(147.0); });
  // Taken back before the checks, since the teardown does not reset this handler.
  platform::set_critical_error_handler(nullptr);
  EXPECT_EQ(fatal.code, 5);
  EXPECT_NE(fatal.report.find(full("FREQS.DAT") + " :83\r\n"), std::string::npos) << fatal.report;
}

TEST_F(FileTest, CloseAllClosesDataFilesAndLetsOwnersCloseTheirEntries) {
  create_file();
  static int report_closed;
  report_closed = 0;
  add_open_file({.full_name = "PRN",
                 .handle = 999,
                 .kind = OpenFileKind::kReport,
                 .file = nullptr,
                 .close = [] { ++report_closed; }});
  // The entry has no `File`, so it can only be closed through its own callback, which must run
  // exactly once.
  close_all();
  EXPECT_EQ(report_closed, 1);
  EXPECT_FALSE(file_->is_open());
  EXPECT_TRUE(open_file_list_empty());
}

// --- Damaged files ------------------------------------------------------------------------

TEST_F(FileTest, ASlotCutShortStopsTheRunNamingTheFile) {
  create_with({145.0, 146.52});
  close(*file_);
  auto bytes = data_bytes();
  // Leaves 7 of the 20 bytes of slot 2. The header still counts two slots and the open does not
  // notice; record 1 reads normally, and the run stops only when the walk reaches the short slot.
  bytes.resize(kDataOffset + kSlotLength + 7);
  write_bytes(full("FREQS.DAT"), bytes);
  open(*file_);
  set(*file_);
  EXPECT_EQ(read_with(next), 145.0);
  const Fatal fatal = fatal_of([&] { next(*file_); });
  EXPECT_EQ(fatal.code, 36);
  EXPECT_NE(fatal.report.find(full("FREQS.DAT")), std::string::npos);
}

TEST_F(FileTest, ADeleteInAFileWhoseHeaderCountsEverySlotDeletedWritesNothing) {
  create_with({1, 2});
  close(*file_);
  auto bytes = data_bytes();
  // A deleted count equal to the slot count still passes the checks at open. Deleting one more
  // would make it 3 of 2, so the delete has to stop before it writes to the slot or the header.
  put_dword(bytes, 9, 2);   // deleted count = slot count
  put_dword(bytes, 25, 0);  // last and first live record 0, as for an empty file
  put_dword(bytes, 29, 0);
  write_bytes(full("FREQS.DAT"), bytes);
  open(*file_);
  ASSERT_EQ(runtime::error_code(), 0);
  get(*file_, 1);  // the slot itself is live
  ASSERT_EQ(runtime::error_code(), 0);
  const Fatal fatal = fatal_of([&] { remove(*file_); });
  EXPECT_EQ(fatal.code, 36);
  EXPECT_EQ(data_bytes(), bytes);
}

TEST_F(FileTest, AFreeChainThatLoopsEndsAtTheFirstLiveSlot) {
  create_with({1, 2, 3});
  get(*file_, 2);
  remove(*file_);
  close(*file_);
  auto bytes = data_bytes();
  put_dword(bytes, kDataOffset + kSlotLength + 1, 2);  // slot 2 links to itself
  write_bytes(full("FREQS.DAT"), bytes);
  open(*file_);
  // Taking slot 2 makes its link, again 2, the new head of the chain. The next add finds a live
  // slot there and appends slot 4 instead of overwriting the record just added.
  EXPECT_EQ(add_record(4), 2u);
  EXPECT_EQ(add_record(5), 4u) << "slot 2 is live now: the chain is not used";
  EXPECT_EQ(records(*file_), 4u);
}

}  // namespace
}  // namespace files
