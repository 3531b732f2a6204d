// The save reader on any text: it never crashes, and what it accepts comes back the same
// through the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "persist/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<Game::SaveData> read = Game::SaveData::Parse(text, &why);
    if (!read) return 0;
    const std::optional<Game::SaveData> again = Game::SaveData::Parse(read->ToJson(), &why);
    if (!again || !(*again == *read)) __builtin_trap();
    return 0;
}
