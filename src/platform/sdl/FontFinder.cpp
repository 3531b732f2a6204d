#include "platform/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/engine/Log.h"

namespace platform::sdl {
namespace {

constexpr FcChar32 kZhong = 0x4E2D;  // "中": a font without it cannot show the menus

// The best match fontconfig has for a pattern, if it can show Chinese.
std::string Match(const char* pattern) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pat, &result);
    std::string path;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, kZhong))
        path = reinterpret_cast<const char*>(file);
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

std::string FindFont(const std::string& setting) {
    std::error_code ec;
    if (!setting.empty()) {
        if (std::filesystem::is_regular_file(setting, ec)) return setting;
        engine::Log::Write("font not found: " + setting + "; looking for a Chinese font instead");
    }
    if (!FcInit()) {
        engine::Log::Write("fontconfig could not start; texts are not drawn");
        return {};
    }
    // Nothing else in the game asks fontconfig anything: what it loaded goes once the file is
    // known.
    std::string path;
    for (const char* pattern : {"WenQuanYi Micro Hei", "sans-serif:lang=zh-cn"}) {
        path = Match(pattern);
        if (!path.empty()) break;
    }
    FcFini();
    if (path.empty())
        engine::Log::Write("no font with Chinese characters found; texts are not drawn");
    return path;
}

}  // namespace platform::sdl
