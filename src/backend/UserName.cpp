#include "backend/UserName.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

#include "platform/text/Utf8.h"

namespace backend {
namespace {

constexpr size_t kMaxNameLength = 20;

// glibc's built-in C.UTF-8 knows the Unicode classes and case mappings; the process locale is
// left alone so nothing else changes behaviour.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// The code points of valid UTF-8 (shortest form, no surrogates), or nothing.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Characters that draw nothing, spaces that do not break, or characters that steer how others
// draw; glibc counts them printable, but a name made of them looks like another name or like
// none.
bool Invisible(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x00A0, 0x00A0},    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},
        {0x115F, 0x1160},    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2007, 0x2007},
        {0x200B, 0x200F},    {0x202A, 0x202F},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xE000, 0xF8FF},    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFFB},    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
        {0xF0000, 0x10FFFF},
    };
    for (const Range& r : kRanges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

bool Visible(char32_t cp) {
    if (cp == U' ') return true;  // only between other characters; checked by the caller
    return iswprint_l(static_cast<wint_t>(cp), UnicodeLocale()) &&
           !iswspace_l(static_cast<wint_t>(cp), UnicodeLocale()) && !Invisible(cp);
}

}  // namespace

std::optional<ApiError> CheckUserName(std::string_view name) {
    if (name.empty()) return ApiError::EmptyName();
    const std::optional<std::vector<char32_t>> cps = Decode(name);
    if (!cps || cps->size() > kMaxNameLength) return ApiError::BadName();
    if (cps->front() == U' ' || cps->back() == U' ') return ApiError::BadName();
    for (char32_t cp : *cps)
        if (!Visible(cp)) return ApiError::BadName();
    return std::nullopt;
}

std::string NameKey(std::string_view name) {
    std::string key;
    for (char32_t cp : Decode(name).value_or(std::vector<char32_t>{}))
        platform::AppendUtf8(
            key, static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), UnicodeLocale())));
    return key;
}

}  // namespace backend
