#include "backend/Store.h"

namespace backend {

TicketClaim TicketClaim::Of(const Seen& seen, int64_t userId, const std::string& recordHash,
                            int64_t staleBefore) {
    using S = State;
    if (seen.userId != userId) return {S::Foreign, {}};
    if (!seen.recordHash) return {S::Claimed, {}};
    // A claim nobody answered for too long belonged to a server that died verifying it.
    const bool abandoned = !seen.answer && seen.claimedAt < staleBefore;
    if (*seen.recordHash != recordHash) return {abandoned ? S::Claimed : S::Spent, {}};
    if (seen.answer) return {S::Answered, *seen.answer};
    return {abandoned ? S::Claimed : S::Busy, {}};
}

}  // namespace backend
