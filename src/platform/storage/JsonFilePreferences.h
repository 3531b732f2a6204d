#pragma once

#include <string>

#include "platform/storage/MemoryPreferences.h"

namespace platform {

// Preferences kept as one JSON object in a file (the game uses "<data folder>/prefs.json").
// The file is read once, at construction, and rewritten atomically after every change, so a
// crash never leaves half a file behind. A file that cannot be read as such an object is
// logged and treated as empty: losing the preferences is better than not starting. So is a
// file of more than 64 KiB, which the game never writes. Such a file is moved aside, to
// "<path>.unreadable-YYYYMMDD-HHMMSS", before the first change is written; while it cannot be
// moved, changes stay in memory and are not kept.
class JsonFilePreferences : public MemoryPreferences {
public:
    explicit JsonFilePreferences(std::string path);

    bool LastChangeKept() const override { return kept_; }

protected:
    void Changed() override;

private:
    void Load();

    std::string path_;
    bool kept_ = true;
    bool unreadable_ = false;  // the file there was not read and is still to be moved aside
};

}  // namespace platform
