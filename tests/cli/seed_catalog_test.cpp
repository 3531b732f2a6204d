#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Cli.h"

// The floors a handful of seeds make, kept as text: any change to generation, population or
// the random streams shows up here. When such a change is intended, rewrite the catalog with
//     UPDATE_SEED_CATALOG=1 build/dev/tests/test_cli --gtest_filter=SeedCatalog.*
// and review the difference before committing it.
namespace {

constexpr const char* kCatalog = DUNGEON_SOURCE_DIR "/tests/golden/seed_catalog.txt";
constexpr const char* kReplay = DUNGEON_SOURCE_DIR "/tests/golden/replay_seed5.json";

std::string Catalog() {
    std::ostringstream all;
    for (const char* seed : {"1", "2", "3", "4"}) {
        for (const char* floor : {"1", "3"}) {
            std::ostringstream out, err;
            EXPECT_EQ(cli::RunCli({"floor", "--seed", seed, "--floor", floor}, out, err), 0);
            all << "seed " << seed << " floor " << floor << "\n" << out.str();
        }
    }
    return all.str();
}

// Compares with the kept text, or rewrites it when asked to.
void ExpectKept(const std::string& now, const char* path) {
    if (std::getenv("UPDATE_SEED_CATALOG")) {
        std::ofstream(path) << now;
        GTEST_SKIP() << "rewritten: " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "nothing kept at " << path;
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(now, kept);
}

}  // namespace

TEST(SeedCatalog, FloorsOfKnownSeedsStayTheSame) {
    ExpectKept(Catalog(), kCatalog);
}

// A recorded run replayed: walking, fighting, buying and the enemies' answers all end in the
// same final state, log included.
TEST(SeedCatalog, ARecordedRunEndsInTheSameState) {
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"run", "--seed", "5", "--format", "json", "--keys",
                           "RRRUUUllLLLDDDrrRRuuUUDDdLLLLUUUURRRRlDDDD..RRRR"},
                          out, err),
              0);
    ExpectKept(out.str(), kReplay);
}
