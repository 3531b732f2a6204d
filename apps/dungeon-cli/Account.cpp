/*
 * Connects the command-line tool to its back-end and deletes accounts there. Both functions wait
 * for each answer before sending the next request, because an Asker keeps only one answered flag
 * and one error for all of them.
 */
#include "Asker.h"

namespace cli {

std::optional<platform::BackendUser> Connect(Asker& ask, const Options& options) {
    platform::HttpBackend& backend = ask.Backend();
    backend.Initialize(options.backend, ask.Done());
    ask.Wait("connection");
    std::optional<platform::BackendUser> user;
    backend.CurrentUser(ask.Done(&user));
    ask.Wait("user look-up");
    return user;
}

void DeleteAccount(const Options& options, std::ostream& out) {
    Asker ask(options);
    const std::optional<platform::BackendUser> user = Connect(ask, options);
    if (!user) throw OnlineFailure{"no account signed up in this data folder"};
    ask.Backend().DeleteAccount(ask.Done());
    ask.Wait("account deletion");
    out << "deleted the account " << user->username << "\n";
}

}  // namespace cli
