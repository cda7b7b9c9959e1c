// model-info FILE: prints the summary of a model (PMD, PMX) or motion (VMD) as JSON on standard
// output. Exit code 0 on success, 1 when the file cannot be read, 2 for a wrong command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.h"
#include "json_writer.h"
#include "summary_json.h"

namespace {

constexpr const char* kUsage = "usage: model-info FILE\n";

struct Options {
  std::string file;
};

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("-") || !options.file.empty()) return std::nullopt;
    options.file = argument;
  }
  if (options.file.empty()) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The library's own log lines would only repeat what the summary or the error says.
  gamelib::SetLogToStderr(false);
  gamelib::tools::JsonWriter json;
  std::string error;
  if (!gamelib::tools::WriteFileSummary(options->file, json, error)) {
    std::fprintf(stderr, "model-info: %s\n", error.c_str());
    return 1;
  }
  std::fputs(json.Text().c_str(), stdout);
  return 0;
}
