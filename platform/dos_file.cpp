#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "platform/critical_error.h"

namespace platform {
namespace {

int last_error = 0;
int last_extended = 0;
bool commit_enabled = true;
int injected_errno = 0;
int injected_count = 0;

// The DOS error number of a failed system call.
int dos_error_of(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return dos_error::kAccessDenied;
    case EBADF:
      return dos_error::kInvalidHandle;
    case ENOMEM:
      return dos_error::kInsufficientMemory;
    case EINVAL:
      return dos_error::kInvalidFunction;
    case EEXIST:
      return dos_error::kFileExists;
    default:
      return dos_error::kGeneralFailure;
  }
}

void fail_with(int errno_value) {
  set_last_dos_error(dos_error_of(errno_value));
}
void succeed() {
  set_last_dos_error(dos_error::kNone);
}

// Takes the whole-file lock that stands for "deny write to others". False when another open
// file description holds a conflicting lock (a sharing violation) or locking fails.
bool lock_deny_write(int fd, bool writable) {
  struct flock lock {};
  lock.l_type = static_cast<short>(writable ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however it grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) {
    set_last_dos_error(dos_error::kAccessDenied, dos_error::kSharingViolation);
  } else {
    fail_with(errno);
  }
  return false;
}

// Opens without blocking, so that a FIFO or a device standing where a file should be cannot
// hold the open up; reads and writes then block as usual.
int open_descriptor(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A disk write that failed in a way DOS would have raised a critical error for.
bool is_disk_failure(int errno_value) {
  return errno_value == EIO || errno_value == ENOSPC || errno_value == EDQUOT;
}

// One pwrite (or write at the end) of all of `bytes`; returns the errno of a failure, 0 when
// everything was written, -1 for a short write that made no progress.
int write_once(int fd, std::uint64_t offset, bool at_end, std::span<const std::uint8_t> bytes) {
  if (injected_count > 0) {
    --injected_count;
    return injected_errno;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const ssize_t n =
        at_end ? ::write(fd, bytes.data() + done, left)
               : ::pwrite(fd, bytes.data() + done, left, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool write_with_prompt(int fd, std::uint64_t offset, bool at_end,
                       std::span<const std::uint8_t> bytes) {
  if (fd < 0) {
    set_last_dos_error(dos_error::kInvalidHandle);
    return false;
  }
  if (!at_end && offset > static_cast<std::uint64_t>(LLONG_MAX) - bytes.size()) {
    set_last_dos_error(dos_error::kAccessDenied);
    return false;
  }
  for (;;) {
    const int failure = write_once(fd, offset, at_end, bytes);
    if (failure == 0) {
      succeed();
      return true;
    }
    if (failure < 0) {  // a short write
      set_last_dos_error(dos_error::kAccessDenied);
      return false;
    }
    if (!is_disk_failure(failure)) {
      fail_with(failure);
      return false;
    }
    CriticalError error;
    error.error = failure == EIO ? critical_error::kWriteFault : critical_error::kGeneralFailure;
    error.writing = true;
    switch (raise_critical_error(error)) {
      case CriticalAnswer::kRetry:
        continue;
      case CriticalAnswer::kIgnore:
        succeed();
        return true;
      case CriticalAnswer::kAbort:  // the installed handler ends the program itself
      case CriticalAnswer::kFail:
        set_last_dos_error(dos_error::kAccessDenied, dos_error::kFailOnCriticalError);
        return false;
    }
  }
}

}  // namespace

int last_dos_error() {
  return last_error;
}
int extended_dos_error() {
  return last_extended;
}
void set_last_dos_error(int error, int extended) {
  last_error = error;
  last_extended = extended;
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

DosFile DosFile::open(const std::string& path, DosAccess access, DosSharing sharing) {
  const bool writable = access == DosAccess::kReadWrite;
  const int fd = open_descriptor(path, writable ? O_RDWR : O_RDONLY);
  if (fd < 0) {
    fail_with(errno);
    return {};
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    set_last_dos_error(dos_error::kAccessDenied);  // DOS opens no directories or devices here
    return {};
  }
  if (sharing == DosSharing::kDenyWrite && !lock_deny_write(fd, writable)) {
    ::close(fd);
    return {};
  }
  succeed();
  return DosFile(fd, writable);
}

DosFile DosFile::create(const std::string& path) {
  // The lock is taken before the file is emptied, so a file another program holds open
  // with deny write is refused intact.
  const int fd = open_descriptor(path, O_RDWR | O_CREAT);
  if (fd < 0) {
    fail_with(errno);
    return {};
  }
  if (!lock_deny_write(fd, true)) {
    ::close(fd);
    return {};
  }
  if (ftruncate(fd, 0) != 0) {
    fail_with(errno);
    ::close(fd);
    return {};
  }
  succeed();
  return DosFile(fd, true);
}

DosFile DosFile::open_append(const std::string& path) {
  const int fd = open_descriptor(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) {
    fail_with(errno);
    return {};
  }
  succeed();
  return DosFile(fd, true);
}

std::optional<std::size_t> DosFile::read_at(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  if (fd_ < 0) {
    set_last_dos_error(dos_error::kInvalidHandle);
    return std::nullopt;
  }
  if (offset > static_cast<std::uint64_t>(LLONG_MAX) - bytes.size()) {
    set_last_dos_error(dos_error::kAccessDenied);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with(errno);
      return std::nullopt;
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  succeed();
  return done;
}

bool DosFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  return write_with_prompt(fd_, offset, false, bytes);
}

bool DosFile::append(std::span<const std::uint8_t> bytes) {
  return write_with_prompt(fd_, 0, true, bytes);
}

std::optional<std::uint64_t> DosFile::size() {
  struct stat status {};
  if (fd_ < 0) {
    set_last_dos_error(dos_error::kInvalidHandle);
    return std::nullopt;
  }
  if (fstat(fd_, &status) != 0) {
    fail_with(errno);
    return std::nullopt;
  }
  succeed();
  return static_cast<std::uint64_t>(status.st_size);
}

bool DosFile::commit() {
  if (fd_ < 0) {
    set_last_dos_error(dos_error::kInvalidHandle);
    return false;
  }
  if (commit_enabled && fdatasync(fd_) != 0 && errno != EINVAL) {
    fail_with(errno);
    return false;
  }
  succeed();
  return true;
}

bool DosFile::close() {
  if (fd_ < 0) {
    set_last_dos_error(dos_error::kInvalidHandle);
    return false;
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) {
    fail_with(errno);
    return false;
  }
  succeed();
  return true;
}

bool dos_file_exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool dos_delete_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) {
    fail_with(errno);
    return false;
  }
  succeed();
  return true;
}

std::string dos_current_directory() {
  std::string directory(PATH_MAX, '\0');
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    // A directory that was removed (or cannot be named) stays the place names are relative
    // to: its files are not found and none can be created, rather than landing elsewhere.
    if (errno != ERANGE) return ".";
    directory.resize(directory.size() * 2);
  }
  directory.resize(directory.find('\0'));
  return directory;
}

void set_dos_commit_enabled(bool enabled) {
  commit_enabled = enabled;
}

void inject_dos_write_failure(int errno_value, int count) {
  injected_errno = errno_value;
  injected_count = count;
}

}  // namespace platform
