/*
 * Feeds offers of user, value and sequence number to a TreeRankIndex and checks the order it
 * keeps: higher value first, and among equal values the lower sequence number first. The table
 * drives one test that reads the order back both by range and by user, so the two views must
 * agree; a second test covers the bounds of ranges and a user without an entry.
 */
#include <gtest/gtest.h>

#include "backend/TreeRankIndex.h"

namespace backend {
namespace {

struct Offer {
    int64_t user;
    double value;
    int64_t seq;
};

struct RankCase {
    const char* what;
    std::vector<Offer> offers;
    std::vector<int64_t> order;  // users, best first
};

class RankIndexOrder : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankIndexOrder, RanksFromZeroBestFirst) {
    TreeRankIndex index;
    for (const Offer& o : GetParam().offers) index.Offer(o.user, o.value, o.seq);
    const std::vector<int64_t>& order = GetParam().order;
    ASSERT_EQ(index.Size(), static_cast<int64_t>(order.size()));
    // The second argument is a count and may exceed the entries: asking for 1000 returns just
    // those that exist.
    const std::vector<RankedEntry> all = index.Range(0, 1000);
    ASSERT_EQ(all.size(), order.size());
    for (size_t r = 0; r < order.size(); ++r) {
        EXPECT_EQ(all[r].userId, order[r]) << "rank " << r;
        EXPECT_EQ(all[r].rank, static_cast<int64_t>(r));
        const std::optional<RankedEntry> found = index.Find(order[r]);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rank, static_cast<int64_t>(r));
        EXPECT_EQ(found->value, all[r].value);
    }
}

// In the last row user 1 offers 50 at seq 9 and again at seq 4; the entry takes the 4 and so
// stands before user 2, who has seq 6.
INSTANTIATE_TEST_SUITE_P(
    Table, RankIndexOrder,
    ::testing::Values(
        RankCase{"empty", {}, {}},
        RankCase{"higher first", {{1, 10, 1}, {2, 30, 2}, {3, 20, 3}}, {2, 3, 1}},
        RankCase{
            "a tie goes to who reached it first", {{1, 50, 7}, {2, 50, 3}, {3, 50, 5}}, {2, 3, 1}},
        RankCase{"a lower offer keeps the entry", {{1, 50, 1}, {2, 40, 2}, {1, 10, 3}}, {1, 2}},
        RankCase{"the same value later keeps the earlier place",
                 {{1, 50, 1}, {2, 50, 2}, {1, 50, 3}},
                 {1, 2}},
        RankCase{"a higher offer moves the entry up", {{1, 10, 1}, {2, 20, 2}, {1, 30, 3}}, {1, 2}},
        RankCase{"negative and fractional values",
                 {{1, -5, 1}, {2, 0.5, 2}, {3, 0, 3}, {4, -0.25, 4}},
                 {2, 3, 4, 1}},
        RankCase{"an earlier seq for the same value wins even when offered later",
                 {{1, 50, 9}, {1, 50, 4}, {2, 50, 6}},
                 {1, 2}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "higher
        // first" becomes "higher_first".
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(RankIndex, RangesAndUnknownUsers) {
    TreeRankIndex index;
    // User u offers the value u, so rank r belongs to user 250 - r: rank 100 is user 150, and
    // ranks 200 to 249 are the last 50.
    for (int64_t u = 1; u <= 250; ++u) index.Offer(u, static_cast<double>(u), u);
    const std::vector<RankedEntry> page = index.Range(100, 100);
    ASSERT_EQ(page.size(), 100u);
    EXPECT_EQ(page.front().userId, 150);
    EXPECT_EQ(page.front().rank, 100);
    EXPECT_EQ(index.Range(200, 100).size(), 50u);
    EXPECT_TRUE(index.Range(250, 10).empty());
    EXPECT_TRUE(index.Range(-1, 10).empty());
    EXPECT_FALSE(index.Find(999));
}

}  // namespace
}  // namespace backend
