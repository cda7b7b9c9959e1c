// A strict JSON reader for checking model-info's output: anything that is not one well-formed
// JSON value (with nothing but white space after it) is refused.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gamelib::testing {

struct Json {
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

  bool IsObject() const { return std::holds_alternative<Object>(value); }
  // Members and elements; a missing key or a wrong kind fails the calling test with an exception.
  const Json& operator[](const std::string& key) const { return std::get<Object>(value).at(key); }
  const Array& AsArray() const { return std::get<Array>(value); }
  const std::string& AsString() const { return std::get<std::string>(value); }
  double AsNumber() const { return std::get<double>(value); }
  bool Has(const std::string& key) const { return std::get<Object>(value).count(key) != 0; }
};

std::optional<Json> ParseJson(std::string_view text);

}  // namespace gamelib::testing
