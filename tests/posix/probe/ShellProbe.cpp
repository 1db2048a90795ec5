// Records how it was started (arguments, working directory, session, open descriptors) into
// the file named by AUTORUN_PROBE_RECORD, one "key=value" line each, in one write.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string OpenDescriptors() {
  std::string list;
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) return "unknown";
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == dirfd(directory)) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  closedir(directory);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  std::string record = "fds=" + OpenDescriptors() + "\n";
  char cwd[4096] = {};
  record += std::string("cwd=") + (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") + "\n";
  record += "sid=" + std::to_string(getsid(0)) + "\n";
  for (int i = 1; i < argc; ++i) record += std::string("arg=") + argv[i] + "\n";

  const char* target = std::getenv("AUTORUN_PROBE_RECORD");
  if (target == nullptr) return 2;
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 3;
  const bool whole = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  close(fd);
  return whole ? 0 : 4;
}
