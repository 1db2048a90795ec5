#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "autorun-shell-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) Path_ = std::filesystem::canonical(pattern);
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(Path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  std::string operator/(const std::string& relative) const { return (Path_ / relative).string(); }

  // Creates the file (and its folders) with the text and the mode.
  std::string Write(const std::string& relative, const std::string& text,
                    std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write) const {
    const std::filesystem::path file = Path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    std::filesystem::permissions(file, mode);
    return file.string();
  }

  std::string MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(Path_ / relative);
    return (Path_ / relative).string();
  }

 private:
  std::filesystem::path Path_;
};

inline constexpr std::filesystem::perms Executable = std::filesystem::perms::owner_all;

// What a launched program recorded: "key=value" lines; "arg" may repeat.
struct Record {
  std::multimap<std::string, std::string> Values;

  std::string Get(const std::string& key) const {
    auto found = Values.find(key);
    return found == Values.end() ? std::string() : found->second;
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> args;
    auto [first, last] = Values.equal_range("arg");
    for (auto it = first; it != last; ++it) args.push_back(it->second);
    return args;
  }
};

// A named pipe the launched program writes its record into (its path is in the environment
// variable AUTORUN_PROBE_RECORD). Waiting blocks until the writer has finished, with a
// generous bound so a program that never starts fails the test instead of hanging it.
class RecordChannel {
 public:
  explicit RecordChannel(const TempDir& dir) : Path_(dir / "record.fifo") {
    mkfifo(Path_.c_str(), 0600);
    Fd_ = open(Path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    setenv("AUTORUN_PROBE_RECORD", Path_.c_str(), 1);
  }
  ~RecordChannel() {
    unsetenv("AUTORUN_PROBE_RECORD");
    if (Fd_ >= 0) close(Fd_);
  }
  RecordChannel(const RecordChannel&) = delete;
  RecordChannel& operator=(const RecordChannel&) = delete;

  std::optional<Record> Wait() const {
    std::optional<std::string> text = ReadUntilWriterCloses();
    if (!text) return std::nullopt;
    Record record;
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      const std::string line = text->substr(start, end - start);
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) {
        record.Values.emplace(line.substr(0, equals), line.substr(equals + 1));
      }
      start = end + 1;
    }
    return record;
  }

 private:
  // A pipe that no writer has opened yet reports nothing, so the first wake-up means a writer
  // came; end of data means every writer has closed it.
  std::optional<std::string> ReadUntilWriterCloses() const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::string text;
    while (Clock::now() < deadline) {
      pollfd request{Fd_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (poll(&request, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(Fd_, buffer, sizeof buffer);
      if (got == 0) return text;
      if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
    return std::nullopt;
  }

  std::string Path_;
  int Fd_ = -1;
};

// Sets PATH for the length of a test.
class PathOverride {
 public:
  explicit PathOverride(const std::string& value) {
    if (const char* old = std::getenv("PATH")) Old_ = old;
    setenv("PATH", value.c_str(), 1);
  }
  ~PathOverride() {
    if (Old_) {
      setenv("PATH", Old_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  PathOverride(const PathOverride&) = delete;
  PathOverride& operator=(const PathOverride&) = delete;

 private:
  std::optional<std::string> Old_;
};

// A shell script that records its arguments and working directory the way the probe does.
inline const char* RecordingScript =
    "#!/bin/sh\n"
    "{ for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; printf 'cwd=%s\\n' \"$(pwd -P)\"; }"
    " > \"$AUTORUN_PROBE_RECORD\"\n";
