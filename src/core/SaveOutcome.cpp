/*
 * Turns a save's outcome into the player's note: the success text alone, or the failure text with
 * its reason formatted in.
 */
#include "core/SaveOutcome.h"

#include "core/Texts.h"

namespace Game {

std::string SaveNote(SaveOutcome outcome, const TextTable& texts) {
    // Indexed by the enumerator's value, so the table must keep the order of Txt.
    const auto text = [&texts](Txt id) { return texts.ui[static_cast<size_t>(id)]; };
    switch (outcome) {
        case SaveOutcome::Saved:
            return std::string(text(Txt::Saved));
        case SaveOutcome::NoFloor:
            return Texts::Format(text(Txt::SaveFailed), {text(Txt::SaveNoFloor)});
        case SaveOutcome::FileNotWritten:
            return Texts::Format(text(Txt::SaveFailed), {text(Txt::SaveFileNotWritten)});
        case SaveOutcome::DigestNotKept:
            return Texts::Format(text(Txt::SaveFailed), {text(Txt::SaveDigestNotKept)});
    }
    // Reached only by a value outside the four enumerators; the failure text then skips Format and
    // carries no reason.
    return std::string(text(Txt::SaveFailed));
}

}  // namespace Game
