// Text conversion between the model files' code pages and UTF-8: correct for real text, and
// invalid or cut-off sequences become U+FFFD instead of failing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/text.h"

namespace gamelib {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

TEST(Text, ShiftJisDecodesDoubleByteCharactersWhoseSecondByteIsABackslash) {
  // ソ 83 5C, 表 95 5C, 能 94 5C; a plain backslash stays a backslash.
  EXPECT_EQ(Cp932ToUtf8("\x83\x5C\x95\x5C\x94\x5C\\a.bmp"), "ソ表能\\a.bmp");
  EXPECT_EQ(Utf8ToCp932("センター"), "\x83\x5A\x83\x93\x83\x5E\x81\x5B");
}

TEST(Text, InvalidAndCutOffSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string_view input;
    std::string expected;
  };
  const Case shiftJis[] = {
      {"\x82\xA0\x82", std::string("あ") + kReplacement},  // cut inside the last character
      {"a\xFF"
       "b",
       std::string("a") + kReplacement + "b"},
      {"", ""},
  };
  for (const Case& c : shiftJis) EXPECT_EQ(Cp932ToUtf8(c.input), c.expected);

  EXPECT_EQ(Utf16LeToUtf8(std::string_view("A\0B", 3)), std::string("A") + kReplacement);
  EXPECT_EQ(Utf16LeToUtf8(std::string_view("\x00\xD8"
                                           "A\0",
                                           4)),  // lone high surrogate
            std::string(kReplacement) + "A");
  EXPECT_EQ(SanitizeUtf8("ok\xC3(\xFF"), std::string("ok") + kReplacement + "(" + kReplacement);
  EXPECT_EQ(SanitizeUtf8("ジェネ"), "ジェネ");
}

TEST(Text, CharactersShiftJisCannotHoldBecomeQuestionMarks) {
  // One question mark per character, however many bytes its UTF-8 form has.
  EXPECT_EQ(Utf8ToCp932("a€ü b"), "a?? b");
}

TEST(Text, Utf16RoundTripsCharactersOutsideTheBasicPlane) {
  const std::string text = "顔😀";
  const std::string utf16 = Utf8ToUtf16Le(text);
  EXPECT_EQ(utf16.size(), 2u + 4u);
  EXPECT_EQ(Utf16LeToUtf8(utf16), text);
}

TEST(Text, CodePagesMapToTheirEncodings) {
  struct Case {
    int codePage;
    std::string_view bytes;
    std::string expected;
  };
  const Case cases[] = {
      {932, "\x82\xA0", "あ"}, {936, "\xD6\xD0", "中"},   {949, "\xC7\xD1", "한"},
      {950, "\xA4\xA4", "中"}, {1252, "caf\xE9", "café"}, {32764, "caf\xC3\xA9", "café"},
      {437, "\x82\xA0", "あ"},  // any other code page reads as Shift-JIS
  };
  for (const Case& c : cases)
    EXPECT_EQ(CodePageToUtf8(c.codePage, c.bytes), c.expected) << c.codePage;
}

TEST(Text, ConversionsOnSeveralThreadsDoNotDisturbEachOther) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        const bool ok = (t % 2 == 0) ? Cp932ToUtf8("\x83\x5A\x83\x93\x83\x5E\x81\x5B") == "センター"
                                     : Utf16LeToUtf8(Utf8ToUtf16Le("ジェネ")) == "ジェネ";
        if (!ok) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace gamelib
