#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/Config.h"

namespace Game {

// A set of the grid's cells by cell key (j + i × 64), a bit per cell: entering, leaving and
// testing a cell cost no search, and a walk over the set costs what is in it rather than the
// whole grid. Keys outside the grid are never in it. Walks in key order.
class CellBits {
public:
    static constexpr int32_t kCells = Config::MAX_I * Config::MAX_J;

    static bool InGrid(int32_t key) { return key >= 0 && key < kCells; }
    bool Has(int32_t key) const { return InGrid(key) && (words_[Word(key)] & Bit(key)) != 0; }
    void Assign(int32_t key, bool in) {
        if (!InGrid(key)) return;
        uint64_t& word = words_[Word(key)];
        if (in)
            word |= Bit(key);
        else
            word &= ~Bit(key);
        const uint64_t used = uint64_t{1} << Word(key);
        used_ = word != 0 ? used_ | used : used_ & ~used;
    }
    void clear() {
        words_.fill(0);
        used_ = 0;
    }
    // Asked every frame of sets that are mostly empty: one word says, not the whole grid.
    bool empty() const { return used_ == 0; }
    // The cells of the set and the eight round each of them, as far as the grid goes. A word
    // holds one row i of the grid, its bits the cells j: the neighbours along j are the word
    // shifted by one, and those along i the words beside it.
    CellBits Grown() const {
        static_assert(Config::MAX_J == 64, "a word a row");
        CellBits out;
        for (uint64_t used = used_; used != 0; used &= used - 1) {
            const auto w = static_cast<size_t>(std::countr_zero(used));
            const uint64_t row = words_[w];
            const uint64_t wide = row | row << 1 | row >> 1;
            for (size_t at = w == 0 ? 0 : w - 1; at <= w + 1 && at < kWords; ++at) {
                out.words_[at] |= wide;
                out.used_ |= uint64_t{1} << at;
            }
        }
        return out;
    }

    class Iterator {
    public:
        Iterator(const CellBits& set, size_t word) : set_(&set), word_(word) {
            if (word_ < kWords) bits_ = set_->words_[word_];
            Settle();
        }
        int32_t operator*() const {
            return static_cast<int32_t>(word_ * 64 + static_cast<size_t>(std::countr_zero(bits_)));
        }
        Iterator& operator++() {
            bits_ &= bits_ - 1;
            Settle();
            return *this;
        }
        bool operator==(const Iterator& o) const { return word_ == o.word_ && bits_ == o.bits_; }

    private:
        // On to the next word with a cell in the set, or past the last word.
        void Settle() {
            while (bits_ == 0 && word_ < kWords) bits_ = ++word_ < kWords ? set_->words_[word_] : 0;
        }
        const CellBits* set_;
        size_t word_;
        uint64_t bits_ = 0;  // the cells of this word not visited yet
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, kWords}; }

private:
    static constexpr size_t kWords = kCells / 64;
    static size_t Word(int32_t key) { return static_cast<size_t>(key) / 64; }
    static uint64_t Bit(int32_t key) { return uint64_t{1} << (static_cast<size_t>(key) % 64); }

    std::array<uint64_t, kWords> words_{};
    uint64_t used_ = 0;  // a bit for each word with a cell in it
    static_assert(kWords <= 64, "one bit a word");
};

// What stands in each cell, by cell key: one slot per cell of the grid, so looking up, entering
// and clearing a cell cost no search and no allocation. Keys outside the grid hold nothing.
// Iterates the occupied cells in key order as (key, value) pairs.
template <class T>
class CellTable {
public:
    using Entry = std::pair<int32_t, T*>;

    CellTable() {
        for (int32_t key = 0; key < CellBits::kCells; ++key)
            slots_[static_cast<size_t>(key)] = {key, nullptr};
    }

    T* Get(int32_t key) const {
        return CellBits::InGrid(key) ? slots_[static_cast<size_t>(key)].second : nullptr;
    }
    // Enters `value` at the key (null empties the cell).
    void Set(int32_t key, T* value) {
        if (!CellBits::InGrid(key)) return;
        T*& slot = slots_[static_cast<size_t>(key)].second;
        count_ += (value != nullptr) - (slot != nullptr);
        slot = value;
        occupied_.Assign(key, value != nullptr);
        ++writes_;
    }
    void clear() {
        for (int32_t key : occupied_) slots_[static_cast<size_t>(key)].second = nullptr;
        occupied_.clear();
        count_ = 0;
        ++writes_;
    }
    size_t size() const { return count_; }
    // Grows with every Set and clear: what was read from the table still stands while it
    // stays.
    uint64_t Writes() const { return writes_; }

    class Iterator {
    public:
        Iterator(const CellTable& table, CellBits::Iterator at) : table_(&table), at_(at) {}
        const Entry& operator*() const { return table_->slots_[static_cast<size_t>(*at_)]; }
        const Entry* operator->() const { return &**this; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        const CellTable* table_;
        CellBits::Iterator at_;
    };
    Iterator begin() const { return {*this, occupied_.begin()}; }
    Iterator end() const { return {*this, occupied_.end()}; }

private:
    std::array<Entry, CellBits::kCells> slots_;
    CellBits occupied_;
    size_t count_ = 0;
    uint64_t writes_ = 0;
};

}  // namespace Game
