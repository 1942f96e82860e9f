/*
 * Starts child processes for window tests and collects what they leave behind. VirtualDisplay runs
 * an Xvfb server for its own lifetime and learns the display name through a pipe, while Child runs
 * a program with stdout and stderr sent to files. Child reaps its process once and records that in
 * ended_, which running, signal, wait and the destructor consult before touching the pid. The name
 * from VirtualDisplay can be handed to xdotool or put in a Child's environment.
 */
#include "x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace window_test {

namespace fs = std::filesystem;

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointers refer into v, so v must outlive the result and stay unmodified; execve needs the
// closing null.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  if (!on_path("Xvfb")) return;
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // The write end stays open across exec, because Xvfb reports its display number on this
    // descriptor.
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  // Reading "99" and a newline gives ":99". If Xvfb exits first, the pipe closes, number stays
  // empty and name_ is not set.
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

Child::Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
             const fs::path& dir)
    : out_(dir / "child.out"), err_(dir / "child.err") {
  std::vector<std::string> argv = args;
  std::vector<std::string> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // Overridden variables are dropped here so that each key in env reaches the child with the new
    // value only.
    if (!env.count(key)) envp.push_back(entry);
  }
  for (const auto& [k, v] : env) envp.push_back(k + "=" + v);
  auto a = c_strings(argv);
  auto e = c_strings(envp);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
}

Child::~Child() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
}

bool Child::running() {
  if (ended_) return false;
  // A successful waitpid reaps the child, after which its pid may be reused, so ended_ must be
  // set.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

void Child::signal(int sig) {
  if (!ended_) ::kill(pid_, sig);
}

ProcessResult Child::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ProcessResult r;
  // Asked again because the child may have ended since the last poll; a killed child gets no
  // exit_code here.
  if (running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
  } else {
    r.exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  r.out = slurp(out_);
  r.err = slurp(err_);
  return r;
}

bool xdotool(const std::string& display, const std::string& args) {
  const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace window_test
