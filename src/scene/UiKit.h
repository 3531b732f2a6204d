/*
 * Declares the builders that put canvas widgets under a parent node, and the colours they share
 * with the screens. Builders return the new node or its main component, so a caller can adjust
 * what the parameters leave out.
 */
#pragma once

#include <functional>
#include <string>

#include "core/Texts.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Math.h"
#include "platform/engine/Node.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"

namespace Game::ui {

// Small builders for the canvas, in reference units (1080 × 1920, y up).
engine::Node& Element(engine::Node& parent, const std::string& name, engine::Vec2 anchor,
                      engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
engine::Node& FullScreen(engine::Node& parent, const std::string& name);
// Adds its image to a node that exists already, so the node is made first, with Element or
// FullScreen.
engine::Image& Fill(engine::Node& node, engine::Color color, const std::string& sprite = "");
engine::Panel& PanelFill(engine::Node& node, engine::Color color);
engine::Text& Label(engine::Node& parent, const std::string& name, const std::string& text,
                    int fontSize, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter);
// Both text and onClick may be empty: the button then has no label, or starts without a listener.
engine::Button& MakeButton(engine::Node& parent, const std::string& name, const std::string& text,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           std::function<void()> onClick);
// Asks for no size, because each toggle is 420 by 96; onChange is added to the toggle's list of
// listeners and may be empty.
engine::Toggle& MakeToggle(engine::Node& parent, const std::string& name, const std::string& text,
                           engine::Vec2 anchor, engine::Vec2 pos,
                           std::function<void(bool)> onChange);
// The same with one of the game's texts, which follows the language the player chooses.
engine::Text& Label(engine::Node& parent, const std::string& name, Txt text, int fontSize,
                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter);
// The label is given its words at once, so it reads correctly before any change of language.
engine::Button& MakeButton(engine::Node& parent, const std::string& name, Txt text,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           std::function<void()> onClick);
engine::Toggle& MakeToggle(engine::Node& parent, const std::string& name, Txt text,
                           engine::Vec2 anchor, engine::Vec2 pos,
                           std::function<void(bool)> onChange);

// The palette every screen shares.
namespace palette {
// Components are red, green, blue and alpha. At alpha 0.94 a little of what lies behind still
// shows through.
inline constexpr engine::Color kPanel{0.09f, 0.08f, 0.13f, 0.94f};
// The same shade as kPanel but opaque, so nothing behind it shows.
inline constexpr engine::Color kScreen{0.09f, 0.08f, 0.13f, 1};
inline constexpr engine::Color kBar{0.05f, 0.05f, 0.08f, 0.85f};
inline constexpr engine::Color kButton{0.93f, 0.69f, 0.20f, 1};
inline constexpr engine::Color kButtonDown{0.62f, 0.44f, 0.12f, 1};
// Nearly black, to stand out against the bright kButton; kText would be pale on it.
inline constexpr engine::Color kButtonText{0.12f, 0.08f, 0.04f, 1};
inline constexpr engine::Color kText{0.96f, 0.94f, 0.88f, 1};
inline constexpr engine::Color kGold{1.0f, 0.82f, 0.25f, 1};
inline constexpr engine::Color kControl{1, 1, 1, 0.22f};
// The shade of kGold at alpha 0.6, so it is both tinted and more solid than kControl at 0.22.
inline constexpr engine::Color kControlDown{1.0f, 0.82f, 0.25f, 0.6f};
inline constexpr engine::Color kBubble{0.07f, 0.06f, 0.10f, 0.88f};
inline constexpr engine::Color kStair{0.38f, 0.88f, 1.0f, 1};
inline constexpr engine::Color kAlarm{0.9f, 0.22f, 0.2f, 1};
inline constexpr engine::Color kCover{0.02f, 0.02f, 0.04f, 1};
}  // namespace palette

}  // namespace Game::ui
