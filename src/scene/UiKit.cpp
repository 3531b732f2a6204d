/*
 * Builds canvas widgets in layers: Element makes and places a node, Fill gives it an image, and
 * Label, MakeButton and MakeToggle combine these. The overloads that take a Txt build the same
 * widget through the string versions, then attach a LocalText for that Txt to the node that
 * carries the words.
 */
#include "scene/UiKit.h"

#include <utility>

#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "scene/LocalText.h"

namespace Game::ui {

engine::Node& Element(engine::Node& parent, const std::string& name, engine::Vec2 anchor,
                      engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot) {
    engine::Node& node = parent.GetScene().CreateNode(name, &parent);
    node.AddComponent<engine::RectTransform>().Place(anchor, pos, size, pivot);
    return node;
}

// Stretched instead of placed, so unlike Element it needs no anchor, position or size.
engine::Node& FullScreen(engine::Node& parent, const std::string& name) {
    engine::Node& node = parent.GetScene().CreateNode(name, &parent);
    node.AddComponent<engine::RectTransform>().Stretch();
    return node;
}

engine::Image& Fill(engine::Node& node, engine::Color color, const std::string& sprite) {
    auto& image = node.AddComponent<engine::Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

engine::Panel& PanelFill(engine::Node& node, engine::Color color) {
    auto& panel = node.AddComponent<engine::Panel>();
    panel.color = color;
    return panel;
}

// The colour starts as the palette's text colour; a caller that wants another sets it on the
// returned label, as MakeButton does.
engine::Text& Label(engine::Node& parent, const std::string& name, const std::string& text,
                    int fontSize, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                    engine::TextAlign align) {
    engine::Node& node = Element(parent, name, anchor, pos, size);
    auto& label = node.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = palette::kText;
    label.alignment = align;
    return label;
}

engine::Button& MakeButton(engine::Node& parent, const std::string& name, const std::string& text,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           std::function<void()> onClick) {
    engine::Node& node = Element(parent, name, anchor, pos, size);
    Fill(node, palette::kButton, "button");
    auto& button = node.AddComponent<engine::Button>();
    // An empty function is not registered, because calling an empty std::function throws.
    if (onClick) button.AddListener(std::move(onClick));
    if (!text.empty()) {
        // The label is as large as the button and centred on it, so the words sit in the middle.
        // The Txt overload finds this child by the name "label", so the two must agree.
        auto& label = Label(node, "label", text, 46, {0.5f, 0.5f}, {0, 0}, size);
        label.color = palette::kButtonText;
        label.bold = true;
    }
    return button;
}

engine::Toggle& MakeToggle(engine::Node& parent, const std::string& name, const std::string& text,
                           engine::Vec2 anchor, engine::Vec2 pos,
                           std::function<void(bool)> onChange) {
    engine::Node& node = Element(parent, name, anchor, pos, {420, 96});
    Fill(node, palette::kBar, "toggle");
    auto& toggle = node.AddComponent<engine::Toggle>();
    if (onChange) toggle.onValueChanged.push_back(std::move(onChange));
    // The label is 320 wide and centred 40 to the right of the middle, so it spans -120 to 200 of
    // a toggle that spans -210 to 210. That leaves 90 units free at the left and 10 at the right.
    Label(node, "label", text, 38, {0.5f, 0.5f}, {40, 0}, {320, 96}, engine::TextAlign::MiddleLeft);
    return toggle;
}

engine::Text& Label(engine::Node& parent, const std::string& name, Txt text, int fontSize,
                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                    engine::TextAlign align) {
    // The conversion to std::string selects the other overload; passing the Txt on would call this
    // one again.
    auto& label =
        Label(parent, name, std::string(Texts::Get(text)), fontSize, anchor, pos, size, align);
    label.GetNode().AddComponent<LocalText>(text);
    return label;
}

// The text must not be empty, since the string version creates the "label" child just for words it
// can show.
engine::Button& MakeButton(engine::Node& parent, const std::string& name, Txt text,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           std::function<void()> onClick) {
    auto& button = MakeButton(parent, name, std::string(Texts::Get(text)), anchor, pos, size,
                              std::move(onClick));
    button.GetNode().Find("label")->AddComponent<LocalText>(text);
    return button;
}

engine::Toggle& MakeToggle(engine::Node& parent, const std::string& name, Txt text,
                           engine::Vec2 anchor, engine::Vec2 pos,
                           std::function<void(bool)> onChange) {
    auto& toggle =
        MakeToggle(parent, name, std::string(Texts::Get(text)), anchor, pos, std::move(onChange));
    // The toggle's own node holds the image and the Toggle, so LocalText has to go on the child
    // that holds the Text.
    toggle.GetNode().Find("label")->AddComponent<LocalText>(text);
    return toggle;
}

}  // namespace Game::ui
