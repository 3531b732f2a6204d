#pragma once

#include <ostream>

#include "Session.h"

namespace cli {

// Prints the world leaderboard's top 100 and the entry of the player this data folder signed
// up, with ranks from 1 as the game shows them: a table, or one JSON object. Throws
// OnlineFailure when the back-end does not answer.
void PrintBoard(const Options& options, std::ostream& out);

}  // namespace cli
