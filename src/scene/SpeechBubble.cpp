#include "scene/SpeechBubble.h"

#include <algorithm>
#include <cmath>

#include "actors/DungeonObjBase.h"
#include "core/Util.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "presentation/TypeWriter.h"
#include "scene/ScreenMap.h"

namespace Game {
namespace {

using engine::Rect;
using engine::Vec2;

constexpr int kFontSize = 34;
constexpr float kPadX = 26, kPadY = 14, kGap = 10, kMargin = 16;
constexpr float kMaxTextWidth = 700, kMinWidth = 160;
// A number is drawn in the middle of its cell; a bubble that only grazes the cell's edge
// leaves it readable.
constexpr float kCellInset = 0.05f;

// How wide a line of the label's font is, near enough to size the backing: a Chinese
// character takes its whole size, a Latin letter about half of it.
float TextWidth(const std::string& text) {
    float em = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            em += 0.55f;
        else if (c >= 0xC0)
            em += 1.0f;
    }
    return em * kFontSize;
}

// The whole number at or below a coordinate, and the one at or above it: std::floor and
// std::ceil for the coordinates of a floor, in a few instructions.
int FloorToInt(float v) {
    const int t = static_cast<int>(v);
    return t - static_cast<int>(static_cast<float>(t) > v);
}
int CeilToInt(float v) {
    const int t = static_cast<int>(v);
    return t + static_cast<int>(static_cast<float>(t) < v);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

int Covered(const Rect& box, const std::vector<Rect>& numbers) {
    return static_cast<int>(std::count_if(numbers.begin(), numbers.end(),
                                          [&box](const Rect& n) { return Overlap(box, n); }));
}

Rect Union(const Rect& a, const Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x,
            std::max(a.y + a.height, b.y + b.height) - y};
}

bool ShowsNumberKind(Config::RoomType type) {
    return type == Config::RoomType::Enemy || type == Config::RoomType::Shop ||
           type == Config::RoomType::Coin;
}

Rect Around(Vec2 centre, Vec2 size) {
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

}  // namespace

// Only the cells in or near the region are looked at, not every object of the floor.
const std::vector<Rect>& SpeechBubble::NumberBoxes(const MapControler& map, const Rect& region) {
    std::vector<Rect>& boxes = numbers_;
    boxes.clear();
    if (!map.HasFloor()) return boxes;
    const float half = 0.5f - kCellInset;
    constexpr float kReach = 1.5f;
    // World x is i - center_x, world y is center_y - j.
    const CellRange want{
        std::max(0, FloorToInt(region.x - kReach) + Util::center_x),
        std::min(map.MAX_I - 1, CeilToInt(region.x + region.width + kReach) + Util::center_x),
        std::max(0, Util::center_y - CeilToInt(region.y + region.height + kReach)),
        std::min(map.MAX_J - 1, Util::center_y - FloorToInt(region.y - kReach))};
    if (&map != gatheredFrom_ || map.CellWrites() != gatheredAt_ || !gathered_.Holds(want)) {
        // Two cells to spare on every side: the camera's slide after a step then stays inside.
        constexpr int kSpare = 2;
        Gather(map, {std::max(0, want.iFrom - kSpare), std::min(map.MAX_I - 1, want.iTo + kSpare),
                     std::max(0, want.jFrom - kSpare), std::min(map.MAX_J - 1, want.jTo + kSpare)});
    }
    for (const Candidate& c : candidates_) {
        // The grid may have been laid anew since, every cell rock.
        if (!want.Has(c.i, c.j) || !ShowsNumberKind(map.GetRoomType(c.i, c.j)) ||
            !c.obj->ShowsNumber())
            continue;
        const engine::Vec3 at = c.obj->GetNode().WorldPosition();
        boxes.push_back({at.x - half, at.y - half, 2 * half, 2 * half});
    }
    return boxes;
}

void SpeechBubble::Gather(const MapControler& map, const CellRange& range) {
    candidates_.clear();
    for (int i = range.iFrom; i <= range.iTo; ++i) {
        const int32_t* column = map.MAP.data() + static_cast<size_t>(i) * map.MAX_J;
        for (int j = range.jFrom; j <= range.jTo; ++j) {
            // Enemies (while alive), shops and coins show a number; the cell says which stand
            // there.
            if (!ShowsNumberKind(static_cast<Config::RoomType>(column[j]))) continue;
            if (const DungeonObjBase* obj = map.objMap.Get(MapControler::Key(i, j)))
                candidates_.push_back({i, j, obj});
        }
    }
    gathered_ = range;
    gatheredFrom_ = &map;
    gatheredAt_ = map.CellWrites();
}

// Measured once for each text: the bubble asks every frame, the words change a few times a
// minute.
Vec2 SpeechBubble::SizeFor(const std::string& words) {
    if (measured_ && words == measuredWords_) return size_;
    measured_ = true;
    measuredWords_ = words;
    const float width = TextWidth(words);
    const int lines = std::max(1, static_cast<int>(std::ceil(width / kMaxTextWidth)));
    const float textWidth = std::min(width, kMaxTextWidth);
    size_ = {std::max(kMinWidth, textWidth + 2 * kPadX),
             static_cast<float>(lines) * kFontSize * 1.35f + 2 * kPadY};
    return size_;
}

Vec2 SpeechBubble::CentreAt(Spot spot, Vec2 heroCanvas, Vec2 size, float cell) const {
    const float canvasWidth = canvas ? canvas->referenceWidth : 1080;
    const float canvasHeight = canvas ? canvas->referenceHeight : 1920;
    const float x = std::clamp(heroCanvas.x, kMargin + size.x / 2,
                               std::max(kMargin + size.x / 2, canvasWidth - kMargin - size.x / 2));
    const float above = heroCanvas.y + cell / 2 + kGap + size.y / 2;
    const float below = heroCanvas.y - cell / 2 - kGap - size.y / 2;
    switch (spot) {
        case Spot::Above:
            return {x, above};
        case Spot::Below:
            return {x, below};
        case Spot::HighAbove:
            return {x, above + cell};
        case Spot::LowBelow:
            return {x, below - cell};
        case Spot::TopBand:
            return {canvasWidth / 2, canvasHeight - topBar - kGap - size.y / 2};
        case Spot::BottomBand:
            return {canvasWidth / 2, bottomControls + kGap + size.y / 2};
    }
    return {x, above};
}

void SpeechBubble::LateUpdate() {
    if (!rect_) {
        rect_ = GetNode().GetComponent<engine::RectTransform>();
        backing_ = GetNode().GetComponent<engine::Image>();
    }
    const engine::Scene& scene = GetScene();
    const engine::Camera* cam = camera.Get(scene);
    const engine::Node* heroNode = hero.Get(scene);
    if (!rect_ || !cam || !heroNode || !canvas || !writer || !writer->myText) return;
    const bool speaking = !writer->myText->text.empty();
    if (backing_) backing_->enabled = speaking;
    if (!speaking) return;

    const ScreenMap screen(scene, *cam, *canvas);
    const engine::Vec3 h = heroNode->WorldPosition();
    const Vec2 heroCanvas = screen.ToCanvas({h.x, h.y});
    const Vec2 size = SizeFor(writer->words.empty() ? writer->myText->text : writer->words);
    const float cell = screen.UnitsPerCell();
    auto placeAt = [&](Vec2 centre) { return screen.ToWorld(Around(centre, size)); };
    Vec2 centre = CentreAt(spot_, heroCanvas, size, cell);
    const MapControler* map = MapControler::GetMapControler();
    // The bubble stays where it is while that hides nothing, so it does not hop about; only
    // the numbers near where it stands are looked at until it hides one.
    if (const Rect here = placeAt(centre); map && Covered(here, NumberBoxes(*map, here)) > 0) {
        const Spot order[] = {Spot::Above,    Spot::Below,   Spot::HighAbove,
                              Spot::LowBelow, Spot::TopBand, Spot::BottomBand};
        Rect places[std::size(order)];
        Rect region;
        for (size_t k = 0; k < std::size(order); ++k) {
            places[k] = placeAt(CentreAt(order[k], heroCanvas, size, cell));
            region = k == 0 ? places[k] : Union(region, places[k]);
        }
        const std::vector<Rect>& numbers = NumberBoxes(*map, region);
        int best = -1;
        for (Spot s : order) {
            const int c = Covered(places[static_cast<size_t>(s)], numbers);
            if (best < 0 || c < best) {
                best = c;
                spot_ = s;
            }
            if (c == 0) break;
        }
        centre = CentreAt(spot_, heroCanvas, size, cell);
    }
    rect_->Place({0, 0}, centre, size);
}

Rect SpeechBubble::WorldBox() const {
    const auto* rect = GetNode().GetComponent<engine::RectTransform>();
    const engine::Camera* cam = camera.Get(GetScene());
    if (!rect || !cam || !canvas || !writer || !writer->myText || writer->myText->text.empty())
        return {};
    return ScreenMap(GetScene(), *cam, *canvas).ToWorld(rect->WorldRect());
}

}  // namespace Game
