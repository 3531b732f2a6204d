/*
 * Describes a block of interface text as plain public data, from its string and look to which of
 * nine positions it aligns to, with no behaviour of its own.
 */
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UI text filling its RectTransform.
class Text : public Component {
public:
    std::string text;
    int fontSize = 40;
    Color color = Color::White();
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bold = false;
};

}  // namespace engine
