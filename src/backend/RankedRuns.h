#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "backend/Leaderboard.h"
#include "backend/Reply.h"
#include "backend/RunVerifier.h"
#include "backend/Store.h"

namespace backend {

// The runs that may reach the world board: each starts from a ticket this server issued to the
// player, whose seed it draws from its secret, and is played again from that seed, never from
// what the record says. A continued run goes on from a save that an earlier verified run of the
// same player left, so a chain of runs is verified link by link back to its ticket; a save the
// player wrote or edited, even with the game's own digest, belongs to no chain.
class RankedRuns {
public:
    RankedRuns(Store& store, Leaderboard& board, RunVerifier& verifier);

    // A new ticket of the user's: {"ticket": id, "seed": 16 hex digits}.
    Reply Issue(int64_t userId);
    // A record with the score it claims. The answer a record got is kept with its ticket, so
    // the same record sent again (a client that gave up waiting) is answered the same.
    Reply Submit(int64_t userId, int64_t claimed, const std::string& record);

    // The seed of a ticket: anyone holding the store's secret draws the same.
    static uint64_t Seed(const std::string& secret, const std::string& ticketId);

private:
    struct Facts;  // what the server reads of a record before it plays it

    Reply Verify(int64_t userId, int64_t claimed, const std::string& record, const Facts& facts);
    Reply Reproduced(int64_t userId, int64_t claimed, const Facts& facts,
                     const RunVerdict& verdict);
    const std::string& Secret();

    Store& store_;
    Leaderboard& board_;
    RunVerifier& verifier_;
    std::once_flag secretRead_;
    std::string secret_;
};

}  // namespace backend
