#pragma once

#include <string>

namespace platform {

// The key-value store for the few things the game keeps between launches (high score, control
// layout, confirmed tips, the save file's digest). A key holds either a number or a text: setting
// one kind replaces the other, and reading a key as the other kind gives the default.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, std::string def = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& text) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // False when the last change could not be written to lasting storage (a full disk); the
    // value holds all the same until the game ends. Always true for a store that keeps nothing.
    virtual bool LastChangeKept() const = 0;
};

}  // namespace platform
