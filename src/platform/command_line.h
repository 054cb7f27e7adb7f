#pragma once
// The program's arguments as UTF-8 text.
#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name: argv as it is on Linux (file
// names are bytes there), the wide command line converted on Windows, where
// argv holds the arguments in the old code page.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace platform
