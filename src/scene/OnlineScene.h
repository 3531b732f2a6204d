#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

namespace Game {

class GameMain;

// Hands the back-end's answers to the game once a frame, before any other object's update, so
// every online routine continues on the frame.
class BackendAnswers : public engine::Component {
public:
    void Update() override;
};

// The online screens on the panels the scene has made for them: the sign-up panel with its
// name field, button and error text, and the leaderboard list with its rows, the player's own
// row, the close button and the one that deletes the player's account; the start screen's
// leaderboard button opens the list.
void BuildLoginPanel(engine::Node& panel, GameMain& game);
void BuildRankList(engine::Node& panel, GameMain& game);
// The question the leaderboard's "delete my account" asks, opening on "cancel".
void BuildDeleteAccountDialog(engine::Node& dialog, GameMain& game);

}  // namespace Game
