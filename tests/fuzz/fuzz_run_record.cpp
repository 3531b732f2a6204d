// The run record reader on any text: it never crashes, throws or wraps a number, and what it
// accepts comes back the same through the writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "persist/RunRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<Game::RunRecord> read = Game::RunRecord::Parse(text, &why);
    if (!read) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::optional<Game::RunRecord> again = Game::RunRecord::Parse(read->ToJson(), &why);
    if (!again || !(*again == *read)) __builtin_trap();
    return 0;
}
