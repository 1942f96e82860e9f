// A virtual X display (Xvfb) for what runs the window front end without a
// screen (the window's tests and the window benchmarks): a program run as a
// child process on it, and xdotool to press real keys into its window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace xvfb {

// Whether `program` is found on PATH.
bool on_path(const std::string& program);

class VirtualDisplay {
 public:
  // Starts Xvfb (with `extra_args` after its usual ones); ok() tells whether
  // it did, error() why not.
  explicit VirtualDisplay(const std::vector<std::string>& extra_args = {});
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":NN"
  // When it did not start: how Xvfb ended and its own error output (the
  // first and last lines of a long one).
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

struct ProcessResult {
  int exit_code = -1;  // -1: killed after the time-out
  std::string out;
  std::string err;
};

class Child {
 public:
  // Starts `args` with `env` added to the environment and the variables
  // named in `unset` taken out of it; its output goes to files in `dir`.
  Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
        const std::filesystem::path& dir, const std::vector<std::string>& unset = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }
  bool running();
  void signal(int sig);
  // Waits for the end (killing it after `limit`) and collects its output.
  ProcessResult wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::filesystem::path out_, err_;
};

// Runs xdotool with `args` on `display`; true if it succeeded.
bool xdotool(const std::string& display, const std::string& args);

}  // namespace xvfb
