// A program the Windows tests launch: it appends its arguments (one per line, as the
// system's command-line rules split them) and its working directory, in UTF-8, to the file
// that AUTORUN_RECORD names, then exits.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  wchar_t record[MAX_PATH];
  if (!GetEnvironmentVariableW(L"AUTORUN_RECORD", record, MAX_PATH)) return 2;
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string text;
  for (int i = 1; i < count; ++i) text += "arg:" + Utf8(args[i]) + "\n";
  LocalFree(args);
  wchar_t directory[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, directory);
  text += "cwd:" + Utf8(directory) + "\n";
  FILE* file = _wfopen(record, L"ab");
  if (!file) return 3;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return 0;
}
