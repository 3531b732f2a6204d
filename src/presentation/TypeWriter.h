#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Random.h"
#include "platform/engine/Text.h"

namespace Game {

// Writes a text into the label on its own node one character at a time, with a blip on every
// second character. The tip panel uses it for the tip's text; the hero's speech bubble
// (isPlayer) also says a random idle line after every 5 seconds of silence.
class TypeWriter : public engine::Component {
public:
    static constexpr float kIdleSeconds = 5.0f;

    engine::Text* myText = nullptr;
    // Despite its name, the delay in seconds between two characters.
    float charsPerSecond = 0.4f;
    bool isPlayer = true;  // chosen when it is made
    std::string words;
    bool isActive = false;
    float timer = 0;
    float timer2 = 0;
    int32_t currentPos = 0;

    void OnEnable() override;
    void Update() override;

    // Both are ignored while a text is still being written.
    void ShowText(const std::string& text);
    void ChangeText();
    void StartEffect() {
        isActive = true;
        WakeUp();
    }
    // Ends the text at once, all of it shown.
    void OnFinish();

private:
    void OnStartWriter();
    void BeginWriting();
    void SetLabel(const std::string& text);

    engine::Rng random;
};

}  // namespace Game
