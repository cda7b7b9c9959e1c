/*
 * Builds JSON text in one string, with a stack that holds one flag per open container. Values pass
 * through BeforeValue, which places commas and line breaks, and AfterValue, which ends the
 * document. A key leaves afterKey_ set so that its value joins it on the line. Nothing checks the
 * nesting, so callers must pair each Begin with its own End and follow each key with one value.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "gamelib/engine.h"

namespace gamelib::tools {
namespace {

// The shortest text that reads back as the same value; JSON has no NaN or infinities.
template <typename Number>
std::string NumberText(Number value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  // Working in the value's own type keeps floats short: 0.1f gives 0.1, not the longer digits of
  // its double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

JsonWriter& JsonWriter::BeginObject() {
  Open('{');
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Open('[');
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendQuoted(name);
  text_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendQuoted(text);
  AfterValue();
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) { return Token(std::to_string(value)); }

JsonWriter& JsonWriter::Float(float value) { return Token(NumberText(value)); }

JsonWriter& JsonWriter::Double(double value) { return Token(NumberText(value)); }

JsonWriter& JsonWriter::Bool(bool value) { return Token(value ? "true" : "false"); }

JsonWriter& JsonWriter::Null() { return Token("null"); }

JsonWriter& JsonWriter::Token(std::string_view token) {
  BeforeValue();
  text_ += token;
  AfterValue();
  return *this;
}

// A value or key goes on its own line inside a container, after a comma unless it is the first;
// a value right after its key stays on the key's line.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (emptyLevels_.empty()) return;
  if (!emptyLevels_.back()) text_ += ',';
  emptyLevels_.back() = false;
  NewLine();
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  text_ += bracket;
  // Pushed after BeforeValue, which still has to indent for, and mark as filled, the container
  // outside.
  emptyLevels_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  if (emptyLevels_.empty()) return;
  const bool empty = emptyLevels_.back();
  // Popped before NewLine so that the closing bracket lines up with the outer level. An empty
  // container skips the line break and stays as {} or [].
  emptyLevels_.pop_back();
  if (!empty) NewLine();
  text_ += bracket;
  AfterValue();
}

void JsonWriter::AfterValue() {
  if (emptyLevels_.empty()) text_ += '\n';
}

void JsonWriter::NewLine() {
  text_ += '\n';
  text_.append(emptyLevels_.size() * 2, ' ');
}

void JsonWriter::AppendQuoted(std::string_view text) {
  text_ += '"';
  for (const char c : engine::ValidUtf8(text)) {
    switch (c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      case '\t':
        text_ += "\\t";
        break;
      case '\b':
        text_ += "\\b";
        break;
      case '\f':
        text_ += "\\f";
        break;
      default:
        // Bytes of multi-byte characters can be negative as plain char. The cast keeps them above
        // 0x20, so they are copied and not escaped.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          text_ += escape;
        } else {
          text_ += c;
        }
    }
  }
  text_ += '"';
}

}  // namespace gamelib::tools
