#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Api.h"
#include "ServerProcess.h"

namespace backendtest {

// One server per backing for a whole suite; each test signs up names of its own.
class ServerSuite : public ::testing::TestWithParam<Backing> {
protected:
    struct Shared {
        explicit Shared(Backing backing)
            : services(backing),
              server(DUNGEON_BACKEND_BINARY, dir.Path(), services.ServerArgs({kUnverified})) {}
        TempDir dir;
        BackingServices services;
        ServerProcess server;
    };

    static void TearDownTestSuite() { shared_.clear(); }
    void SetUp() override {
        std::unique_ptr<Shared>& shared = shared_[GetParam()];
        if (!shared) shared = std::make_unique<Shared>(GetParam());
        server_ = &shared->server;
        client_ = server_->Client();
    }

    // Rows of users, sessions, objects and statistics in the server's records.
    std::array<int64_t, 4> Rows() const {
        const Shared& shared = *shared_.at(GetParam());
        return shared.services.Rows(shared.dir.Path());
    }

    static inline std::map<Backing, std::unique_ptr<Shared>> shared_;
    ServerProcess* server_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace backendtest
