// A program's command-line arguments in UTF-8, whatever the system's code page. Windows hands
// `main` its arguments in that code page, where a name outside it (Japanese on a Western system)
// is lost; there they are read from the wide command line instead. Elsewhere argv is UTF-8 already
// and passes through.
#pragma once

#include <string>
#include <vector>

namespace gamelib {

// argv[0] included, as in argv.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace gamelib
