/*
 * Turns JSON text into a tree of Json values by recursive descent, or gives nullopt if any part is
 * malformed. ParseJson makes a parser for one text; its Document method reads one value, and the
 * first character of each value decides which method reads it, with objects and arrays calling
 * back for their contents. They all share one read position, which never moves back. A failure at
 * any depth is passed up by each caller, so no partly read tree gets out.
 */
#include "tools/model_info_json_reader.h"

#include <cstdlib>

namespace gamelib::testing {
namespace {

// Holds only a view, so the text must outlive the parser. The position isn't reset, so one parser
// serves one Document call.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<Json> Document() {
    std::optional<Json> value = Value(0);
    SkipSpace();
    // Only white space may follow the value: "{} x" stops at the x and is refused.
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion, and so the stack. The outermost value has depth 0, so 65 nested empty
  // arrays pass and a 66th, at depth 65, fails.
  static constexpr int kMaxDepth = 64;

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  // Skips leading space even when the character doesn't match, so callers can try one character
  // after another.
  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Skips no space, because the second half of a surrogate pair must follow directly. On a
  // mismatch the position stays put, so the next word can be tried.
  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<Json> Value(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    SkipSpace();
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '{') return ObjectValue(depth);
    if (c == '[') return ArrayValue(depth);
    if (c == '"') {
      std::optional<std::string> s = StringValue();
      if (!s) return std::nullopt;
      return Json{std::move(*s)};
    }
    // Only the prefix is matched: in "truex" the x is left over, and the enclosing array, object
    // or Document refuses it.
    if (TakeWord("true")) return Json{true};
    if (TakeWord("false")) return Json{false};
    if (TakeWord("null")) return Json{nullptr};
    return NumberValue();
  }

  std::optional<Json> ObjectValue(int depth) {
    Take('{');
    Json::Object object;
    // The empty object is handled first because the loop demands a member. That also refuses
    // {"a":1,}, where a key must follow the comma.
    if (Take('}')) return Json{std::move(object)};
    do {
      SkipSpace();
      std::optional<std::string> key = StringValue();
      if (!key || !Take(':')) return std::nullopt;
      std::optional<Json> value = Value(depth + 1);
      // A repeated key is an error rather than an overwrite: {"a":1,"a":2} fails.
      if (!value || object.count(*key) != 0) return std::nullopt;
      object.emplace(std::move(*key), std::move(*value));
    } while (Take(','));
    if (!Take('}')) return std::nullopt;
    return Json{std::move(object)};
  }

  std::optional<Json> ArrayValue(int depth) {
    Take('[');
    Json::Array array;
    if (Take(']')) return Json{std::move(array)};
    do {
      // After a trailing comma, as in [1,], the bracket is tried as a number, has no digits and
      // fails.
      std::optional<Json> value = Value(depth + 1);
      if (!value) return std::nullopt;
      array.push_back(std::move(*value));
    } while (Take(','));
    if (!Take(']')) return std::nullopt;
    return Json{std::move(array)};
  }

  std::optional<Json> NumberValue() {
    // JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const size_t start = at_;
    const auto digits = [this] {
      const size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const size_t intStart = at_;
    const size_t intDigits = digits();
    // A leading zero must stand alone: "0", "-0" and "0.5" pass, "01" has two integer digits and
    // fails.
    if (intDigits == 0 || (intDigits > 1 && text_[intStart] == '0')) return std::nullopt;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return std::nullopt;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return std::nullopt;
    }
    // Copied into a string because strtod needs a terminating zero, which a view doesn't promise.
    // A number too large for a double, such as 1e999, becomes infinity.
    return Json{std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr)};
  }

  // Splits the code into groups of six bits, lowest last, under a lead byte that tells the length.
  // 0xE9 takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Reads exactly four hex digits of either case, with the length checked first so the loop can't
  // run past the end. "00e9" gives 0xE9.
  std::optional<uint32_t> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  std::optional<std::string> StringValue() {
    if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
    ++at_;
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      // The closing quote is the only successful way out; text that ends before it reaches the
      // nullopt below.
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;  // must be escaped
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::optional<uint32_t> code = Hex4();
          if (!code) return std::nullopt;
          if (*code >= 0xD800 && *code < 0xDC00) {
            if (!TakeWord("\\u")) return std::nullopt;
            const std::optional<uint32_t> low = Hex4();
            if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          }
          AppendUtf8(out, *code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  // Next character to read. It never exceeds the text's size, which the substr call in TakeWord
  // relies on, as it throws beyond the end.
  size_t at_ = 0;
};

}  // namespace

// The temporary parser is gone after this line, but the result stays valid because its strings are
// copies, not views into text.
std::optional<Json> ParseJson(std::string_view text) { return Parser(text).Document(); }

}  // namespace gamelib::testing
