#pragma once

#include <memory>
#include <string>

#include "backend/RankIndex.h"
#include "backend/ServerSettings.h"
#include "backend/Store.h"

namespace backend {

// The store and the rank index the settings name; the routes see only their interfaces.
std::unique_ptr<Store> OpenStore(const ServerSettings& settings);
std::unique_ptr<RankIndex> OpenRankIndex(const ServerSettings& settings, const std::string& board);

}  // namespace backend
