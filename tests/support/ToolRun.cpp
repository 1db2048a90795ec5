/*
 * Starts the built autorun-tool as a child in a given directory, with its standard output and
 * error going to out.txt and err.txt there. It waits for the tool, then reads both files back with
 * Windows line ends made plain newlines. On Windows it builds a quoted wide command line and
 * passes inheritable file handles. Elsewhere it forks, redirects in the child and calls execv, so
 * no shell parses the arguments. Status is the exit code, or -1 when the tool did not start or did
 * not exit normally.
 */
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

std::filesystem::path ToolPath() {
  const char* bin = std::getenv("AUTORUN_BIN");
  // An unset AUTORUN_BIN fails the test but still returns an empty path, so the run fails to start
  // instead of crashing.
  EXPECT_NE(bin, nullptr) << "AUTORUN_BIN is set by the test runner";
  return bin ? std::filesystem::path(bin) / "autorun-tool" : std::filesystem::path();
}

#ifdef _WIN32

std::wstring Wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument quoted so that the C runtime's splitter gives it back unchanged.
std::wstring Quoted(const std::wstring& arg) {
  // An argument with no blank or quote passes bare; an empty one is quoted, since bare it would
  // vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only matter before a quote: there they are doubled and one more escapes the
    // quote, so one backslash before a quote becomes three, then the quote.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled so the last one cannot escape the closing quote.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Run(const std::filesystem::path& dir, const std::vector<std::string>& args,
        const std::filesystem::path& out, const std::filesystem::path& err) {
  std::wstring command = Quoted(ToolPath().wstring() + L".exe");
  for (const std::string& arg : args) command += L" " + Quoted(Wide(arg));
  HANDLE outFile = InheritableFile(out);
  HANDLE errFile = InheritableFile(err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.wstring().c_str(), &startup, &process);
  // The child has its own inherited copies, so ours close at once, also when the start failed.
  CloseHandle(outFile);
  CloseHandle(errFile);
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

#else

int Run(const std::filesystem::path& dir, const std::vector<std::string>& args,
        const std::filesystem::path& out, const std::filesystem::path& err) {
  const std::string tool = ToolPath().string();
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // These run only in the child, so the parent's descriptors and directory stay as they were;
    // any failing step exits 127 instead of running the tool.
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || chdir(dir.c_str()) != 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0)
      _exit(127);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal reports -1, like one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// The tool writes its text in the system's line ends; the tests compare lines.
std::string WithNewlines(std::string text) {
#ifdef _WIN32
  // Only the carriage return of each CRLF pair is erased; a lone one stays.
  std::string::size_type at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
#endif
  return text;
}

}  // namespace

ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  const std::filesystem::path out = dir / "out.txt";
  const std::filesystem::path err = dir / "err.txt";
  ToolRun run;
  run.Status = Run(dir, args, out, err);
  // The files are read even after a failed start; a file that cannot be opened reads as empty.
  run.Out = WithNewlines(ReadText(out));
  run.Err = WithNewlines(ReadText(err));
  return run;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  // Any run of whitespace separates words and quotes mean nothing, so an empty line gives no
  // words.
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}
