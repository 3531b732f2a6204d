/*
 * Turns a back-end error and the server's address into one English line that says why the game
 * plays offline, choosing the words by the kind of failure and, when the service itself answered,
 * by its code.
 */
#include "platform/backend/BackendError.h"

#include "platform/engine/Log.h"

namespace platform {

std::string OfflineReason(const BackendError& error, const std::string& server) {
    // Both texts come from the caller and end up in one log line, so only their Printable forms
    // are used below; the raw address is only tested for being empty.
    const std::string at = engine::Log::Printable(server);
    const std::string detail = engine::Log::Printable(error.message);
    switch (error.noAnswer) {
        case NoAnswer::None:
            if (error.code == kWrongApplication)
                return "the server at " + at + " refused the application key (401)";
            // The service's own words are the players' language, not the log's.
            return "the server at " + at + " answered with error " + std::to_string(error.code);
        // An empty address means nothing was set; otherwise the line names the address, id and key
        // together, because the error does not tell which one was unusable.
        case NoAnswer::Unusable:
            return server.empty() ? "no back-end server is set"
                                  : "the back-end settings (the server address " + at +
                                        ", the application id or key) cannot be used";
        case NoAnswer::Refused:
            return "nothing listens at " + at + " (connection refused)";
        case NoAnswer::TimedOut:
            return "the server at " + at + " did not answer in time";
        case NoAnswer::UnknownHost:
            return "the name of the server in " + at + " does not resolve";
        case NoAnswer::Tls:
            return "the secure connection to " + at + " failed (" + detail + ")";
        case NoAnswer::NotProtocol:
            return "what answers at " + at + " is not a dungeon-backend: " + detail;
        case NoAnswer::Other:
            break;
    }
    // Other ends here through its break, with the message as the only detail.
    return "the server at " + at + " cannot be reached (" + detail + ")";
}

}  // namespace platform
