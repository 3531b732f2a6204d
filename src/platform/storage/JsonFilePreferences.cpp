#include "platform/storage/JsonFilePreferences.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/storage/FileIo.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// The game keeps a few dozen short keys, a few hundred bytes; a file far larger was not
// written by it, and reading one could stall the start.
constexpr size_t kMaxFileBytes = 64 * 1024;

bool FitsInt(const Json& value) {
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (!value.is_number_integer()) return false;
    auto n = value.get<int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Only an object of ints and texts is a preference file; anything else was not written by us.
std::optional<Json> ParsePreferences(const std::string& text) {
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return std::nullopt;
    for (const auto& [key, value] : parsed.items())
        if (!value.is_string() && !FitsInt(value)) return std::nullopt;
    return parsed;
}

// The name an unreadable file is kept under: its own, with the local date and time it was
// put aside, and a number after that should another be kept under that name already.
std::string AsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string name = path + ".unreadable-" + stamp;
    std::string free = name;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(free, ec) && n < 100; ++n)
        free = name + "-" + std::to_string(n);
    return free;
}

}  // namespace

JsonFilePreferences::JsonFilePreferences(std::string path) : path_(std::move(path)) {
    Load();
}

void JsonFilePreferences::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) return;
    std::string why = "not an object of numbers and texts";
    std::optional<Json> values;
    if (auto text = ReadFileText(path_, kMaxFileBytes, &why)) values = ParsePreferences(*text);
    if (!values) {
        engine::Log::Write("preferences unreadable, starting empty: " + path_ + " (" + why + ")");
        // Something other than a file there (a folder) holds no preferences to keep.
        unreadable_ = std::filesystem::is_regular_file(path_, ec);
        return;
    }
    ReplaceValues(std::move(*values));
}

void JsonFilePreferences::Changed() {
    // The file that could not be read may still hold the player's high score and settings,
    // which someone can recover by hand: it is never written over, only moved aside.
    if (unreadable_) {
        const std::string aside = AsideName(path_);
        if (!RenameFile(path_, aside)) {
            engine::Log::Write("preferences not written, the unreadable file stays: " + path_);
            kept_ = false;
            return;
        }
        engine::Log::Write("unreadable preferences kept aside as " + aside);
        unreadable_ = false;
    }
    // A text that is not UTF-8 must not stop the write; it comes back with replacement marks.
    kept_ =
        WriteFileAtomically(path_, Values().dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace platform
