/*
 * Finds what lies under a point by walking a canvas in the order it is drawn and letting each
 * later catch replace the earlier one. UiHit::Find starts a Search at the canvas; Visit keeps the
 * path from there to the current node, and Catch reads that path backwards to find the event
 * handler and scroll view around the caught element.
 */
#include "platform/sdl/UiHit.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/Toggle.h"

namespace platform::sdl {
namespace {

using engine::Node;

// A control catches by its presence alone; the image's flags matter only for nodes without one.
bool CatchesPointer(const Node& node) {
    if (node.GetComponent<engine::Button>() || node.GetComponent<engine::Toggle>() ||
        node.GetComponent<engine::InputField>())
        return true;
    const auto* image = node.GetComponent<engine::Image>();
    return image && image->enabled && image->raycastTarget;
}

// Components that only describe looks or layout; any other kind may want pointer events.
bool OnlyLooks(const engine::Component& c) {
    // A scroll view counts as looks here because Catch reports it separately from the target.
    return dynamic_cast<const engine::RectTransform*>(&c) ||
           dynamic_cast<const engine::Image*>(&c) || dynamic_cast<const engine::Text*>(&c) ||
           dynamic_cast<const engine::Canvas*>(&c) || dynamic_cast<const engine::Animator*>(&c) ||
           dynamic_cast<const engine::SpriteRenderer*>(&c) ||
           dynamic_cast<const engine::TextLabel*>(&c) ||
           dynamic_cast<const engine::ScrollView*>(&c);
}

bool HandlesPointer(const Node& node) {
    return std::any_of(node.Components().begin(), node.Components().end(),
                       [](const auto& c) { return !OnlyLooks(*c); });
}

struct Level {
    const Node* node;
    UiBox box;
};

class Search {
public:
    explicit Search(engine::Vec2 point) : point_(point) {}

    void Visit(const Node& node, const UiBox& box) {
        path_.push_back({&node, box});
        const auto* scroll = node.GetComponent<engine::ScrollView>();
        const bool inside = box.Contains(point_);
        // The node is tested before its children, so a child drawn over it wins. Outside a scroll
        // view, children are visited even when the point misses their parent, since they may reach
        // beyond it.
        if (inside && CatchesPointer(node)) Catch(node);
        // What a scroll view clips away cannot be hit.
        if (!scroll || inside) {
            for (int i = 0; i < node.ChildCount(); ++i) {
                const Node& child = *node.Child(i);
                if (child.ActiveSelf()) Visit(child, UiBox::OfChild(box, node, child));
            }
        }
        path_.pop_back();
    }

    UiHit hit;

private:
    void Catch(const Node& node) {
        // Clears the target and scroll view of an element caught earlier, so they cannot mix with
        // this one's.
        hit = {};
        hit.caught = const_cast<Node*>(&node);
        hit.caughtBox = path_.back().box;
        for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
            // The canvas itself (the bottom of the path) is not an element.
            if (it + 1 == path_.rend()) break;
            // Walking from the caught node upwards, the first match is the nearest and later ones
            // are ignored.
            if (!hit.target && HandlesPointer(*it->node)) hit.target = const_cast<Node*>(it->node);
            auto* scroll = it->node->GetComponent<engine::ScrollView>();
            if (!hit.scroll && scroll) {
                hit.scroll = scroll;
                hit.scrollBox = it->box;
            }
        }
    }

    engine::Vec2 point_;
    std::vector<Level> path_;
};

}  // namespace

UiHit UiHit::Find(const Node& canvasNode, engine::Vec2 canvasPoint) {
    Search search(canvasPoint);
    // This covers the canvas and its parents, so Visit needs only ActiveSelf further down.
    if (canvasNode.ActiveInHierarchy()) search.Visit(canvasNode, UiBox::OfCanvas(canvasNode));
    return search.hit;
}

std::vector<Node*> ActiveCanvases(engine::Scene& scene) {
    std::vector<Node*> out;
    const Node& root = scene.Root();
    for (int i = 0; i < root.ChildCount(); ++i) {
        Node* n = root.Child(i);
        // Only direct children of the root are considered; a canvas nested deeper is not listed.
        if (n->ActiveSelf() && n->GetComponent<engine::Canvas>()) out.push_back(n);
    }
    return out;
}

}  // namespace platform::sdl
