#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <memory>

#include "Api.h"
#include "ServerProcess.h"

namespace backendtest {

// One server for a whole suite; each test signs up names of its own.
class ServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dir_->Path());
    }
    static void TearDownTestSuite() {
        server_.reset();
        dir_.reset();
    }
    void SetUp() override { client_ = server_->Client(); }

    // Rows of users, sessions, objects and statistics, read from the database file itself.
    static std::array<int64_t, 4> Rows() {
        sqlite3* db = nullptr;
        const std::string path = dir_->Path() + "/dungeon-backend.sqlite";
        std::array<int64_t, 4> rows{};
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT (SELECT count(*) FROM users), (SELECT count(*) FROM "
                               "sessions), (SELECT count(*) FROM objects), (SELECT count(*) "
                               "FROM statistics)",
                               -1, &q, nullptr);
            if (sqlite3_step(q) == SQLITE_ROW)
                for (int i = 0; i < 4; ++i) rows[i] = sqlite3_column_int64(q, i);
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return rows;
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace backendtest
