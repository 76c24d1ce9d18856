#pragma once
// DOS-style file services on POSIX: files opened with an access and a sharing mode, read and
// written at an offset, committed, closed; every failure leaves a DOS error number (and the
// DOS 3.x extended error) as the last DOS error, which the fatal error report prints.
//
// Mapping:
//   ENOENT 2, ENOTDIR 3, EMFILE/ENFILE 4, EACCES/EPERM/EROFS 5, EBADF 6, ENOMEM 8,
//   EINVAL 1, EEXIST 80, anything else 31 (general failure).
//   "Deny write to others" is an open-file-description lock (F_OFD_SETLK) on the whole file:
//   a write lock for a read/write open, a read lock for a read-only open (a read-only
//   descriptor cannot hold a write lock). Either keeps every other open with deny-write from
//   succeeding while this one stays open, exactly as DOS sharing does. A lock held elsewhere
//   makes the open fail with DOS error 5 and extended error 32 (sharing violation).
//   Commit is fdatasync.
//   A short write counts as DOS error 5; a write to a closed file as 6. An I/O error or a
//   full disk while writing raises the critical-error prompt as a disk write: Retry repeats
//   the write, Fail returns the failure (DOS error 5, extended error 83), Ignore counts the
//   write as done.
//
// Example:
//   platform::DosFile file = platform::DosFile::open(name, DosAccess::kReadWrite,
//                                                    DosSharing::kDenyWrite);
//   if (!file.is_open()) return platform::last_dos_error();

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// DOS error numbers (the first eighteen share the run time's error table).
namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kSharingViolation = 32;     // extended error
inline constexpr int kGeneralFailure = 31;       // extended error
inline constexpr int kFileExists = 80;           // extended error
inline constexpr int kFailOnCriticalError = 83;  // extended error
}  // namespace dos_error

// The DOS version the layer behaves as: 3.30, so sharing modes and extended errors exist.
inline constexpr int kDosMajorVersion = 3;
inline constexpr int kDosMinorVersion = 30;

// The last DOS error: 0 after a call that succeeded.
int last_dos_error();
// The DOS extended error of the last call (function 59h): equals last_dos_error() except
// for a sharing violation (5 and 32) and a write failed at the critical-error prompt (5, 83).
int extended_dos_error();
void set_last_dos_error(int error, int extended);
inline void set_last_dos_error(int error) {
  set_last_dos_error(error, error);
}

enum class DosAccess { kReadOnly, kReadWrite };
enum class DosSharing { kDenyWrite, kDenyNone };

class DosFile {
 public:
  DosFile() = default;  // not open
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // closes

  // Opens an existing file. Not open afterwards on failure (last DOS error set).
  static DosFile open(const std::string& path, DosAccess access, DosSharing sharing);
  // Creates a file, emptying one that exists, opened read/write with deny write.
  static DosFile create(const std::string& path);
  // Opens a file for appending (created when missing), deny none.
  static DosFile open_append(const std::string& path);

  bool is_open() const { return fd_ >= 0; }
  int handle() const { return fd_; }  // the DOS handle: the descriptor number, -1 closed
  bool writable() const { return writable_; }

  // Reads up to bytes.size() bytes at `offset`: the number read (less at the end of the
  // file), or nullopt on failure.
  std::optional<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> bytes);
  // Writes all of `bytes` at `offset`; false on failure.
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Writes at the end of the file (open_append files).
  bool append(std::span<const std::uint8_t> bytes);
  // The file's length, or nullopt on failure.
  std::optional<std::uint64_t> size();
  // Makes everything written durable (fdatasync); a no-op when commits are switched off.
  bool commit();
  // Closes the file (and releases its lock); false when it was not open or the close failed.
  bool close();

 private:
  explicit DosFile(int fd, bool writable) : fd_(fd), writable_(writable) {}
  int fd_ = -1;
  bool writable_ = false;
};

bool dos_file_exists(const std::string& path);
// Deletes a file; false (last DOS error set) when it cannot.
bool dos_delete_file(const std::string& path);
// The absolute current directory, without a trailing separator ("/" for the root); "." when
// it cannot be named (it has been removed).
std::string dos_current_directory();

// Benchmark-only: with commits off, commit() does nothing. On by default.
void set_dos_commit_enabled(bool enabled);

// Test seam: the next `count` writes fail as the system call would with `errno_value` (EIO,
// ENOSPC, EBADF, ...) before anything reaches the file. A count of 0 removes the failure.
void inject_dos_write_failure(int errno_value, int count = 1);

}  // namespace platform
