#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

// One row of the leaderboard list: rank, name and score. New texts wait for the row's next
// frame, so rows are only ever written on the frame, never from an answer.
class ListItem : public engine::Component {
public:
    engine::Text* textRank = nullptr;
    engine::Text* textName = nullptr;
    engine::Text* textScore = nullptr;
    std::string rank;
    std::string name;
    std::string score;
    bool needUpdate = false;

    void setContent(const std::string& _rank, const std::string& _name, const std::string& _score);
    void Update() override;
};

}  // namespace Game
