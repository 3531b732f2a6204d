/*
 * Chooses each engine by whether its setting is filled in: without one, a SQLite store and a tree
 * index; otherwise PostgreSQL and Redis, which are handed the setting's text.
 */
#include "backend/Engines.h"

#include "backend/PgStore.h"
#include "backend/RedisRankIndex.h"
#include "backend/SqliteStore.h"
#include "backend/TreeRankIndex.h"

namespace backend {

std::unique_ptr<Store> OpenStore(const ServerSettings& settings) {
    if (settings.store.empty()) return std::make_unique<SqliteStore>(settings.DatabasePath());
    return std::make_unique<PgStore>(settings.store);
}

std::unique_ptr<RankIndex> OpenRankIndex(const ServerSettings& settings, const std::string& board) {
    if (settings.ranks.empty()) return std::make_unique<TreeRankIndex>();
    return std::make_unique<RedisRankIndex>(settings.ranks, board);
}

}  // namespace backend
