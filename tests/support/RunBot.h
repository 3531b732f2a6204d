#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Session.h"
#include "persist/RunRecord.h"

namespace clitest {

// A player who sees the whole floor (it reads the grid the game drew) and plays any seed to an
// end the tests want, with nothing but key presses, so that its runs are as honest as anyone's.
class RunBot {
public:
    explicit RunBot(cli::Session& session) : session_(session) {}

    // Walks down `floors` staircases; false when the hero could not reach one or died.
    bool Descend(int floors);
    // Throws the purse away, walks into the enemies until one kills the hero, and gives up the
    // revive; true once the game over shows.
    bool Die();

private:
    // One step along the shortest walk to the nearest cell that `wanted` takes; false when
    // none can be reached. Cells next to an enemy are walked through only when nothing else
    // leads there.
    bool StepTowards(const std::function<bool(int, int)>& wanted);
    bool Over() const;

    cli::Session& session_;
};

// A ranked run the bot plays from the tickets `issue` gives, in the data folder `out`: down one
// staircase and then to its death, or, with `saveInstead`, a save and the game closed. When
// `start` names a data folder the run continues its save instead of descending. The bot does
// not find its way on every floor, so it plays from new tickets until it does. The record has
// the ticket it started from.
// One such run from `ticket`, continuing the save in `out` when `continued`; nothing when the
// bot could not bring it to its end.
std::optional<Game::RunRecord> BotRankedOnce(const platform::RunTicket& ticket,
                                             const std::string& out, bool continued,
                                             bool saveInstead);
Game::RunRecord BotRanked(const std::function<platform::RunTicket()>& issue, const std::string& out,
                          bool saveInstead = false, const std::string& start = "");

}  // namespace clitest
