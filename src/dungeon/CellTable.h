#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/Config.h"

namespace Game {

// What stands in each cell, by cell key (j + i × 64): one slot per cell of the grid, so looking
// up, entering and clearing a cell cost no search and no allocation. Keys outside the grid hold
// nothing. Iterates the occupied cells in key order as (key, value) pairs.
template <class T>
class CellTable {
public:
    static constexpr int32_t kCells = Config::MAX_I * Config::MAX_J;
    using Entry = std::pair<int32_t, T*>;

    CellTable() {
        for (int32_t key = 0; key < kCells; ++key)
            slots_[static_cast<size_t>(key)] = {key, nullptr};
    }

    T* Get(int32_t key) const { return InGrid(key) ? Slot(key) : nullptr; }
    // Enters `value` at the key (null empties the cell).
    void Set(int32_t key, T* value) {
        if (!InGrid(key)) return;
        T*& slot = Slot(key);
        count_ += (value != nullptr) - (slot != nullptr);
        slot = value;
    }
    void clear() {
        for (Entry& e : slots_) e.second = nullptr;
        count_ = 0;
    }
    size_t size() const { return count_; }

    class Iterator {
    public:
        Iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { Skip(); }
        const Entry& operator*() const { return *at_; }
        const Entry* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        void Skip() {
            while (at_ != end_ && !at_->second) ++at_;
        }
        const Entry* at_;
        const Entry* end_;
    };
    Iterator begin() const { return {slots_.data(), slots_.data() + kCells}; }
    Iterator end() const { return {slots_.data() + kCells, slots_.data() + kCells}; }

private:
    static bool InGrid(int32_t key) { return key >= 0 && key < kCells; }
    T*& Slot(int32_t key) { return slots_[static_cast<size_t>(key)].second; }
    T* Slot(int32_t key) const { return slots_[static_cast<size_t>(key)].second; }

    std::array<Entry, kCells> slots_;
    size_t count_ = 0;
};

}  // namespace Game
