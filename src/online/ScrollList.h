#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Template.h"
#include "platform/engine/Text.h"

namespace Game {

// The world leaderboard panel: up to 100 rows and the player's own rank below them. Opening
// it asks the back-end again only once the refresh time has passed (20 minutes after the
// last query, or at once after a new high score).
class ScrollList : public engine::Component {
public:
    struct Row {
        std::string rank, name, score;
        bool verified = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    engine::Template itemPrefab;
    engine::Node* content = nullptr;
    std::optional<std::vector<Row>> dataList;
    bool needUpdate = false;
    engine::Text* mRank = nullptr;
    engine::Text* mName = nullptr;
    engine::Text* mScore = nullptr;

    void OnEnable() override;
    void Update() override;

    void setData(std::vector<Row> rows);
    void GetData();

    // A score as the list shows it: whole scores without a decimal point.
    static std::string ScoreText(double value);

private:
    void GetOwnEntry();
    void RebuildRows();
    static platform::LeaderboardQuery Query(int limit);
};

}  // namespace Game
