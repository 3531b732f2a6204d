#include "presentation/TypeWriter.h"

#include <algorithm>

#include "core/GameMain.h"
#include "core/Services.h"
#include "core/Texts.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Game {
namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Texts are written a character at a time, and a character of UTF-8 text may take several
// bytes; cutting one in half would put a broken glyph on screen.
int32_t CharacterCount(const std::string& s) {
    return static_cast<int32_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::string FirstCharacters(const std::string& s, int32_t count) {
    size_t end = 0;
    for (int32_t n = 0; n < count && end < s.size(); ++n) {
        ++end;
        while (end < s.size() && IsContinuationByte(s[end])) ++end;
    }
    return s.substr(0, end);
}

// The idle lines only look different from one launch to the next, so the local time is seed
// enough: its low 32 bits, as a signed number.
uint64_t ClockSeed() {
    const auto low = static_cast<int32_t>(Services::Current().clock.Now().Ticks());
    return static_cast<uint64_t>(static_cast<int64_t>(low));
}

}  // namespace

void TypeWriter::OnEnable() {
    timer2 = 0;
    random = engine::Rng(ClockSeed());
    myText = GetNode().GetComponent<engine::Text>();
    if (isPlayer) ChangeText();
}

void TypeWriter::Update() {
    OnStartWriter();
}

void TypeWriter::ShowText(const std::string& text) {
    if (isActive) return;
    words = text;
    BeginWriting();
}

void TypeWriter::ChangeText() {
    timer2 = 0;
    if (isActive) return;
    const auto& talks = Texts::Table().talks;
    const int line = random.Next(static_cast<int>(talks.size()));
    words = std::string(talks[static_cast<size_t>(line)]);
    BeginWriting();
}

// currentPos is left alone: it is back at 0 after every finished text, and a text cut short
// by hiding the label carries on where it stopped.
void TypeWriter::BeginWriting() {
    isActive = true;
    WakeUp();
    timer = 0;
    SetLabel("");
}

void TypeWriter::OnStartWriter() {
    const float dt = GetScene().GetTime().deltaTime;
    if (!isActive) {
        // Only the hero's writer counts the silence; the other one waits for its next text.
        if (!isPlayer) {
            Sleep();
            return;
        }
        timer2 += dt;
        if (timer2 >= kIdleSeconds) ChangeText();
        return;
    }
    timer += dt;
    if (timer < charsPerSecond) return;
    // The remainder is dropped, so a slow frame never writes two characters at once.
    timer = 0;
    ++currentPos;
    if (currentPos % 2 == 0) {
        if (GameMain* game = GameMain::GetGameMain()) game->PlayAudio("event:/talk");
    }
    SetLabel(FirstCharacters(words, currentPos));
    if (currentPos >= CharacterCount(words)) OnFinish();
}

void TypeWriter::OnFinish() {
    timer = 0;
    isActive = false;
    currentPos = 0;
    SetLabel(words);
}

void TypeWriter::SetLabel(const std::string& text) {
    if (myText) myText->text = text;
}

}  // namespace Game
