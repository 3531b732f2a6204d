#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/Preferences.h"

namespace platform {

// Preferences that live only as long as the object: for tests, and the base of the file store,
// which keeps the same values and only adds writing them out.
class MemoryPreferences : public Preferences {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, std::string def = "") const override;
    void SetString(const std::string& key, const std::string& text) override;
    void DeleteKey(const std::string& key) override;
    bool LastChangeKept() const override { return true; }

protected:
    // Called after every change, once the new value is in place.
    virtual void Changed() {}
    // Keys in sorted order, so a written file reads the same every time; finding one takes a
    // look at a few of them, not at all.
    const nlohmann::json& Values() const { return values_; }
    void ReplaceValues(nlohmann::json values) { values_ = std::move(values); }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform
