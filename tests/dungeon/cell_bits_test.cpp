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

}  // namespace
