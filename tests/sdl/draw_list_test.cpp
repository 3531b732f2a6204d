// A frame drawn over the picture of the one before it, only where the two differ, must leave
// the picture that the frame drawn whole leaves.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Offscreen.h"
#include "platform/sdl/DrawList.h"

namespace {

using desktop_test::Offscreen;
using platform::sdl::DrawList;

constexpr int kWidth = 64, kHeight = 48;

// What a frame shows: a floor of tiles, a hero over it, a label, a list clipped to its box
// and a triangle, each with what a case may change.
struct Look {
    SDL_Color background{20, 20, 30, 255};
    float heroX = 8;
    SDL_Color heroTint{255, 255, 255, 255};
    bool label = false;
    float rowsTop = 28;  // the list's rows scroll under its clip
    SDL_Rect listBox{0, 32, 64, 12};
    float meshX = 52;
};

// A tile with see-through and half-see-through texels, so that what it is drawn over shows in
// the picture. It is drawn at its own size: the software renderer that stands in for the
// window here samples a scaled texture differently when it is clipped, which a GL does not.
SDL_Texture* Pattern(SDL_Renderer* renderer) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
    std::vector<Uint32> texels(16 * 16);
    for (size_t k = 0; k < texels.size(); ++k)
        texels[k] = k % 3 == 0 ? 0x00000000u : k % 3 == 1 ? 0x80ff8040u : 0xff4080ffu;
    SDL_UpdateTexture(t, nullptr, texels.data(), 16 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void Record(DrawList& out, const Look& look, SDL_Texture* pattern) {
    out.Reset();
    out.Clear(look.background);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            out.Copy(pattern, nullptr,
                     {static_cast<float>(16 * x), static_cast<float>(16 * y), 16, 16},
                     SDL_Color{255, 255, 255, 255});
    const SDL_Rect hero{2, 2, 12, 12};
    out.Copy(pattern, &hero, {look.heroX, 10, 12, 12}, look.heroTint, true);
    if (look.label) out.Fill({30, 2, 20, 6}, SDL_Color{200, 0, 0, 128});
    out.Clip(&look.listBox);
    for (int row = 0; row < 3; ++row)
        out.Fill({2, look.rowsTop + 6.0f * static_cast<float>(row), 40, 5},
                 SDL_Color{0, 0, 255, 160});
    out.Clip(nullptr);
    const SDL_Color green{0, 255, 0, 200};
    out.Geometry(nullptr,
                 {{{look.meshX, 2}, green, {}},
                  {{look.meshX + 8, 2}, green, {}},
                  {{look.meshX + 4, 12}, green, {}}},
                 {0, 1, 2});
}

// How much of the window is drawn again.
enum class Redrawn { Nothing, APart, All };

struct Change {
    const char* what;
    std::function<void(Look&)> apply;
    Redrawn redrawn;
};

class ChangedAreas : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedAreas, DrawingTheChangedAreasOverTheOldPictureGivesTheNewPicture) {
    Offscreen over(kWidth, kHeight), whole(kWidth, kHeight);
    SDL_Texture* overPattern = Pattern(over.Renderer());
    SDL_Texture* wholePattern = Pattern(whole.Renderer());
    Look before, after;
    GetParam().apply(after);
    DrawList shown, next, reference;
    Record(shown, before, overPattern);
    Record(next, after, overPattern);
    Record(reference, after, wholePattern);
    shown.Execute(over.Renderer());
    const std::vector<SDL_Rect> areas = next.ChangedAreas(shown, kWidth, kHeight);
    for (const SDL_Rect& r : areas) next.Execute(over.Renderer(), &r);
    reference.Execute(whole.Renderer());

    int redrawn = 0;
    for (const SDL_Rect& r : areas) redrawn += r.w * r.h;
    switch (GetParam().redrawn) {
        case Redrawn::Nothing:
            EXPECT_TRUE(areas.empty());
            break;
        case Redrawn::APart:
            EXPECT_GT(redrawn, 0);
            EXPECT_LT(redrawn, kWidth * kHeight / 2);
            break;
        case Redrawn::All:
            EXPECT_EQ(kWidth * kHeight, redrawn);
            break;
    }
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += !(over.At(x, y) == whole.At(x, y));
    EXPECT_EQ(0, differ);
    SDL_DestroyTexture(overPattern);
    SDL_DestroyTexture(wholePattern);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedAreas,
    ::testing::Values(Change{"nothing", [](Look&) {}, Redrawn::Nothing},
                      Change{"heroMovedAPixel", [](Look& l) { l.heroX += 1; }, Redrawn::APart},
                      Change{"heroFaded", [](Look& l) { l.heroTint.a = 90; }, Redrawn::APart},
                      Change{"labelShown", [](Look& l) { l.label = true; }, Redrawn::APart},
                      Change{"rowsScrolled", [](Look& l) { l.rowsTop -= 3; }, Redrawn::APart},
                      Change{"listBoxShrank", [](Look& l) { l.listBox.h = 6; }, Redrawn::APart},
                      Change{"heroAndMeshMoved",
                             [](Look& l) {
                                 l.heroX -= 6;
                                 l.meshX += 2;
                             },
                             Redrawn::APart},
                      Change{"backgroundChanged", [](Look& l) { l.background.g = 90; },
                             Redrawn::All}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.what; });

}  // namespace
