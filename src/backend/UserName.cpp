#include "backend/UserName.h"

#include <locale.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <wctype.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/text/Utf8.h"

namespace backend {
namespace {

constexpr size_t kMaxNameLength = 20;
// Enough for every letter of the languages players write in (Vietnamese stacks two on one
// letter), too few to pile marks into a name that spills over the lines around it.
constexpr int kMaxMarksPerLetter = 2;
constexpr int kMaxMarks = 4;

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

// UTF-16 for ICU and back. A sign-in may bring broken UTF-8: its bad bytes become U+FFFD,
// which no stored name holds.
std::u16string ToUtf16(std::string_view text) {
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

std::string ToUtf8(const std::u16string& text) {
    std::string out(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

// Calls an ICU function that writes into a buffer, growing the buffer once when it was short.
template <class Fill>
std::u16string Grown(size_t guess, Fill&& fill) {
    std::u16string out(guess, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fill(out.data(), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = fill(out.data(), length, &status);
    }
    if (U_FAILURE(status)) throw std::runtime_error(std::string("icu: ") + u_errorName(status));
    out.resize(static_cast<size_t>(length));
    return out;
}

std::u16string Normalized(const UNormalizer2* form, const std::u16string& text) {
    return Grown(text.size() * 4 + 16, [&](UChar* out, int32_t capacity, UErrorCode* status) {
        return unorm2_normalize(form, text.data(), static_cast<int32_t>(text.size()), out, capacity,
                                status);
    });
}

const UNormalizer2* Instance(const UNormalizer2* (*get)(UErrorCode*)) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* form = get(&status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("icu: ") + u_errorName(status));
    return form;
}

// Compatibility forms (full-width letters, ligatures) folded with letter case.
std::u16string Folded(const std::u16string& text) {
    static const UNormalizer2* const form = Instance(unorm2_getNFKCCasefoldInstance);
    return Normalized(form, text);
}

// The form letters that look alike share (UTS #39): Cyrillic а and Latin a, rn and m.
std::u16string Skeleton(const std::u16string& text) {
    struct Close {
        void operator()(USpoofChecker* c) const { uspoof_close(c); }
    };
    // A checker is not safe for two threads at once; each thread keeps its own.
    thread_local const std::unique_ptr<USpoofChecker, Close> checker([] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&status);
        if (U_FAILURE(status)) throw std::runtime_error(std::string("icu: ") + u_errorName(status));
        return c;
    }());
    return Grown(text.size() * 4 + 16, [&](UChar* out, int32_t capacity, UErrorCode* status) {
        return uspoof_getSkeleton(checker.get(), 0, text.data(), static_cast<int32_t>(text.size()),
                                  out, capacity, status);
    });
}

bool TooManyMarks(std::string_view name) {
    // Counted on the composed form, so a letter written with its accent as one character or
    // as two counts the same, and only the marks no letter holds of its own count.
    static const UNormalizer2* const composed = Instance(unorm2_getNFCInstance);
    const std::string text = ToUtf8(Normalized(composed, ToUtf16(name)));
    int total = 0;
    int onLetter = 0;
    for (char32_t cp : Decode(text).value_or(std::vector<char32_t>{})) {
        const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(cp)));
        if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK) {
            onLetter = 0;
            continue;
        }
        if (++onLetter > kMaxMarksPerLetter || ++total > kMaxMarks) return true;
    }
    return false;
}

}  // namespace

std::optional<ApiError> CheckUserName(std::string_view name) {
    if (name.empty()) return ApiError::EmptyName();
    const std::optional<std::vector<char32_t>> cps = Decode(name);
    if (!cps || cps->size() > kMaxNameLength) return ApiError::BadName();
    if (cps->front() == U' ' || cps->back() == U' ') return ApiError::BadName();
    for (char32_t cp : *cps)
        if (!Visible(cp)) return ApiError::BadName();
    if (TooManyMarks(name)) return ApiError::TooManyMarks();
    return std::nullopt;
}

std::string NameKey(std::string_view name) {
    // Folded again after the skeleton: it maps some caseless letters (Lisu, say) to capitals.
    return ToUtf8(Folded(Skeleton(Folded(ToUtf16(name)))));
}

std::string LegacyNameKey(std::string_view name) {
    std::string key;
    for (char32_t cp : Decode(name).value_or(std::vector<char32_t>{}))
        platform::AppendUtf8(
            key, static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), UnicodeLocale())));
    return key;
}

std::vector<std::string> MigratedNameKeys(
    const std::vector<std::pair<std::string, std::string>>& users) {
    std::vector<std::string> keys(users.size());
    std::set<std::string> taken;
    // A key the move leaves as it was stays with its user: plain names keep theirs.
    for (size_t i = 0; i < users.size(); ++i) {
        if (NameKey(users[i].second) != users[i].first) continue;
        keys[i] = users[i].first;
        taken.insert(keys[i]);
    }
    for (size_t i = 0; i < users.size(); ++i) {
        if (!keys[i].empty()) continue;
        const auto& [oldKey, name] = users[i];
        // Old keys hold no control character, so the last resort is nobody else's key.
        const std::string choices[] = {NameKey(name), oldKey, oldKey + "\x1f" + std::to_string(i)};
        for (const std::string& key : choices) {
            if (taken.insert(key).second) {
                keys[i] = key;
                break;
            }
        }
    }
    return keys;
}

}  // namespace backend
