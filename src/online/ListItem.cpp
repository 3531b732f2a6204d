/*
 * Keeps a leaderboard row's new texts from setContent until the next Update, which copies them to
 * whichever labels are set.
 */
#include "online/ListItem.h"

namespace Game {

void ListItem::setContent(const std::string& _rank, const std::string& _name,
                          const std::string& _score) {
    rank = _rank;
    name = _name;
    score = _score;
    needUpdate = true;
}

void ListItem::Update() {
    if (!needUpdate) return;
    if (textRank) textRank->text = rank;
    if (textName) textName->text = name;
    if (textScore) textScore->text = score;
    needUpdate = false;
}

}  // namespace Game
