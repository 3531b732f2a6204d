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

void MemoryPreferences::SetInt(const std::string& key, int value) {
    (*values_)[key] = value;
    Changed();
}

std::string MemoryPreferences::GetString(const std::string& key, std::string def) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void MemoryPreferences::SetString(const std::string& key, const std::string& text) {
    (*values_)[key] = text;
    Changed();
}

void MemoryPreferences::DeleteKey(const std::string& key) {
    values_->erase(key);
    Changed();
}

}  // namespace platform
