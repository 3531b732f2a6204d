#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game {

// A map from key text to value that keeps its keys in the order they were first set: the save
// file lists tiles in the order the floor made them, and the restore looks cells up by key.
template <class V>
class SaveMap {
public:
    using Entry = std::pair<std::string, V>;

    // Room for `count` keys in all, so that setting them moves nothing.
    void Reserve(size_t count) {
        entries_.reserve(count);
        size_t slots = slots_.empty() ? kFirstSlots : slots_.size();
        while (slots < 2 * count) slots *= 2;
        if (slots > slots_.size()) Reindex(slots);
    }
    // A new key goes to the end; a key already present keeps its place and takes the value.
    void Set(std::string_view key, V value) {
        if (2 * (entries_.size() + 1) > slots_.size())
            Reindex(slots_.empty() ? kFirstSlots : 2 * slots_.size());
        uint32_t& slot = SlotOf(key);
        if (slot != 0) {
            entries_[slot - 1].second = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
        slot = static_cast<uint32_t>(entries_.size());
    }
    const V* Find(std::string_view key) const {
        const uint32_t slot = slots_.empty() ? 0 : SlotOf(key);
        return slot == 0 ? nullptr : &entries_[slot - 1].second;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const SaveMap& other) const { return entries_ == other.entries_; }

private:
    // The index is an open table of entry numbers (counted from 1; 0 is a free slot), at most
    // half full, so a floor's few hundred keys cost no allocation each.
    uint32_t& SlotOf(std::string_view key) {
        return const_cast<uint32_t&>(std::as_const(*this).SlotOf(key));
    }
    const uint32_t& SlotOf(std::string_view key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = HashOf(key) & mask;; at = (at + 1) & mask) {
            const uint32_t& slot = slots_[at];
            if (slot == 0 || entries_[slot - 1].first == key) return slot;
        }
    }
    // FNV-1a: the keys are a few characters each, too short for a stronger hash to pay.
    static size_t HashOf(std::string_view key) {
        uint64_t hash = 14695981039346656037u;
        for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return static_cast<size_t>(hash);
    }
    static constexpr size_t kFirstSlots = 64;
    void Reindex(size_t slots) {
        slots_.assign(slots, 0);
        for (size_t k = 0; k < entries_.size(); ++k)
            SlotOf(entries_[k].first) = static_cast<uint32_t>(k + 1);
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;
};

}  // namespace Game
