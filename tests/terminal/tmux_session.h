#pragma once
// A tmux server of a test's own (its own socket, no configuration file, escape-time 10) running
// one command in a window of a given size; what the pane shows is read back with capture-pane
// and keys go in as raw bytes with send-keys -H. The server is killed when the session ends,
// whatever the test did.
//
//   tmux_test::TmuxSession tmux{80, 25, "top"};
//   tmux.send("71");  // q
//   EXPECT_TRUE(tmux.shows("load average"));

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace tmux_test {

using namespace std::chrono_literals;

// Runs a shell command; what it wrote to standard output.
inline std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// `text` as one word for the shell, whatever it holds.
inline std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline bool tmux_available() {
  return run("tmux -V 2>/dev/null").starts_with("tmux");
}

// Polls `condition` every 20 ms until it holds (true) or `within` has passed (false).
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds within = 5s) {
  for (const auto deadline = std::chrono::steady_clock::now() + within;;
       std::this_thread::sleep_for(20ms)) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

class TmuxSession {
 public:
  // Starts `command` (a shell command line) in a detached session `columns` by `rows`, in
  // `directory` when one is given.
  TmuxSession(int columns, int rows, const std::string& command, const std::string& directory = {})
      : socket_("freqlist-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + (directory.empty() ? "" : " -c " + shell_quoted(directory)) + " " +
         shell_quoted(command) + " \\; set-option -s escape-time 10");
  }
  ~TmuxSession() { tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // One tmux command line (arguments as the shell reads them); its output.
  std::string tmux(const std::string& arguments) const {
    return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  // The pane's text with its colours as SGR sequences.
  std::string capture() const { return tmux("capture-pane -p -e"); }
  // The pane's plain text.
  std::string text() const { return tmux("capture-pane -p"); }
  // A pane format such as #{alternate_on}, expanded, without the line end.
  std::string pane(const std::string& format) const {
    std::string value = tmux("display-message -p " + shell_quoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // Raw bytes, given in hex: "1b 4f 50".
  void send(const std::string& hex_bytes) const { tmux("send-keys -H " + hex_bytes); }
  // Text typed as it stands.
  void type(const std::string& text) const { tmux("send-keys -l " + shell_quoted(text)); }
  // Waits until the plain text shows `wanted`, or no longer shows `gone`.
  bool shows(const std::string& wanted) const {
    return eventually([&] { return text().find(wanted) != std::string::npos; });
  }
  bool hides(const std::string& gone) const {
    return eventually([&] { return text().find(gone) == std::string::npos; });
  }

 private:
  static inline int count_ = 0;
  std::string socket_;
};

}  // namespace tmux_test
