#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "backend/ServerSettings.h"

namespace backend {

// `dungeon-backend admin COMMAND ...`: the operator's work on the records (and the rank index)
// that the server with the same settings uses. `args` are the words after "admin". Prints one
// line of what was done to `out` (a line per report for `reports`) and returns 0; else says
// why to `err` and returns 1 when it could not be done (an unknown name, a store that does
// not answer, a running server that keeps the board in memory) or 2 for bad arguments.
int RunAdmin(const std::vector<std::string>& args, const EnvLookup& env, std::ostream& out,
             std::ostream& err);

// What `dungeon-backend admin --help` prints.
std::string AdminHelp();

}  // namespace backend
