#pragma once

#include <string>

namespace Game {

struct TextTable;

// How a save went. Anything but Saved leaves the previous save as it was.
enum class SaveOutcome {
    Saved,
    NoFloor,         // before the first floor or after leaving the run: nothing to save
    FileNotWritten,  // the save's text could not be written or moved into place (a full disk)
    DigestNotKept,   // the preferences that vouch for the text could not be written
};

// The note shown after a save: "已存档", or that saving failed and why, in the table's language.
std::string SaveNote(SaveOutcome outcome, const TextTable& texts);

}  // namespace Game
