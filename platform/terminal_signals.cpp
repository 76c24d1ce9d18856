#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform::terminal_signals {
namespace {

volatile std::sig_atomic_t interrupt_flag = 0;
volatile std::sig_atomic_t termination_signal = 0;
volatile std::sig_atomic_t window_flag = 0;
volatile std::sig_atomic_t stop_flag = 0;
volatile std::sig_atomic_t resume_flag = 0;

int pipe_fds[2] = {-1, -1};
bool is_installed = false;
bool stop_ignored = false;

// For the fatal signal handler: set before it is installed, never changed while installed.
int crash_fd = -1;
termios crash_settings{};
char crash_text[256];
std::size_t crash_length = 0;

constexpr int kNoted[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
// Signals that end the process without the exit sequence: the crashes, and the others whose
// default is to end it (SIGPIPE is left to the printer, which holds it back while it writes).
constexpr int kFatal[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,
                          SIGSYS,  SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM};
struct sigaction previous[NSIG];

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGINT:
      interrupt_flag = 1;
      break;
    case SIGWINCH:
      window_flag = 1;
      break;
    case SIGTSTP:
      stop_flag = 1;
      break;
    case SIGCONT:
      resume_flag = 1;
      break;
    default:
      termination_signal = signal_number;
      break;
  }
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(pipe_fds[1], &wake, 1);
  errno = saved_errno;
}

void on_fatal_signal(int signal_number) {
  [[maybe_unused]] const ssize_t written = write(crash_fd, crash_text, crash_length);
  tcsetattr(crash_fd, TCSANOW, &crash_settings);
  sigaction(signal_number, &previous[signal_number], nullptr);
  raise(signal_number);
}

void catch_signal(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, &previous[signal_number]);
}

}  // namespace

void install(int terminal_fd, const termios& saved, std::string_view reset_text) {
  assert(!is_installed);
  crash_fd = terminal_fd;
  crash_settings = saved;
  crash_length = std::min(reset_text.size(), sizeof crash_text);
  std::memcpy(crash_text, reset_text.data(), crash_length);
  if (pipe_fds[0] < 0 && pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) pipe_fds[0] = -1;
  for (volatile std::sig_atomic_t* flag :
       {&interrupt_flag, &termination_signal, &window_flag, &stop_flag, &resume_flag}) {
    *flag = 0;
  }
  for (int s : kNoted) catch_signal(s, on_signal, SA_RESTART);
  stop_ignored = previous[SIGTSTP].sa_handler == SIG_IGN;
  for (int s : kFatal) {
    catch_signal(s, on_fatal_signal, SA_NODEFER);
    if (previous[s].sa_handler == SIG_IGN) sigaction(s, &previous[s], nullptr);  // stays ignored
  }
  is_installed = true;
}

void uninstall() {
  if (!is_installed) return;
  for (int s : kNoted) sigaction(s, &previous[s], nullptr);
  for (int s : kFatal) sigaction(s, &previous[s], nullptr);
  is_installed = false;
}

bool installed() {
  return is_installed;
}

int wake_fd() {
  return pipe_fds[0];
}

Arrived take() {
  char drained[64];
  while (pipe_fds[0] >= 0 && read(pipe_fds[0], drained, sizeof drained) > 0) {
  }
  // Each flag is read and cleared at once; one set in between wakes the next poll.
  auto taken = [](volatile std::sig_atomic_t& flag) {
    const int value = flag;
    flag = 0;
    return value;
  };
  Arrived arrived;
  arrived.interrupt = taken(interrupt_flag) != 0;
  arrived.termination = taken(termination_signal);
  arrived.window_changed = taken(window_flag) != 0;
  arrived.stop = taken(stop_flag) != 0;
  arrived.resumed = taken(resume_flag) != 0;
  return arrived;
}

void stop_until_continued() {
  if (stop_ignored) return;
  struct sigaction ours {};
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  sigaction(SIGTSTP, &stop_default, &ours);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  resume_flag = 0;  // the SIGCONT that ended this stop is the caller's own resume
}

}  // namespace platform::terminal_signals
