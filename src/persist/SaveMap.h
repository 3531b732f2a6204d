#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Game {

// A map from key text to value that keeps its keys in the order they were first set: the save
// file lists tiles in the order the floor made them, and the restore looks cells up by key.
template <class V>
class SaveMap {
public:
    using Entry = std::pair<std::string, V>;

    // A new key goes to the end; a key already present keeps its place and takes the value.
    void Set(const std::string& key, V value) {
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) {
            entries_.emplace_back(key, std::move(value));
        } else {
            entries_[it->second].second = std::move(value);
        }
    }
    const V* Find(const std::string& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const std::string& key) const { return index_.contains(key); }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const SaveMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Game
