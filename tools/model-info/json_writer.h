// A small JSON writer: values, objects and arrays, indented two spaces. Strings are escaped and
// made valid UTF-8; numbers that JSON cannot hold (NaN, infinities) become null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gamelib::tools {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next value, inside an object.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  JsonWriter& Int(int64_t value);
  JsonWriter& Float(float value);  // shortest text that reads back as the same float
  JsonWriter& Double(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // The document so far, with a final newline once the outermost value is complete.
  const std::string& Text() const { return text_; }

 private:
  // A value written as it stands (a number, true, false or null).
  JsonWriter& Token(std::string_view token);
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void AfterValue();
  void NewLine();
  void AppendQuoted(std::string_view text);

  std::string text_;
  std::vector<bool> emptyLevels_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace gamelib::tools
