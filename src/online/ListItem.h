#pragma once

#include <string>

#include "online/ScrollList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

// Beside a verified score; the leaderboard's legend (Txt::VerifiedLegend) says what it means.
inline constexpr char kVerifiedMark[] = "\u221a";

// One row of the leaderboard list: rank, name, the mark of a verified score, and the score. New
// texts wait for the row's next frame, so rows are only ever written on the frame, never from an
// answer.
class ListItem : public engine::Component {
public:
    engine::Text* textRank = nullptr;
    engine::Text* textName = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textVerified = nullptr;
    ScrollList::Row row;
    bool needUpdate = false;

    void setContent(const ScrollList::Row& shown);
    void Update() override;
};

}  // namespace Game
