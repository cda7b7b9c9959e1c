// Code pages through the Win32 code-page functions. Each byte sequence the code page cannot
// decode becomes one U+FFFD, as with iconv on Linux. The console's output code page too.
#include <windows.h>

#include <string>

#include "os/os.h"
#include "os/windows/wide_text.h"

namespace gamelib {
namespace {

// Appends the UTF-16 of `bytes`, which must all decode, or returns false without appending.
bool AppendDecoded(UINT codePage, const char* bytes, int count, std::wstring& out) {
  wchar_t units[4];
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, count, units, 4);
  if (length <= 0) return false;
  out.append(units, static_cast<size_t>(length));
  return true;
}

std::wstring Utf8ToWide(std::string_view utf8) {
  std::wstring wide;
  if (utf8.empty()) return wide;
  // Without MB_ERR_INVALID_CHARS invalid sequences become U+FFFD.
  const int size = static_cast<int>(utf8.size());
  wide.resize(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size);
  wide.resize(static_cast<size_t>(length > 0 ? length : 0));
  return wide;
}

// Code pages of one or two bytes per character, one character at a time, so an undecodable one
// gives one replacement and decoding goes on after it.
std::wstring CodePageToWide(UINT codePage, std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      wide.push_back(static_cast<wchar_t>(byte));
      ++i;
      continue;
    }
    const bool lead = IsDBCSLeadByteEx(codePage, byte) != 0;
    if (lead && i + 1 < bytes.size() && AppendDecoded(codePage, bytes.data() + i, 2, wide)) {
      i += 2;
      continue;
    }
    if (!lead && AppendDecoded(codePage, bytes.data() + i, 1, wide)) {
      ++i;
      continue;
    }
    wide.push_back(L'\xFFFD');
    ++i;
  }
  return wide;
}

}  // namespace

std::string DecodeCodePage(int codePage, std::string_view bytes) {
  return WideToUtf8(CodePageToWide(static_cast<UINT>(codePage), bytes));
}

std::string EncodeCodePage(int codePage, std::string_view utf8) {
  const std::wstring wide = Utf8ToWide(utf8);
  std::string out;
  out.reserve(wide.size() * 2);
  // One character at a time, so each one the code page lacks (no best-fit look-alikes) is one '?'.
  for (size_t i = 0; i < wide.size();) {
    const bool pair =
        i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1]);
    const int units = pair ? 2 : 1;
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int length =
        WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide.data() + i,
                            units, bytes, sizeof bytes, "?", &usedDefault);
    if (length <= 0 || usedDefault) {
      out.push_back('?');
    } else {
      out.append(bytes, static_cast<size_t>(length));
    }
    i += static_cast<size_t>(units);
  }
  return out;
}

unsigned SwitchConsoleOutputToUtf8() {
  const UINT previous = GetConsoleOutputCP();
  if (previous == 0 || previous == CP_UTF8) return 0;  // no console, or UTF-8 already
  SetConsoleOutputCP(CP_UTF8);
  return previous;
}

void RestoreConsoleOutput(unsigned codePage) {
  if (codePage != 0) SetConsoleOutputCP(codePage);
}

bool ConsoleIsThisProgramsOwn() {
  DWORD processes[2];
  return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR &&
         GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace gamelib
