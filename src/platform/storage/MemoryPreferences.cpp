/*
 * Keeps all values in one JSON object. The getters check the stored type and fall back to the
 * default; a setter asks Holds whether there is anything to do, edits the object, then calls
 * Changed, so an override sees the new value.
 */
#include "platform/storage/MemoryPreferences.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace platform {

MemoryPreferences::MemoryPreferences()
    : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

MemoryPreferences::~MemoryPreferences() = default;

void MemoryPreferences::ReplaceValues(nlohmann::json values) {
    *values_ = std::move(values);
}

bool MemoryPreferences::HasKey(const std::string& key) const {
    return values_->contains(key);
}

int MemoryPreferences::GetInt(const std::string& key, int def) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_number_integer()) return def;
    return it->get<int>();
}

// While LastChangeKept is false even an equal value is denied, so repeating a set runs Changed
// again and gives a derived store another go.
bool MemoryPreferences::Holds(const std::string& key, const nlohmann::json& value) const {
    auto it = values_->find(key);
    return it != values_->end() && *it == value && LastChangeKept();
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return;
    (*values_)[key] = value;
    Changed();
}

std::string MemoryPreferences::GetString(const std::string& key, std::string def) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void MemoryPreferences::SetString(const std::string& key, const std::string& text) {
    if (Holds(key, text)) return;
    (*values_)[key] = text;
    Changed();
}

void MemoryPreferences::DeleteKey(const std::string& key) {
    // The erase comes first, so a key that is present always goes and reaches Changed.
    if (values_->erase(key) == 0 && LastChangeKept()) return;
    Changed();
}

}  // namespace platform
