/*
 * Picks the text table for one process-wide language and fills numbered placeholders in its
 * patterns. Table and Get read the language at each call, so a change through Use shows in the
 * next text fetched, not in those already handed out.
 */
#include "core/Texts.h"

#include <atomic>

namespace Game {
namespace {

// Servers replay runs on several threads, each building a scene that sets the language.
std::atomic<Language> current{Language::Chinese};

}  // namespace

Language Texts::Current() {
    return current.load(std::memory_order_relaxed);
}

void Texts::Use(Language language) {
    // Relaxed order is enough because the value stands alone: the tables are constants, and no
    // other data is published with it.
    current.store(language, std::memory_order_relaxed);
}

const TextTable& Texts::Of(Language language) {
    return language == Language::English ? kEnglish : kChinese;
}

std::string_view Texts::Code(Language language) {
    return language == Language::English ? "en" : "zh";
}

std::optional<Language> Texts::FromCode(std::string_view code) {
    for (Language l : {Language::Chinese, Language::English})
        if (code == Code(l)) return l;
    return std::nullopt;
}

const TextTable& Texts::Table() {
    return Of(Current());
}

std::string_view Texts::Get(Txt id) {
    return Table().ui[static_cast<size_t>(id)];
}

std::string Texts::Format(Txt id, std::initializer_list<std::string_view> values) {
    return Format(Get(id), values);
}

std::string Texts::Format(std::string_view pattern,
                          std::initializer_list<std::string_view> values) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            // A digit below '0' wraps round to a large index, which no value has.
            const auto k = static_cast<size_t>(pattern[i + 1] - '0');
            // An index without a value leaves the placeholder as written: given two values, "{1}"
            // is replaced and "{2}" is copied through.
            if (k < values.size()) {
                out += values.begin()[k];
                i += 3;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

}  // namespace Game
