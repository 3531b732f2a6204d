#include <gtest/gtest.h>

#include <vector>

#include "dungeon/CellTable.h"

namespace {

std::vector<int32_t> Cells(const Game::CellBits& set) {
    std::vector<int32_t> cells;
    for (int32_t key : set) cells.push_back(key);
    return cells;
}

// Emptiness is kept in a word of its own beside the cells: it must follow every entering and
// leaving, also of two cells that share a word of the set and of cells at either end.
TEST(CellBits, IsEmptyExactlyWhenNoCellIsIn) {
    struct Step {
        int32_t key;
        bool in;
        std::vector<int32_t> after;
    };
    const Step steps[] = {
        {5, true, {5}},       {9, true, {5, 9}},  {5, false, {9}},      {4095, true, {9, 4095}},
        {9, false, {4095}},   {9, false, {4095}}, {4096, true, {4095}}, {-1, true, {4095}},
        {4095, false, {}},    {0, true, {0}},     {63, true, {0, 63}},  {64, true, {0, 63, 64}},
        {0, false, {63, 64}}, {63, false, {64}},  {64, false, {}},
    };
    Game::CellBits set;
    EXPECT_TRUE(set.empty());
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.key << (s.in ? " in" : " out"));
        set.Assign(s.key, s.in);
        EXPECT_EQ(Cells(set), s.after);
        EXPECT_EQ(set.empty(), s.after.empty());
    }
    set.Assign(700, true);
    set.clear();
    EXPECT_TRUE(set.empty());
}

// Growing works a row of the grid at a time: a cell at an end of its row must not spill into the
// next or the previous row, nor a cell of the first or last row off the grid.
TEST(CellBits, GrowsByTheEightNeighboursInTheGrid) {
    constexpr int n = Game::Config::MAX_I;
    const auto key = [](int i, int j) { return Game::Config::CellKey(i, j); };
    const std::vector<std::vector<int32_t>> sets = {
        {},
        {key(0, 0)},
        {key(0, n - 1)},
        {key(n - 1, 0)},
        {key(n - 1, n - 1)},
        {key(5, 0), key(6, n - 1)},
        {key(10, 20), key(10, 21), key(12, 20)},
        {key(30, 31), key(31, 30), key(32, 31), key(31, 32)},
    };
    for (const auto& cells : sets) {
        Game::CellBits set;
        for (int32_t c : cells) set.Assign(c, true);
        Game::CellBits expected;
        for (int32_t c : cells) {
            const int i = c / n, j = c % n;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj)
                    if (i + di >= 0 && i + di < n && j + dj >= 0 && j + dj < n)
                        expected.Assign(key(i + di, j + dj), true);
        }
        SCOPED_TRACE(testing::PrintToString(cells));
        const Game::CellBits grown = set.Grown();
        EXPECT_EQ(Cells(grown), Cells(expected));
        EXPECT_EQ(grown.empty(), cells.empty());
    }
}

}  // namespace
