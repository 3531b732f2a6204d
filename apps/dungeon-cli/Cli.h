#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Runs the headless tool with its arguments (without the program name) and returns the exit
// status: 0 on success, 2 on bad arguments or a data folder that cannot be made, 1 when the
// grid check of --check finds a problem.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
