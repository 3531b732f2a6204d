// The save reader on any text: it never crashes, it reads a record as it reads it with a space
// in front (which only the full reader takes), and what it accepts comes back the same through
// the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "persist/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<Game::SaveData> read = Game::SaveData::Parse(text, &why);
    std::string fullWhy;
    if (text.starts_with('{') &&
        (Game::SaveData::Parse(" " + text, &fullWhy) != read || fullWhy != why))
        __builtin_trap();
    if (!read) return 0;
    const std::optional<Game::SaveData> again = Game::SaveData::Parse(read->ToJson(), &why);
    if (!again || !(*again == *read)) __builtin_trap();
    return 0;
}
