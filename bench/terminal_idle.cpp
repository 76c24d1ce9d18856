// Idle as the program is idle: a clock text on the status line changes once a second while
// the machine waits for a key. Runs the terminal machine on a pseudo-terminal for a few
// seconds (argument 1, default 10) and reports the CPU time used (getrusage) and the bytes the
// terminal received per clock change.
//
//   build-bench/bench/terminal_idle 10

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/terminal_machine.h"

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace std::chrono;
  const int seconds_to_run = argc > 1 ? std::atoi(argv[1]) : 10;
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return 1;
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  winsize size{25, 80, 0, 0};
  ioctl(controller, TIOCSWINSZ, &size);

  // The terminal emulator's side: counts what arrives.
  std::atomic<long> received{0};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[65536];
    while (!done) {
      pollfd p{controller, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        const ssize_t n = read(controller, buffer, sizeof buffer);
        if (n > 0) received += n;
      }
    }
  });

  platform::TerminalMachine machine{{terminal, terminal, milliseconds{50}},
                                    {platform::ColourMode::kAnsi16, false}};
  for (int c = 1; c <= platform::kColumns; ++c) machine.display().at(25, c) = {' ', 0x70};
  machine.present();
  std::this_thread::sleep_for(milliseconds{200});
  const long after_first_frame = received;

  const double cpu_before = cpu_seconds();
  const auto start = steady_clock::now();
  int changes = 0;
  while (steady_clock::now() - start < seconds{seconds_to_run}) {
    const platform::LocalTime t = machine.now();
    char clock_text[16];
    std::snprintf(clock_text, sizeof clock_text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    for (int i = 0; i < 8; ++i) machine.display().at(25, 70 + i).character = clock_text[i];
    ++changes;
    // Wait for a key until the next second begins, as the key reader's idle loop does.
    machine.wait_key(milliseconds{1000 - t.hundredths * 10});
  }
  const double cpu = cpu_seconds() - cpu_before;
  const double wall = duration<double>(steady_clock::now() - start).count();
  std::this_thread::sleep_for(milliseconds{200});
  machine.restore();
  done = true;
  reader.join();
  std::printf("idle %.1f s: CPU %.4f s = %.3f%% of one core; %d clock changes, %.1f bytes each\n",
              wall, cpu, 100.0 * cpu / wall, changes,
              static_cast<double>(received - after_first_frame) / changes);
  return 0;
}
