/*
 * Holds a row's new contents until the next Update, which copies them into whichever text fields
 * are set and clears the flag.
 */
#include "online/ListItem.h"

namespace Game {

void ListItem::setContent(const ScrollList::Row& shown) {
    row = shown;
    needUpdate = true;
}

void ListItem::Update() {
    if (!needUpdate) return;
    if (textRank) textRank->text = row.rank;
    if (textName) textName->text = row.name;
    if (textScore) textScore->text = row.score;
    if (textVerified) textVerified->text = row.verified ? kVerifiedMark : "";
    needUpdate = false;
}

}  // namespace Game
