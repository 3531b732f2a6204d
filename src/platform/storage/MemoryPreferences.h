#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/storage/Preferences.h"

namespace platform {

// Preferences that live only as long as the object: for tests, and the base of the file store,
// which keeps the same values and only adds writing them out.
class MemoryPreferences : public Preferences {
public:
    MemoryPreferences();
    ~MemoryPreferences() override;
    MemoryPreferences(const MemoryPreferences&) = delete;
    MemoryPreferences& operator=(const MemoryPreferences&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, std::string def = "") const override;
    void SetString(const std::string& key, const std::string& text) override;
    void DeleteKey(const std::string& key) override;
    bool LastChangeKept() const override { return true; }

protected:
    // Called after every change, once the new value is in place. Setting a key to what it holds,
    // or deleting one it does not have, is no change, unless the last change was not kept.
    virtual void Changed() {}
    // Keys in sorted order, so a written file reads the same every time; finding one takes a
    // look at a few of them, not at all.
    const nlohmann::json& Values() const { return *values_; }
    void ReplaceValues(nlohmann::json values);

private:
    // Whether `key` holds `value` already, and lasting storage does too.
    bool Holds(const std::string& key, const nlohmann::json& value) const;

    std::unique_ptr<nlohmann::json> values_;  // always an object
};

}  // namespace platform
