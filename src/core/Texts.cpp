#include "core/Texts.h"

namespace Game {

const TextTable& Texts::Table() {
    return kChinese;
}

std::string_view Texts::Get(Txt id) {
    return Table().ui[static_cast<size_t>(id)];
}

std::string Texts::Format(Txt id, std::initializer_list<std::string_view> values) {
    const std::string_view pattern = Get(id);
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            // A digit below '0' wraps round to a large index, which no value has.
            const auto k = static_cast<size_t>(pattern[i + 1] - '0');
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
