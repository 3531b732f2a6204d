#pragma once

#include "platform/engine/Component.h"

namespace engine {

class Node;

// A vertically scrolling area: its content node holds the rows; offset is how far the content
// is scrolled up, in UI units, kept within what the content's height allows.
class ScrollView : public Component {
public:
    Node* content = nullptr;
    float rowHeight = 100;
    float offset = 0;

    void ScrollBy(float delta, float viewHeight);
};

}  // namespace engine
