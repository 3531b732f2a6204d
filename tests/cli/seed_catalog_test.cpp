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

}  // namespace

TEST(SeedCatalog, FloorsOfKnownSeedsStayTheSame) {
    const std::string now = Catalog();
    if (std::getenv("UPDATE_SEED_CATALOG")) {
        std::ofstream(kCatalog) << now;
        GTEST_SKIP() << "catalog rewritten";
    }
    std::ifstream in(kCatalog);
    ASSERT_TRUE(in) << "no catalog at " << kCatalog;
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(now, kept);
}
