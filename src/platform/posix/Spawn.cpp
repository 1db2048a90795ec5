#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <cstring>
#if defined(__linux__) && __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#include <sys/syscall.h>
#define AUTORUN_HAVE_CLOSE_RANGE 1
#endif

namespace posix {

namespace {

// An argument vector in the shape exec wants, built before the fork: after it only
// async-signal-safe calls may run.
class ExecVector {
 public:
  explicit ExecVector(const std::vector<std::string>& words) : Words_(words) {
    for (std::string& word : Words_) Pointers_.push_back(word.data());
    Pointers_.push_back(nullptr);
  }
  bool Empty() const { return Words_.empty(); }
  const char* Path() const { return Pointers_[0]; }
  char* const* Argv() const { return Pointers_.data(); }

 private:
  std::vector<std::string> Words_;
  std::vector<char*> Pointers_;
};

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : Fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return Fd_; }
  void Reset() {
    if (Fd_ >= 0) close(Fd_);
    Fd_ = -1;
  }

 private:
  int Fd_;
};

struct ChildPlan {
  ExecVector Primary;
  ExecVector Fallback;
  const char* Directory;  // null: stay
  int DescriptorLimit;    // highest descriptor to mark when close_range is missing
  int ReportFd;           // close-on-exec pipe for the errno of a failed start
};

int DescriptorLimit() {
  constexpr rlim_t Cap = 1 << 20;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > Cap) return Cap;
  return static_cast<int>(limit.rlim_cur);
}

void ResetSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every descriptor above 2 closes at exec, whether or not its opener asked for that.
void CloseInheritedDescriptors(int limit) {
#ifdef AUTORUN_HAVE_CLOSE_RANGE
  if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < limit; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void ReportAndExit(int reportFd, int error) {
  [[maybe_unused]] ssize_t written = write(reportFd, &error, sizeof error);
  _exit(127);
}

[[noreturn]] void RunGrandchild(const ChildPlan& plan) {
  ResetSignals();
  if (plan.Directory != nullptr && chdir(plan.Directory) != 0) {
    // The program starts in the launcher's directory instead.
  }
  CloseInheritedDescriptors(plan.DescriptorLimit);
  execv(plan.Primary.Path(), plan.Primary.Argv());
  if (errno == ENOEXEC && !plan.Fallback.Empty()) execv(plan.Fallback.Path(), plan.Fallback.Argv());
  ReportAndExit(plan.ReportFd, errno);
}

// The middle process leaves the launcher's session and ends at once, so the program it starts
// is adopted by the system and reaped there.
[[noreturn]] void RunIntermediate(const ChildPlan& plan) {
  setsid();
  const pid_t pid = fork();
  if (pid == 0) RunGrandchild(plan);
  if (pid < 0) ReportAndExit(plan.ReportFd, errno);
  _exit(0);
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The errno a failed start wrote, or 0 once both children closed the pipe without a word.
int ReadStartError(int fd) {
  int error = 0;
  ssize_t got;
  while ((got = read(fd, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// The process's environment with the locale's variables replaced by the "C" locale.
std::vector<std::string> PlainLocaleEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("LC_") || variable.starts_with("LANG=") ||
        variable.starts_with("LANGUAGE=")) {
      continue;
    }
    variables.emplace_back(variable);
  }
  variables.emplace_back("LC_ALL=C");
  return variables;
}

[[noreturn]] void RunCaptured(const ExecVector& argv, const ExecVector& environment, int outFd,
                              int limit) {
  ResetSignals();
  setpgid(0, 0);
  const int nothing = open("/dev/null", O_RDWR);
  if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
      dup2(nothing, STDERR_FILENO) < 0) {
    _exit(127);
  }
  CloseInheritedDescriptors(limit);
  execve(argv.Path(), argv.Argv(), environment.Argv());
  _exit(127);
}

// Reads until the writer closes, the output passes its cap or the deadline comes; false
// unless the writer closed.
bool ReadAll(int fd, std::chrono::steady_clock::time_point deadline, std::string& out) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd request{fd, POLLIN, 0};
    const int ready = poll(&request, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno != EINTR && errno != EAGAIN) return false;
    if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
    if (out.size() > MaxCapturedOutput) return false;
  }
}

}  // namespace

std::optional<std::string> CaptureOutput(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds limit) {
  if (argv.empty()) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  const ExecVector program(argv);
  const ExecVector environment(PlainLocaleEnvironment());
  const int descriptorLimit = DescriptorLimit();
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) RunCaptured(program, environment, writeEnd.Get(), descriptorLimit);
  // Its own process group (set on both sides, whichever runs first): what it starts is
  // ended with it.
  setpgid(pid, pid);
  writeEnd.Reset();
  std::string out;
  const bool complete = ReadAll(readEnd.Get(), deadline, out);
  if (!complete) kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

bool SpawnDetached(const SpawnRequest& request) {
  if (request.Argv.empty()) return false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  const ChildPlan plan{ExecVector(request.Argv), ExecVector(request.FallbackArgv),
                       request.Directory.empty() ? nullptr : request.Directory.c_str(),
                       DescriptorLimit(), writeEnd.Get()};
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) RunIntermediate(plan);
  writeEnd.Reset();
  Reap(pid);
  return ReadStartError(readEnd.Get()) == 0;
}

}  // namespace posix
