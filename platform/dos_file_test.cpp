/*
 * Runs the file layer against real files in a scratch directory and checks the DOS error numbers
 * it leaves as well as its results. The last error, the injected write failure and the
 * critical-error handler are process-wide, so the fixture resets the last two after each test. The
 * sharing tests fork a child that opens the file for itself: a deny-write lock belongs to one open
 * file description, and a conflict needs a second one.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/critical_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own life of the scratch directory, so the same short file names can be used
// again from test to test.
class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's files.
    directory_ = fs::temp_directory_path() / ("dos_file_test_" + std::to_string(getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override {
    // A failure that no write used up would otherwise hit the first write of a later test. This
    // also runs when an ASSERT ends the test early.
    inject_dos_write_failure(0, 0);
    set_critical_error_handler(nullptr);
    fs::remove_all(directory_);
  }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  void write_file(const std::string& name, std::string_view bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are there for the next open.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  fs::path directory_;
};

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// A missing file and a missing directory both come back as ENOENT, hence 2 for both; only a plain
// file used as a directory gives ENOTDIR and 3.
TEST_F(DosFileTest, FailedOpensGiveDosErrorNumbers) {
  write_file("PLAIN", "x");
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {"MISSING.DAT", dos_error::kFileNotFound},
      {"NODIR/FREQS.DAT", dos_error::kFileNotFound},
      {"PLAIN/FREQS.DAT", dos_error::kPathNotFound},
      {".", dos_error::kAccessDenied},  // a directory is no file
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, so the number checked below must come from this open.
    set_last_dos_error(0);
    DosFile file = DosFile::open(path(c.name), DosAccess::kReadWrite, DosSharing::kDenyWrite);
    EXPECT_FALSE(file.is_open()) << c.name;
    EXPECT_EQ(last_dos_error(), c.error) << c.name;
  }
}

// Opening a FIFO read-only normally waits for a writer. The layer opens with O_NONBLOCK, gets a
// descriptor at once and then refuses it because it is not a regular file.
TEST_F(DosFileTest, AFifoWhereAFileShouldBeIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(path("FREQS.DAT").c_str(), 0666), 0);
  for (DosAccess access : {DosAccess::kReadWrite, DosAccess::kReadOnly}) {
    set_last_dos_error(0);
    EXPECT_FALSE(DosFile::open(path("FREQS.DAT"), access, DosSharing::kDenyWrite).is_open());
    EXPECT_EQ(last_dos_error(), dos_error::kAccessDenied);
  }
  // Here the open itself fails: a non-blocking write-only open of a FIFO that nobody reads is an
  // error. open_append has no regular-file check of its own.
  EXPECT_FALSE(DosFile::open_append(path("FREQS.DAT")).is_open()) << "no reader: no append";
}

TEST_F(DosFileTest, ReadsAtOffsetsAndStopsAtTheEnd) {
  write_file("DATA", "0123456789");
  DosFile file = DosFile::open(path("DATA"), DosAccess::kReadOnly, DosSharing::kDenyWrite);
  ASSERT_TRUE(file.is_open());
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(file.read_at(2, buffer), 4u);
  EXPECT_EQ(buffer, bytes_of("2345"));
  // Only offsets 8 and 9 exist, so two of the four bytes asked for are read; a short count at the
  // end is a success, not a failure.
  EXPECT_EQ(file.read_at(8, buffer), 2u);
  EXPECT_EQ(file.read_at(100, buffer), 0u);
  // An offset this large would not fit in off_t once the buffer length is added, so it is rejected
  // before any system call, unlike offset 100, which simply reads nothing.
  EXPECT_EQ(file.read_at(~std::uint64_t{0}, buffer), std::nullopt);
  EXPECT_EQ(file.size(), 10u);
}

TEST_F(DosFileTest, WritesToAClosedFileGiveInvalidHandle) {
  DosFile file = DosFile::create(path("NEW"));
  // close() sets the descriptor to -1 before closing it, which is how the later write and the
  // second close know the file is gone.
  ASSERT_TRUE(file.close());
  EXPECT_FALSE(file.write_at(0, bytes_of("x")));
  EXPECT_EQ(last_dos_error(), dos_error::kInvalidHandle);
  EXPECT_FALSE(file.close());
  EXPECT_EQ(last_dos_error(), dos_error::kInvalidHandle);
}

TEST_F(DosFileTest, CreateEmptiesAnExistingFile) {
  write_file("OLD", "old contents");
  DosFile file = DosFile::create(path("OLD"));
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(file.size(), 0u);
  // Writing past the end of the emptied file leaves a gap of three bytes, so the size becomes 3 +
  // 2 = 5.
  EXPECT_TRUE(file.write_at(3, bytes_of("ab")));
  EXPECT_EQ(file.size(), 5u);
  EXPECT_TRUE(file.commit());
}

TEST_F(DosFileTest, AppendGoesToTheEnd) {
  write_file("LOG", "one ");
  DosFile file = DosFile::open_append(path("LOG"));
  ASSERT_TRUE(file.append(bytes_of("two")));
  file.close();
  std::ifstream in(path("LOG"));
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "one two");
}

// The child process opens the file on its own and reports what it got through its exit
// status: 0 opened, else the DOS error * 100 + extended error (capped to fit).
int open_in_child(const std::string& name, DosAccess access, DosSharing sharing) {
  const pid_t child = fork();
  if (child == 0) {
    DosFile file = DosFile::open(name, access, sharing);
    // 1 stands for a sharing violation exactly (5 with extended 32) and 2 for other failures, so
    // an open refused for another reason matches neither expected value. _exit keeps the child
    // from running the test program's own cleanup.
    _exit(file.is_open() ? 0 : (last_dos_error() == 5 && extended_dos_error() == 32 ? 1 : 2));
  }
  int status = 0;
  // Waiting also makes sure the child's inherited copy of the parent's descriptor is gone; while
  // it was open, the parent's lock would outlast the parent's own close.
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A read/write open takes a write lock and a read-only open a read lock. Two read locks can
// coexist, so read-only against read-only opens; a kDenyNone open takes no lock and therefore
// never meets one.
TEST_F(DosFileTest, DenyWriteKeepsOtherProcessesOut) {
  constexpr int kOpened = 0, kSharingViolation = 1;
  write_file("FREQS.DAT", "data");
  struct Case {
    DosAccess ours;
    DosAccess theirs;
    DosSharing their_sharing;
    int expected;
  } cases[] = {
      {DosAccess::kReadWrite, DosAccess::kReadWrite, DosSharing::kDenyWrite, kSharingViolation},
      {DosAccess::kReadWrite, DosAccess::kReadOnly, DosSharing::kDenyWrite, kSharingViolation},
      {DosAccess::kReadOnly, DosAccess::kReadWrite, DosSharing::kDenyWrite, kSharingViolation},
      {DosAccess::kReadOnly, DosAccess::kReadOnly, DosSharing::kDenyWrite, kOpened},
      {DosAccess::kReadWrite, DosAccess::kReadOnly, DosSharing::kDenyNone, kOpened},
  };
  for (const Case& c : cases) {
    // Destroyed at the end of each round, which drops the lock before the next case opens the
    // file.
    DosFile ours = DosFile::open(path("FREQS.DAT"), c.ours, DosSharing::kDenyWrite);
    ASSERT_TRUE(ours.is_open());
    EXPECT_EQ(open_in_child(path("FREQS.DAT"), c.theirs, c.their_sharing), c.expected)
        << static_cast<int>(c.ours) << " " << static_cast<int>(c.theirs);
  }
  // Closed again, the file is free for the other process.
  EXPECT_EQ(open_in_child(path("FREQS.DAT"), DosAccess::kReadWrite, DosSharing::kDenyWrite),
            kOpened);
}

TEST_F(DosFileTest, CreateOfAFileHeldElsewhereLeavesItIntact) {
  write_file("HELD", "keep me");
  // One pipe each way, and each process keeps only its own ends: a child that dies early
  // gives the parent end of file, a parent that goes gives the child end of file.
  int to_parent[2];
  int to_child[2];
  ASSERT_EQ(pipe(to_parent), 0);
  ASSERT_EQ(pipe(to_child), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(to_parent[0]);
    // Without this the child would hold a write end of the pipe it reads from, and its read below
    // would never see end of file.
    close(to_child[1]);
    DosFile held = DosFile::open(path("HELD"), DosAccess::kReadWrite, DosSharing::kDenyWrite);
    const char ready = held.is_open() ? 'y' : 'n';
    (void)!write(to_parent[1], &ready, 1);
    // No byte is ever sent: the read returns when the parent closes its end or exits, and until
    // then the child keeps the lock.
    char done;
    (void)!read(to_child[0], &done, 1);
    _exit(0);
  }
  close(to_parent[1]);
  close(to_child[0]);
  char ready = 0;
  pollfd signal{.fd = to_parent[0], .events = POLLIN, .revents = 0};
  // If the child dies first, poll reports the hang-up and read gets no byte; if it stalls, poll
  // gives up after ten seconds. Either way ready stays 0 and the checks on create are skipped.
  if (poll(&signal, 1, 10'000) == 1) (void)!read(to_parent[0], &ready, 1);
  EXPECT_EQ(ready, 'y');
  if (ready == 'y') {
    DosFile created = DosFile::create(path("HELD"));
    EXPECT_FALSE(created.is_open());
    EXPECT_EQ(last_dos_error(), dos_error::kAccessDenied);
    EXPECT_EQ(extended_dos_error(), dos_error::kSharingViolation);
    // All seven bytes of "keep me" remain, because create locks before it truncates.
    EXPECT_EQ(fs::file_size(path("HELD")), 7u);
  }
  close(to_child[1]);  // lets the child go
  close(to_parent[0]);
  if (ready != 'y') kill(child, SIGKILL);  // stalled or failed: do not wait for it
  waitpid(child, nullptr, 0);
}

// Plays the user at the critical-error prompt: records each error raised and gives the next
// scripted answer. The lists are static because the handler is a plain function without an object.
// Queue one answer for each prompt expected, since the front one is taken without a check.
struct PromptLog {
  static inline std::vector<CriticalError> raised;
  static inline std::vector<CriticalAnswer> answers;
  static CriticalAnswer answer(const CriticalError& error) {
    raised.push_back(error);
    const CriticalAnswer next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
};

// With EIO and Retry, the first attempt uses up the injected failure, the prompt answers Retry,
// and the second attempt writes all three bytes. Ignore reports success although the file stays
// empty. EBADF is not a disk failure, so it becomes error 6 without a prompt.
TEST_F(DosFileTest, DiskWriteFailuresGoThroughTheCriticalErrorPrompt) {
  struct Case {
    int errno_value;
    std::vector<CriticalAnswer> answers;
    bool written;    // the bytes reached the file
    bool succeeded;  // write_at's result
    int dos_error;
  } cases[] = {
      {EIO, {CriticalAnswer::kRetry}, true, true, 0},
      {ENOSPC, {CriticalAnswer::kFail}, false, false, dos_error::kAccessDenied},
      {EDQUOT, {CriticalAnswer::kIgnore}, false, true, 0},
      {EBADF, {}, false, false, dos_error::kInvalidHandle},  // no prompt for a bad handle
  };
  set_critical_error_handler(&PromptLog::answer);
  for (const Case& c : cases) {
    PromptLog::raised.clear();
    PromptLog::answers = c.answers;
    // Empties what the previous case wrote, so a size of 3 can only come from this round.
    DosFile file = DosFile::create(path("DISK"));
    inject_dos_write_failure(c.errno_value);
    EXPECT_EQ(file.write_at(0, bytes_of("abc")), c.succeeded) << c.errno_value;
    EXPECT_EQ(last_dos_error(), c.dos_error) << c.errno_value;
    EXPECT_EQ(file.size(), c.written ? 3u : 0u) << c.errno_value;
    ASSERT_EQ(PromptLog::raised.size(), c.answers.size()) << c.errno_value;
    for (const CriticalError& raised : PromptLog::raised) {
      EXPECT_TRUE(raised.disk);
      EXPECT_TRUE(raised.writing);
    }
  }
}

TEST_F(DosFileTest, FullNamesStartFromTheAbsoluteCurrentDirectory) {
  const fs::path saved = fs::current_path();
  const fs::path odd = directory_ / "Radio Logs" / "scanner";
  fs::create_directories(odd);
  fs::current_path(odd);
  EXPECT_EQ(dos_current_directory(), odd.string());
  // The current directory belongs to the whole process, so it is put back before TearDown removes
  // the tree it points into.
  fs::current_path(saved);
}

TEST_F(DosFileTest, DeleteAndExists) {
  write_file("FREQS.KTP", "");
  EXPECT_TRUE(dos_file_exists(path("FREQS.KTP")));
  EXPECT_TRUE(dos_delete_file(path("FREQS.KTP")));
  EXPECT_FALSE(dos_file_exists(path("FREQS.KTP")));
  EXPECT_FALSE(dos_delete_file(path("FREQS.KTP")));
  EXPECT_EQ(last_dos_error(), dos_error::kFileNotFound);
  // A directory exists on disk but does not count as a file.
  EXPECT_FALSE(dos_file_exists(directory_.string()));
}

}  // namespace
}  // namespace platform
