#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Cli.h"
#include "dungeon/GenerationVersion.h"

// The floors a handful of seeds make, and one real run, kept as text: any change to generation,
// population, the random streams or the rules of a step shows up here. When such a change is
// intended, bump Game::kGenerationVersion (for generation), rewrite the kept files with
//     UPDATE_SEED_CATALOG=1 build/dev/tests/test_cli --gtest_filter=SeedCatalog.*
// and review the difference before committing it.
namespace {

using nlohmann::json;

constexpr const char* kCatalog = DUNGEON_SOURCE_DIR "/tests/golden/seed_catalog.txt";
constexpr const char* kRun = DUNGEON_SOURCE_DIR "/tests/golden/run_seed5.txt";

json Invoke(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli(args, out, err), 0) << err.str();
    return json::parse(out.str());
}

// One line that says what a floor holds and how the hero stands on it.
std::string Summary(const json& state) {
    const json& hero = state["hero"];
    std::ostringstream line;
    line << "floor " << state["floor"] << " | hero (" << hero["i"] << "," << hero["j"] << ") hp "
         << hero["hp"] << "/" << hero["hpMax"] << " damage " << hero["damage"] << " sight "
         << hero["sightRadius"] << " gems " << hero["gemNum"] << " kills " << hero["enemyNum"]
         << " items " << hero["items"].dump() << " | score " << state["state"]["score"];

    int tiles = 0;
    for (const auto& row : state["seen"])
        for (char c : row.get<std::string>()) tiles += c != '-';
    line << " | tiles " << tiles;

    std::map<std::string, int> counts;
    std::string stair = "none";
    for (const auto& o : state["objects"]) {
        std::string kind = o["kind"];
        if (o.contains("type")) kind += ":" + o["type"].get<std::string>();
        if (o.contains("shopType")) kind += ":" + o["shopType"].get<std::string>();
        if (o.contains("itemType")) kind += ":" + o["itemType"].get<std::string>();
        ++counts[kind];
        if (o["kind"] == "Stair") stair = "(" + o["i"].dump() + "," + o["j"].dump() + ")";
    }
    line << " |";
    for (const auto& [kind, n] : counts) line << " " << kind << " " << n;
    line << " | staircase " << stair;
    return line.str();
}

std::string Catalog() {
    std::ostringstream all;
    all << "generation " << Game::kGenerationVersion << "\n";
    for (const char* seed : {"1", "2", "3", "4"}) {
        for (const char* floor : {"1", "3"}) {
            json state = Invoke({"floor", "--seed", seed, "--floor", floor, "--format", "json"});
            all << "seed " << seed << " " << Summary(state) << "\n";
            for (const auto& row : state["map"]) all << row.get<std::string>() << "\n";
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
    EXPECT_EQ(now, kept) << "if the change is intended, see the comment at the top of " __FILE__;
}

}  // namespace

TEST(SeedCatalog, FloorsOfKnownSeedsStayTheSame) {
    ExpectKept(Catalog(), kCatalog);
}

// A real run: it buys the purse and the damage shops, kills an enemy with two throws, picks up
// coins on the way and goes down the staircase to the second floor, where it walks on.
TEST(SeedCatalog, ARecordedRunEndsInTheSameState) {
    const std::string keys =
        "UURUUUUUUURRRRrr"    // up to the purse shop and buy it
        "RDDDDDRDDDDDDdd"     // down to an enemy that comes closer, two throws kill it
        "UURRRRUURRRRRUURRu"  // across to the damage shop, one throw buys it
        "RRRUURUU"            // a coin, then the staircase
        "....LLDDRR";         // the second floor
    json state = Invoke({"run", "--seed", "5", "--format", "json", "--keys", keys});
    ASSERT_EQ(state["floor"], 2);
    EXPECT_EQ(state["hero"]["enemyNum"], 1);
    EXPECT_EQ(state["hero"]["hpMax"], 6);
    EXPECT_EQ(state["hero"]["damage"], 2);
    ExpectKept(Summary(state) + "\n", kRun);
}
