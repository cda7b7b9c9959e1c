// A stand-in for ffmpeg.exe in render-scene's Windows tests: it writes, into the file its last
// argument names (after "file:"), each of its arguments on a line, how many bytes its standard
// input held, and whether that file's name could be moved away meanwhile. Exits with 0. Asked
// for help (-h, as render-scene asks what its muxers take), it answers with an empty list.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"-h") return 0;
  }
  std::string record;
  for (int i = 1; i < argc; ++i) record += Utf8(argv[i]) + "\n";
  unsigned long long bytes = 0;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes += got;
  record += "stdin bytes: " + std::to_string(bytes) + "\n";
  std::wstring output = argv[argc - 1];
  if (output.rfind(L"file:", 0) == 0) output.erase(0, 5);
  const std::wstring moved = output + L".moved";
  const bool movable = MoveFileW(output.c_str(), moved.c_str()) != 0;
  if (movable) MoveFileW(moved.c_str(), output.c_str());
  record += std::string("name held: ") + (movable ? "no" : "yes") + "\n";
  std::FILE* file = _wfopen(output.c_str(), L"wb");
  if (file == nullptr) return 1;
  std::fwrite(record.data(), 1, record.size(), file);
  return std::fclose(file) == 0 ? 0 : 1;
}
