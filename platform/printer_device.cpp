#include "platform/printer_device.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {
namespace {

constexpr const char* kDefaultDevice = "|lp";

// The shell's exit codes for a command it cannot find or cannot run.
constexpr int kCommandNotExecutable = 126;
constexpr int kCommandNotFound = 127;

struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;  // errno of the write that failed, 0 when everything went out
};

WriteOutcome write_all(int fd, std::span<const std::uint8_t> bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      break;
    }
    outcome.written += static_cast<std::size_t>(n);
  }
  return outcome;
}

// What a failing write to a printer device means. The parallel and USB printer drivers
// report paper out as ENOSPC (a full disk reads the same for a file) and an off-line or
// absent printer as EIO, ENXIO or ENODEV.
PrinterStatus status_of_write_error(int error) {
  switch (error) {
    case ENOSPC:
      return PrinterStatus::kOutOfPaper;
    case EIO:
    case ENXIO:
    case ENODEV:
      return PrinterStatus::kNotReady;
    default:
      return PrinterStatus::kWriteFault;
  }
}

PrinterStatus print_to_path(const char* path, std::span<const std::uint8_t> job,
                            std::size_t& delivered) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return PrinterStatus::kNotReady;
  const WriteOutcome outcome = write_all(fd, job);
  delivered = outcome.written;
  const bool closed = ::close(fd) == 0;
  if (outcome.error != 0) return status_of_write_error(outcome.error);
  return closed ? PrinterStatus::kDone : PrinterStatus::kWriteFault;
}

// SIGPIPE held back while the job is written to a command that may stop reading early: the
// write then fails with EPIPE instead of ending the program.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_only, &previous_);
  }
  ~SigpipeHeld() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    const timespec no_wait{};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t previous_;
};

// In the child, between fork and exec: only async-signal-safe calls. The job comes on
// standard input; the command's own output is dropped so that it cannot disturb the screen.
[[noreturn]] void exec_command(const char* command, int job_fd) {
  const int null_fd = ::open("/dev/null", O_RDWR);
  ::dup2(job_fd, STDIN_FILENO);
  ::dup2(null_fd, STDOUT_FILENO);
  ::dup2(null_fd, STDERR_FILENO);
  ::close_range(3, ~0U, 0);  // the program's data files and their locks stay with it
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  ::_exit(kCommandNotFound);
}

// The command is the user's own NEBPRN setting, run by the shell as it stands; the job only
// ever reaches it on standard input.
PrinterStatus print_to_command(const char* command, std::span<const std::uint8_t> job,
                               std::size_t& delivered) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return PrinterStatus::kNotReady;
  SigpipeHeld held;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return PrinterStatus::kNotReady;
  }
  if (child == 0) exec_command(command, pipe_fds[0]);
  ::close(pipe_fds[0]);
  const WriteOutcome outcome = write_all(pipe_fds[1], job);
  ::close(pipe_fds[1]);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(wait_status)) return PrinterStatus::kWriteFault;
  const int exit_code = WEXITSTATUS(wait_status);
  if (exit_code == kCommandNotFound || exit_code == kCommandNotExecutable)
    return PrinterStatus::kNotReady;
  if (exit_code != 0) return PrinterStatus::kWriteFault;
  // The command succeeded: what it read was delivered, even when it stopped reading early.
  delivered = outcome.written;
  return outcome.error == 0 ? PrinterStatus::kDone : PrinterStatus::kWriteFault;
}

}  // namespace

PrinterStatus print_to_device(std::span<const std::uint8_t> job, std::size_t& delivered) {
  delivered = 0;
  const char* setting = std::getenv("NEBPRN");
  const std::string device = setting != nullptr && *setting != '\0' ? setting : kDefaultDevice;
  if (device.front() == '|') return print_to_command(device.c_str() + 1, job, delivered);
  return print_to_path(device.c_str(), job, delivered);
}

}  // namespace platform
