#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {

// A single-line text entry. The front-end appends typed text (UTF-8, possibly from an input
// method) while the field has the focus.
class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    size_t maxLength = 32;
    bool focused = false;

    void Append(const std::string& utf8);
    void Backspace();  // removes the last whole character

    void OnPointerUp() override { focused = true; }
};

}  // namespace engine
