/*
 * Hands out tickets for ranked runs and decides whether a submitted run counts. Issue stores a
 * ticket and returns a seed derived from it; Submit claims the ticket for one record, has Verify
 * replay the record with the same seed, and keeps the reply with the ticket. A record sent again
 * gets the kept reply without another replay. The steps of Submit depend on their order: the
 * ticket is claimed before the costly replay and settled after it, whether with an answer or by
 * release.
 */
#include "backend/RankedRuns.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "backend/ApiError.h"
#include "backend/Secrets.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr size_t kTicketBytes = 16;
constexpr size_t kMaxReportBytes = 1024;
// Longer than any record waits and plays: a claim older than this belongs to a server that
// died verifying it, and the record may be sent again.
constexpr int64_t kClaimSeconds = 600;
// When to send again a record that is being verified right now.
constexpr int kBusySeconds = 5;

// Always 16 digits, filled from the right: 0xab gives "00000000000000ab". Sent as text, the seed
// keeps all 64 bits, which a JSON reader that stores numbers as doubles would not.
std::string Hex16(uint64_t v) {
    static const char* const digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int k = 15; k >= 0; --k, v >>= 4) out[static_cast<size_t>(k)] = digits[v & 15];
    return out;
}

Reply Unverified(const std::string& reason) {
    return {200, {{"verified", false}, {"reason", reason}}};
}

// Gives null when a level is missing or has another type, so a malformed record raises no
// exception here. The pointer leads into `object` and is valid only as long as that lives.
const std::string* Member(const json& object, const char* outer, const char* inner) {
    const auto o = object.find(outer);
    if (o == object.end() || !o->is_object()) return nullptr;
    const auto i = o->find(inner);
    if (i == o->end() || !i->is_string()) return nullptr;
    return &i->get_ref<const std::string&>();
}

}  // namespace

// What Submit reads from the record for the later steps. gameOver stays false when the record
// gives no reason for its end.
struct RankedRuns::Facts {
    std::string ticket;
    std::optional<std::string> continuedSave;  // its SHA-256
    bool gameOver = false;
};

RankedRuns::RankedRuns(Store& store, Leaderboard& board, RunVerifier& verifier)
    : store_(store), board_(board), verifier_(verifier) {}

// Read from the store once per object and shared by all threads. If the store throws, call_once
// does not count the call as done and the next one tries again.
const std::string& RankedRuns::Secret() {
    std::call_once(secretRead_, [this] { secret_ = store_.Secret(); });
    return secret_;
}

// The seed is not stored: the secret and the ticket id give the same number at Issue and at
// Submit, also on another server that shares the store.
uint64_t RankedRuns::Seed(const std::string& secret, const std::string& ticketId) {
    return KeyedNumber(secret, "run ticket " + ticketId);
}

Reply RankedRuns::Issue(int64_t userId) {
    if (!verifier_.Enabled()) throw ApiError::Unavailable();
    const std::string id = RandomHex(kTicketBytes);
    const uint64_t seed = Seed(Secret(), id);
    store_.AddTicket(id, userId);
    return {201, {{"ticket", id}, {"seed", Hex16(seed)}}};
}

Reply RankedRuns::Submit(int64_t userId, int64_t claimed, const std::string& record) {
    if (!verifier_.Enabled()) throw ApiError::Unavailable();
    // With exceptions switched off, text that is not JSON gives a discarded value, which the next
    // line turns away like any other non-object.
    const json parsed = json::parse(record, nullptr, false);
    if (!parsed.is_object()) throw ApiError::BadRun();
    const std::string* ticket = Member(parsed, "ticket", "id");
    if (!ticket) return Unverified("the run started from no ticket of this server");
    Facts facts{*ticket, std::nullopt, false};
    if (const std::string* save = Member(parsed, "continued", "save"))
        facts.continuedSave = Sha256Hex(*save);
    if (const std::string* reason = Member(parsed, "end", "reason"))
        facts.gameOver = *reason == "gameOver";

    // The record's hash goes with the claim, so that the same record sent again can be told from a
    // different run on the same ticket. At time 10000 the limit for an abandoned claim is 9400.
    const TicketClaim claim =
        store_.ClaimTicket(facts.ticket, userId, Sha256Hex(record),
                           static_cast<int64_t>(std::time(nullptr)) - kClaimSeconds);
    switch (claim.state) {
        case TicketClaim::State::Unknown:
            return Unverified("no such ticket was issued");
        case TicketClaim::State::Foreign:
            return Unverified("the ticket was issued to another player");
        case TicketClaim::State::Spent:
            return Unverified("the ticket was used by another run");
        case TicketClaim::State::Busy:
            throw ApiError::Busy(kBusySeconds);
        // The text is what the end of Submit stored: an object with the status and the body of the
        // first reply.
        case TicketClaim::State::Answered: {
            const json kept = json::parse(claim.answer, nullptr, false);
            if (!kept.is_object() || !kept.contains("status") || !kept.contains("body"))
                throw ApiError::Internal();
            return {kept["status"].get<int>(), kept["body"]};
        }
        case TicketClaim::State::Claimed:
            break;
    }
    std::optional<Reply> reply;
    try {
        reply = Verify(userId, claimed, record, facts);
    } catch (const ApiError& e) {
        // Busy or unavailable for now: the ticket waits for the record to come again.
        if (e.status == 429 || e.status == 503) {
            store_.SettleTicket(facts.ticket, std::nullopt);
            throw;
        }
        // Other errors are final and become the ticket's answer, so sending the record again
        // brings the same error and no new replay.
        reply = Reply{e.status, {{"code", e.code}, {"error", e.text}}};
    }
    store_.SettleTicket(facts.ticket,
                        json{{"status", reply->status}, {"body", reply->body}}.dump());
    return *reply;
}

Reply RankedRuns::Verify(int64_t userId, int64_t claimed, const std::string& record,
                         const Facts& facts) {
    // Checked before the replay to spare its cost. The save is not used up yet, so a run that
    // fails to verify leaves it to be continued.
    if (facts.continuedSave && !store_.HasRunSave(userId, *facts.continuedSave))
        return Unverified("the run continues a save that no verified run of this player left");
    const RunVerdict verdict = verifier_.Verify(record, userId, Seed(Secret(), facts.ticket));
    switch (verdict.outcome) {
        case RunVerdict::Outcome::TooCostly:
            throw ApiError::RunTooLong();
        case RunVerdict::Outcome::Unplayable:
            throw ApiError::BadRun();
        case RunVerdict::Outcome::Reproduced:
            // A replay that works but gives another score than the claimed one is treated like one
            // that differs, and is reported below.
            if (verdict.score == claimed) return Reproduced(userId, claimed, facts, verdict);
            break;
        case RunVerdict::Outcome::Differs:
            break;
    }
    std::string words =
        "claimed " + std::to_string(claimed) + ", replayed " + std::to_string(verdict.score);
    if (!verdict.problem.empty()) words += " (" + verdict.problem + ")";
    // Cuts a long report; the minimum keeps resize from padding a short one with zero bytes.
    words.resize(std::min(words.size(), kMaxReportBytes));
    store_.SaveObject("ServerReport", words, userId);
    return {200,
            {{"verified", false},
             {"replayedScore", verdict.score},
             {"reason", verdict.problem.empty() ? "the replay arrived at another score"
                                                : "the replay went astray at " + verdict.problem}}};
}

// A save goes on only once: the one the run continued is used up, and the one it left (if
// it saved) is the next link of its chain.
Reply RankedRuns::Reproduced(int64_t userId, int64_t claimed, const Facts& facts,
                             const RunVerdict& verdict) {
    // Two runs that continue the same save can both pass the check in Verify; only the one that
    // takes it here goes on.
    if (facts.continuedSave && !store_.TakeRunSave(userId, *facts.continuedSave))
        return Unverified("the save was continued already");
    if (verdict.saved) store_.AddRunSave(userId, Sha256Hex(*verdict.saved));
    // A run that stopped without game over is verified and its save can be continued, but its
    // score does not reach the board.
    if (!facts.gameOver) return {200, {{"verified", true}}};
    const double stored = board_.Submit(userId, static_cast<double>(claimed));
    store_.AddVerifiedRun(userId, static_cast<double>(claimed));
    return {200, {{"verified", true}, {"statisticValue", ValueJson(stored)}}};
}

}  // namespace backend
