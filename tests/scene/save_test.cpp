/*
 * Tests the saved run from its keys and digest up to the reader that restores a floor. A floor is
 * built in a TestWorld, the game writes it as one line of JSON, and an MD5 digest of that text
 * plus a salt goes into the preferences under saveKey. CheckSaveData compares the two, while
 * GetSaveData parses the file and consumes both, so tests that read twice must write the file
 * again. The refusal tests start from the text of ValidText and replace one piece of it, which
 * ties them to its exact spelling and order. The tests at the end call SaveData::Parse directly
 * and need no game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "actors/Coin.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "actors/Player.h"
#include "actors/Shop.h"
#include "actors/Staircase.h"
#include "core/GameMain.h"
#include "core/PrefKeys.h"
#include "dungeon/Ground.h"
#include "dungeon/MapControler.h"
#include "persist/Md5.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"
#include "support/TestWorld.h"

namespace {

using Game::Config;
using Game::Enemy;
using Game::SaveData;
using Kind = Config::EnemyType;
using RT = Config::RoomType;

// The log line for a save that is damaged or of another version. CheckSaveData logs it when the
// digest does not match, and GetSaveData when it has no record to give back, so the tests clear
// the log before the call they examine.
constexpr const char* kDamaged = "存档损毁或版本不匹配";

// The digest is kept and compared as text, so its spelling matters as much as its value: with
// other letter case or without the dashes, a digest already stored would no longer match its file.
TEST(Md5Test, RendersTheDigestAsDashedUppercaseHex) {
    struct Case {
        std::string bytes, dashed;
    };
    const Case cases[] = {
        {"abc", "90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72"},
        {"", "D4-1D-8C-D9-8F-00-B2-04-E9-80-09-98-EC-F8-42-7E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::Md5::DashedHex(c.bytes), c.dashed) << '"' << c.bytes << '"';
        // Sixteen bytes of two hex digits and fifteen dashes between them: 32 + 15 = 47
        // characters.
        EXPECT_EQ(c.dashed.size(), 47u);
    }
}

// A cell's key is i * MAX_J + j written in decimal. With 64 rows to a column, (2,5) gives 2 * 64 +
// 5 = 133, and dividing 133 by 64 gives back 2 with remainder 5. The corner (63,63) gives 4095,
// the highest key.
TEST(SaveKeyTest, KeyTextsParseBackToTheirCells) {
    struct Case {
        int i, j;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, "0"}, {2, 5, "133"}, {1, 0, "64"}, {0, 63, "63"}, {63, 63, "4095"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SaveData::KeyText(c.i, c.j), c.text);
        const std::optional<int32_t> key = SaveData::KeyNumber(c.text);
        ASSERT_TRUE(key) << c.text;
        EXPECT_EQ(*key / Config::MAX_J, c.i) << c.text;
        EXPECT_EQ(*key % Config::MAX_J, c.j) << c.text;
    }
}

// A cell has exactly one spelling, so "01", "+1" and "-0" are refused although they have a numeric
// value; otherwise two different keys could name the same cell. 4096 is 64 * 64, the first number
// past the grid, and the last text does not fit 32 bits at all.
TEST(SaveKeyTest, OnlyCanonicalKeysOfTheGridAreCellKeys) {
    for (const char* text : {"", "-0", "-1", "+1", "01", "4096", "1x", " 1", "99999999999"})
        EXPECT_FALSE(SaveData::KeyNumber(text)) << '"' << text << '"';
}

// What the writer must spell out whole: the widest numbers, keys that need escapes, and a
// record far longer than the room it first makes for one.
TEST(SaveWriterTest, WritesEveryNumberAndKeyInFull) {
    // The smallest 32-bit number takes eleven characters with its sign, the longest a member can
    // need. A buffer sized for ordinary values would cut it short.
    SaveData data;
    data.version = std::numeric_limits<int32_t>::min();
    data.hp = std::numeric_limits<int32_t>::max();
    data.itemMap.Set("Ma\"g\\n\xC3\xA9t", true);
    data.itemMap.Set("", false);
    Game::SaveMapObjData entry;
    entry.enemyHp = std::numeric_limits<int32_t>::min();
    entry.isMove = true;
    data.objMap.Set("4095", entry);
    // One tile for each cell of the grid, with the values 0, 1 and 2 in turn. The last key, 4095,
    // is divisible by 3 and so gets 0, which is the ending checked below.
    for (int k = 0; k < 4096; ++k) data.groundMap.Set(std::to_string(k), k % 3);

    const std::string text = data.ToJson();
    for (const char* piece :
         {R"({"version":-2147483648,)", R"("hp":2147483647,)",
          R"("itemMap":{"Ma\"g\\n\u00e9t":true,"":false},)", R"("enemyHp":-2147483648,)",
          R"("isMove":true,)", R"("groundMap":{"0":0,"1":1,)"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    // The two closing braces end groundMap and then the record, so the check also shows that
    // nothing was cut off at the end or written after it.
    EXPECT_TRUE(text.ends_with(R"("4095":0}})")) << text.substr(text.size() - 20);
}

// Joins golden lines written one entry a line; the file itself has no line breaks.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line;
    return text;
}

// Each test gets its own world with a run already started. The helpers go through the path, file
// store and preferences that the game's own save uses, so a test can alter the file or the key
// behind the game's back.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override { w.StartRun(); }

    // Places one snake segment with 2 points, which the save shows as its current, initial and
    // largest points alike. The link points towards the tail, so the segment behind must exist
    // first and a snake is built from the tail up.
    Enemy& Segment(int i, int j, Kind kind, Enemy* next) {
        auto& e = w.Map().Spawn<Enemy>(w.Map().ObjEnemy, i, j, RT::Enemy);
        e.SetPosSnake(i, j, 2, kind, next);
        return e;
    }

    std::optional<std::string> FileText() {
        return w.GetServices().files.Read(Game::MapControler::Saves().SaveFilePath());
    }
    // An ASSERT leaves only the function it stands in, so this helper returns nothing, and a
    // failed write marks the test as failed but does not stop the caller.
    void WriteFile(const std::string& text) {
        ASSERT_TRUE(w.GetServices().files.Write(Game::MapControler::Saves().SaveFilePath(), text));
    }
    // The fallback "absent" tells a missing key from one stored as an empty string, which is how
    // GetSaveData leaves it.
    std::string StoredKey() { return w.Prefs().GetString(Game::PrefKeys::saveKey, "absent"); }

    testing_support::TestWorld w;
};

// Compares the file whole, since the digest covers each character: a renamed, moved or differently
// spelt member is a change of format. The drawing's top left corner is (1,3), with columns counted
// by i and rows by j, so the c stands at (3,3) and the e at (2,5).
TEST_F(SaveTest, WritesTheFloorInFileOrderAndStoresItsDigest) {
    w.LoadFloor({"H.c>",  //
                 "i.S.",  //
                 ".e.."},
                1, 3);
    // A snake from the tail up: head (3,5) -> (4,5) -> tail (4,4).
    Enemy& tail = Segment(4, 4, Kind::SnakeBody, nullptr);
    Enemy& body = Segment(4, 5, Kind::SnakeBody, &tail);
    Segment(3, 5, Kind::SnakeHead, &body);

    // Distinct numbers everywhere, so a swapped or misplaced member shows.
    auto& game = w.Game();
    game.adFloorTimes = 0, game.adAllTimes = 3, game.adRebornTimes = 1;
    auto& hero = w.Hero();
    hero.gemNum = 2, hero.coinEachFloor = 26, hero.oftenReds = 40, hero.damage = 3;
    hero.hpMax = 6, hero.hp = 4, hero.sightRadius = 5, hero.floor = 3, hero.enemyNum = 9;
    hero.itemMap = {{"Magnet", true}};
    w.Map().curEnemyLastCount = 11, w.Map().addEnemyCount = 2;
    w.CoinAt(3, 3)->seen = true;
    w.StairAt(4, 3)->seen = false;
    w.ItemAt(1, 4)->seen = true;
    auto& shop = *w.ShopAt(3, 4);
    shop.shopType = Config::ShopType::Bank, shop.hp = 7, shop.seen = true;
    auto& enemy = *w.EnemyAt(2, 5);
    enemy.hp = 4, enemy.initHp = 2, enemy.maxHp = 5, enemy.shield = 3;
    enemy.type = Kind::Shield, enemy.move = true, enemy.seen = true;
    // Goes over the two-by-two block that holds the three snake segments and sets their flags to
    // known values. The fourth cell, (3,4), holds the shop and is skipped by the null check.
    for (int i : {3, 4})
        for (int j : {4, 5})
            if (Enemy* e = w.EnemyAt(i, j)) {
                e->seen = false;
                e->move = false;
            }
    // Spreads the three values of seen over the tiles: (1,3) gets 4 % 3 = 1, (1,4) gets 2 and
    // (1,5) gets 0, which appear below under keys 67, 68 and 69.
    for (Game::Ground* tile : w.Map().groundList) tile->seen = (tile->I + tile->J) % 3;

    w.Game().SaveGame();

    // Entries follow their keys upwards, column by column. The snake reads 197 to 261 to 260, and
    // its tail has nextId -1, as has the enemy that is no snake; objects of other kinds carry 0
    // there. The hero's cell, 67, has a tile but no object, because the hero is stored as pi and
    // pj.
    const std::string expected = Joined({
        R"({"version":10001,"adFloorTimes":0,"adAllTimes":3,"adRebornTimes":1,"pi":1,"pj":3,)",
        R"("gemNum":2,"coinEachFloor":26,"oftenReds":40,"damage":3,"hpMax":6,"hp":4,)",
        R"("sightRadius":5,"floor":3,"enemyNum":9,"itemMap":{"Magnet":true},)",
        R"("curEnemyLastCount":11,"addEnemyCount":2,"objMap":{)",
        R"("68":{"type":7,"I":1,"J":4,"seen":true,"shopType":0,"shopHp":0,"enemyHp":0,)",
        R"("enemyInitHp":0,"enemyMaxHp":0,"enemyShieldHp":0,"enemyType":0,"isMove":false,)",
        R"("nextId":0,"itemType":0},)",
        R"("133":{"type":6,"I":2,"J":5,"seen":true,"shopType":0,"shopHp":0,"enemyHp":4,)",
        R"("enemyInitHp":2,"enemyMaxHp":5,"enemyShieldHp":3,"enemyType":2,"isMove":true,)",
        R"("nextId":-1,"itemType":0},)",
        R"("195":{"type":3,"I":3,"J":3,"seen":true,"shopType":0,"shopHp":0,"enemyHp":0,)",
        R"("enemyInitHp":0,"enemyMaxHp":0,"enemyShieldHp":0,"enemyType":0,"isMove":false,)",
        R"("nextId":0,"itemType":0},)",
        R"("196":{"type":4,"I":3,"J":4,"seen":true,"shopType":5,"shopHp":7,"enemyHp":0,)",
        R"("enemyInitHp":0,"enemyMaxHp":0,"enemyShieldHp":0,"enemyType":0,"isMove":false,)",
        R"("nextId":0,"itemType":0},)",
        R"("197":{"type":6,"I":3,"J":5,"seen":false,"shopType":0,"shopHp":0,"enemyHp":2,)",
        R"("enemyInitHp":2,"enemyMaxHp":2,"enemyShieldHp":0,"enemyType":4,"isMove":false,)",
        R"("nextId":261,"itemType":0},)",
        R"("259":{"type":5,"I":4,"J":3,"seen":false,"shopType":0,"shopHp":0,"enemyHp":0,)",
        R"("enemyInitHp":0,"enemyMaxHp":0,"enemyShieldHp":0,"enemyType":0,"isMove":false,)",
        R"("nextId":0,"itemType":0},)",
        R"("260":{"type":6,"I":4,"J":4,"seen":false,"shopType":0,"shopHp":0,"enemyHp":2,)",
        R"("enemyInitHp":2,"enemyMaxHp":2,"enemyShieldHp":0,"enemyType":5,"isMove":false,)",
        R"("nextId":-1,"itemType":0},)",
        R"("261":{"type":6,"I":4,"J":5,"seen":false,"shopType":0,"shopHp":0,"enemyHp":2,)",
        R"("enemyInitHp":2,"enemyMaxHp":2,"enemyShieldHp":0,"enemyType":5,"isMove":false,)",
        R"("nextId":260,"itemType":0}},)",
        R"("groundMap":{"67":1,"68":2,"69":0,"131":2,"132":0,"133":1,"195":0,"196":1,)",
        R"("197":2,"259":1,"260":2,"261":0}})",
    });
    // Stops here on a difference, because the digest below is computed from the expected text and
    // would only fail a second time for the same cause.
    ASSERT_EQ(FileText(), expected);
    EXPECT_EQ(StoredKey(), Game::Md5::DashedHex(expected + w.GetServices().settings.saveSalt));
    EXPECT_EQ(StoredKey().size(), 47u);
}

TEST_F(SaveTest, AFloorWithoutObjectsWritesAnEmptyObjMapAndEveryTile) {
    w.LoadFloor({"H..", "..."}, 0, 0);
    w.Game().SaveGame();
    const std::string text = FileText().value_or("");
    EXPECT_NE(text.find(R"("objMap":{},"groundMap":{"0":)"), std::string::npos) << text;
    // The reader refuses such a floor, since every floor the game makes has its way down, but
    // the writer lists every tile of it.
    std::string why;
    EXPECT_FALSE(SaveData::Parse(text, &why));
    EXPECT_EQ(why, "no staircase");
    // Counts only from groundMap on, since the members before it have colons too. The two rows of
    // three tiles give six colons and the map's own name gives the seventh.
    const std::string tiles = text.substr(text.find(R"("groundMap":)"));
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), ':'), 7);  // the map's name and its tiles
}

// The table of cell types and the objects standing on the floor are kept apart and can disagree.
// The writer then leaves out the entry it has no object for and still writes the rest, instead of
// giving up the whole save.
TEST_F(SaveTest, ACellWithoutItsObjectIsLoggedAndLeftOut) {
    const std::pair<RT, const char*> kinds[] = {
        {RT::Coin, "Coin"},   {RT::Shop, "Shop"}, {RT::Stair, "Stair"},
        {RT::Enemy, "Enemy"}, {RT::Item, "Item"},
    };
    for (const auto& [type, name] : kinds) {
        // The hero stands at (0,7) and the coin at (2,7), which leaves (5,7) as a bare tile. The
        // floor is loaded anew for each kind, so the type set for the previous kind is gone.
        w.LoadFloor({"H.c..."}, 0, 7);
        // The table still holds the tile of (5,7): no object of the kind stands there.
        w.Map().SetMapData(5, 7, type);
        w.Log().Clear();
        const SaveData data = w.Map().SaveCurGameData(w.Game().Allowances());
        EXPECT_TRUE(w.Log().Contains(std::string("存档出错，找不到对象5=7=type:") + name)) << name;
        EXPECT_FALSE(data.objMap.Contains(SaveData::KeyText(5, 7))) << name;
        // The real coin is still saved, and so are all six tiles, the one under the missing object
        // included.
        EXPECT_TRUE(data.objMap.Contains(SaveData::KeyText(2, 7))) << name;
        EXPECT_EQ(data.groundMap.Size(), 6u) << name;
    }
}

TEST_F(SaveTest, OneChangedCharacterFailsTheCheckUntilItIsRestored) {
    w.LoadFloor({"H.c", ".e."}, 2, 2);
    w.Game().SaveGame();
    const std::string good = FileText().value_or("");
    EXPECT_TRUE(Game::MapControler::Saves().CheckSaveData());

    std::string edited = good;
    // The search text is five characters long, so this is the first digit of the value. Flipping
    // the lowest bit turns a digit into its neighbour, such as 4 into 5, so the text keeps its
    // length and stays valid JSON, and only the digest can show the change.
    edited[good.find("\"hp\":") + 5] ^= 1;  // one digit of the purse
    WriteFile(edited);
    w.Log().Clear();
    EXPECT_FALSE(Game::MapControler::Saves().CheckSaveData());
    EXPECT_TRUE(w.Log().Contains(kDamaged));

    WriteFile(good);
    EXPECT_TRUE(Game::MapControler::Saves().CheckSaveData());
    // The file stays where it is until the next save or continue.
    EXPECT_EQ(FileText(), good);

    w.Prefs().DeleteKey(Game::PrefKeys::saveKey);
    EXPECT_FALSE(Game::MapControler::Saves().CheckSaveData())
        << "a missing key reads as \"default\"";
}

TEST_F(SaveTest, GetSaveDataConsumesFileAndKeyAndGivesTheRecordBack) {
    w.LoadFloor({"H.c>", "i.S.", ".3.."}, 10, 20);
    w.Hero().itemMap = {{"Magnet", true}};
    w.Game().SaveGame();
    // Nothing has moved since SaveGame, so this record equals the one in the file and can be
    // compared with what is read back.
    const SaveData saved = w.Map().SaveCurGameData(w.Game().Allowances());
    // The coin, the staircase, the item, the shop and the enemy; the hero is not among the
    // objects.
    ASSERT_EQ(saved.objMap.Size(), 5u);

    // Continuing uses the save up: the file is removed and the key set to an empty string, so the
    // same save cannot be continued twice. The second call below finds nothing and logs the
    // damaged message.
    const std::optional<SaveData> back = Game::MapControler::Saves().GetSaveData();
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == saved);
    EXPECT_FALSE(w.GetServices().files.Exists(Game::MapControler::Saves().SaveFilePath()));
    EXPECT_EQ(StoredKey(), "");
    EXPECT_FALSE(Game::MapControler::Saves().CheckSaveData());

    w.Log().Clear();
    EXPECT_FALSE(Game::MapControler::Saves().GetSaveData());
    EXPECT_TRUE(w.Log().Contains(kDamaged));
}

// The continued run keeps the text of its save as the game writes it, whatever the file's
// spelling.
TEST_F(SaveTest, GetSaveDataHandsBackTheRecordsOwnText) {
    w.LoadFloor({"H.c>", "i.S.", ".3.."}, 10, 20);
    w.Game().SaveGame();
    const std::string written = *FileText();
    // The second spelling adds white space around the same record. No digest is stored for it, and
    // the first pass has already emptied the key, yet it is read: GetSaveData goes by the file
    // alone, and comparing the digest is left to CheckSaveData.
    for (const std::string& file : {written, " " + written + "\n"}) {
        SCOPED_TRACE(file.substr(0, 2));
        // Written again on each pass, because GetSaveData removes the file it has read.
        WriteFile(file);
        std::string text;
        const std::optional<SaveData> back = Game::MapControler::Saves().GetSaveData(&text);
        ASSERT_TRUE(back);
        EXPECT_EQ(text, written);
        EXPECT_EQ(text, back->ToJson());
    }
}

// A small record as the game writes it: a shop at (2,4), an enemy at (2,5), a snake whose head
// at (3,5) leads its tail at (3,6), the staircase at (3,4), a coin under the hero at (2,6) that
// a full purse left there, and a tile under each.
std::string ValidText() {
    SaveData data;
    data.adFloorTimes = 1, data.adAllTimes = 4, data.adRebornTimes = 1;
    data.pi = 2, data.pj = 6, data.hp = 4, data.hpMax = 5, data.floor = 1;
    data.coinEachFloor = 25, data.oftenReds = 42, data.damage = 1, data.sightRadius = 3;
    data.curEnemyLastCount = 7;
    data.itemMap.Set("Magnet", true);
    // Adds an object and a tile under it, as the reader refuses an object without a tile. Find
    // gives only a const pointer, and the cast is allowed because the record itself is not const.
    // Callers fill in the returned entry before they add the next one, so no reference is used
    // after a later insertion.
    auto entry = [&](RT type, int i, int j) -> Game::SaveMapObjData& {
        Game::SaveMapObjData e;
        e.type = static_cast<int32_t>(type), e.I = i, e.J = j;
        data.objMap.Set(SaveData::KeyText(i, j), e);
        data.groundMap.Set(SaveData::KeyText(i, j), 1);
        return const_cast<Game::SaveMapObjData&>(*data.objMap.Find(SaveData::KeyText(i, j)));
    };
    auto enemy = [&](int i, int j, Kind kind, int32_t next) {
        Game::SaveMapObjData& e = entry(RT::Enemy, i, j);
        // One point is the least that is accepted; an enemy with 0 is among the refused cases.
        e.enemyHp = e.enemyInitHp = e.enemyMaxHp = 1;
        e.enemyType = static_cast<int32_t>(kind);
        e.nextId = next;
    };
    Game::SaveMapObjData& shop = entry(RT::Shop, 2, 4);
    shop.shopType = static_cast<int32_t>(Config::ShopType::Bank), shop.shopHp = 2;
    enemy(2, 5, Kind::Normal, -1);
    // 198 is 3 * 64 + 6, the key of the tail at (3,6), which is added next.
    enemy(3, 5, Kind::SnakeHead, 198);
    enemy(3, 6, Kind::SnakeBody, -1);
    entry(RT::Stair, 3, 4);
    entry(RT::Coin, 2, 6);
    // Overwrites the 1 that the coin's entry gave this tile. The tile was added last and the maps
    // keep the order of insertion, so "134":2 ends the record, and many cases below use it as the
    // piece to replace.
    data.groundMap.Set("134", 2);
    return data.ToJson();
}

// A matching digest says only that the text is the one that was signed, not that a floor can be
// built from it. Each case breaks one rule, signs the broken text correctly and expects the reader
// to refuse it and the save to be dropped.
TEST_F(SaveTest, AFileThatPassesTheDigestButCannotBeRestoredIsDroppedWithoutACrash) {
    const std::string valid = ValidText();
    ASSERT_TRUE(SaveData::Parse(valid, nullptr));
    const size_t enemyAt = valid.find(R"("133":{)");
    // The entry of the enemy at (2,5) with its key. An entry holds no inner object, so the first
    // closing brace is its end.
    const std::string enemy = valid.substr(enemyAt, valid.find('}', enemyAt) + 1 - enemyAt);
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Only the first match of from is replaced, so the order of the record decides which entry
    // changes. "type":6 first occurs in the enemy 133, but "enemyType":0 first occurs in the shop
    // 132, which shows that this number must be in range even in an entry that is no enemy.
    const Case cases[] = {
        {"empty file", valid, ""},
        {"not JSON", R"("groundMap")", "groundMap"},
        {"not an object", valid, "[1]"},
        {"tile key not decimal", R"("134":2)", R"("x4":2)"},
        {"tile key beyond the grid", R"("134":2)", R"("4096":2)"},
        {"object key not decimal", R"("133":{)", R"("13a":{)"},
        {"no such RoomType", R"("type":6)", R"("type":8)"},
        {"no such EnemyType", R"("enemyType":0)", R"("enemyType":7)"},
        {"no such ShopType", R"("shopType":0)", R"("shopType":-1)"},
        {"no such ItemType", R"("itemType":0)", R"("itemType":1)"},
        {"I outside the grid", R"("I":2)", R"("I":64)"},
        {"J not the key's row", R"("J":5)", R"("J":6)"},
        {"link to no cell", R"("nextId":-1)", R"("nextId":4096)"},
        {"hero column outside", R"("pi":2)", R"("pi":64)"},
        {"hero row outside", R"("pj":6)", R"("pj":-1)"},
        {"tile seen 3", R"("134":2)", R"("134":3)"},
        {"tile seen -1", R"("133":1)", R"("133":-1)"},
        {"missing member", R"("hp":4,)", ""},
        {"missing entry member", R"("isMove":false,)", ""},
        {"missing map", R"("itemMap":{"Magnet":true},)", ""},
        {"map not an object", R"("itemMap":{"Magnet":true})", R"("itemMap":[])"},
        {"bool as number", R"("seen":false)", R"("seen":0)"},
        {"number as bool", R"("hp":4)", R"("hp":true)"},
        {"fraction", R"("hp":4)", R"("hp":4.5)"},
        {"beyond 32 bits", R"("hp":4)", R"("hp":2147483648)"},
        {"number as text", R"("hp":4)", R"("hp":"4")"},
        // Floors the game never makes.
        {"hero on a cell without a tile", R"("pj":6)", R"("pj":7)"},
        {"no tiles at all", R"("groundMap":{"132":1,"133":1,"197":1,"198":1,"196":1,"134":2})",
         R"("groundMap":{})"},
        {"object on a cell without a tile", R"("133":1,)", ""},
        {"unknown item", R"("Magnet":true)", R"("Lamp":true)"},
        {"item not held", R"("Magnet":true)", R"("Magnet":false)"},
        {"object of kind Nothing", R"("type":6)", R"("type":0)"},
        {"object of kind Ground", R"("type":6)", R"("type":1)"},
        {"object of kind Player", R"("type":6)", R"("type":2)"},
        {"enemy without points", R"("enemyHp":1)", R"("enemyHp":0)"},
        {"shop without a price", R"("shopHp":2)", R"("shopHp":0)"},
        {"purse above its size", R"("hp":4)", R"("hp":6)"},
        {"no purse", R"("hpMax":5)", R"("hpMax":0)"},
        {"an enemy under the hero", R"("pj":6)", R"("pj":5)"},
        {"a shop under the hero", R"("pj":6)", R"("pj":4)"},
        {"the staircase under the hero", R"("pi":2,"pj":6)", R"("pi":3,"pj":4)"},
        {"no staircase", R"("type":5)", R"("type":3)"},
        {"an object twice", enemy, enemy + "," + enemy},
        {"a tile twice", R"("134":2})", R"("134":2,"134":2})"},
        // Numbers at their limits, which the game's sums would overflow.
        {"gems at the limit", R"("gemNum":0)", R"("gemNum":2147483647)"},
        {"kills at the limit", R"("enemyNum":0)", R"("enemyNum":2147483647)"},
        {"floor at the limit", R"("floor":1)", R"("floor":2147483647)"},
        {"sight at the top", R"("sightRadius":3)", R"("sightRadius":2147483647)"},
        {"sight at the bottom", R"("sightRadius":3)", R"("sightRadius":-2147483648)"},
        {"step count at the limit", R"("curEnemyLastCount":7)",
         R"("curEnemyLastCount":2147483647)"},
        {"damage at the limit", R"("damage":1)", R"("damage":2147483647)"},
        {"enemy growth at the limit", R"("enemyMaxHp":1)", R"("enemyMaxHp":2147483647)"},
        // Snakes that do not end.
        {"segment linked to its own cell", R"("nextId":198)", R"("nextId":197)"},
        {"segments linked in a ring",
         R"("J":6,"seen":false,"shopType":0,"shopHp":0,"enemyHp":1,"enemyInitHp":1,"enemyMaxHp":1,"enemyShieldHp":0,"enemyType":5,"isMove":false,"nextId":-1)",
         R"("J":6,"seen":false,"shopType":0,"shopHp":0,"enemyHp":1,"enemyInitHp":1,"enemyMaxHp":1,"enemyShieldHp":0,"enemyType":5,"isMove":false,"nextId":197)"},
        {"two segments leading one", R"("enemyType":0,"isMove":false,"nextId":-1)",
         R"("enemyType":4,"isMove":false,"nextId":198)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = valid;
        const size_t at = text.find(c.from);
        // A piece that no longer occurs in the record would leave the text valid, so a change to
        // ValidText stops the test here instead of giving a misleading failure.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        WriteFile(text);
        // Signs the changed text, so that the digest check passes and the refusal can only come
        // from reading the record.
        w.Prefs().SetString(Game::PrefKeys::saveKey, Game::MapControler::Saves().Digest(text));
        ASSERT_TRUE(Game::MapControler::Saves().CheckSaveData());
        w.Log().Clear();

        EXPECT_FALSE(Game::MapControler::Saves().GetSaveData());
        // One message for each refused save, not one for each fault found in it.
        EXPECT_EQ(w.Log().Count(kDamaged), 1);
        EXPECT_FALSE(w.GetServices().files.Exists(Game::MapControler::Saves().SaveFilePath()));
        EXPECT_EQ(StoredKey(), "");
    }
}

// The segment in front of a killed one kept the cell it died on as its link until the node went,
// and builds before the killed segment ended the link wrote it so: the save is continued, and
// the snake ends in front of that cell whatever stands there now.
TEST_F(SaveTest, ALinkToACellWithoutASegmentIsDroppedAndTheSaveContinued) {
    // All three keys are cells of the grid: 133 is (2,5), 134 is (2,6) and 135 is (2,7). That sets
    // them apart from a link to 4096, which is no cell and has the whole save refused.
    const std::pair<const char*, const char*> targets[] = {
        {"an enemy that is no snake", "133"},
        {"a coin", "134"},
        {"a cell without a tile", "135"},
    };
    for (const auto& [what, key] : targets) {
        SCOPED_TRACE(what);
        std::string text = ValidText();
        // Twelve is the length of "nextId":198, the head's link to its tail and the only link with
        // that number.
        text.replace(text.find(R"("nextId":198)"), 12, std::string(R"("nextId":)") + key);
        WriteFile(text);
        w.Prefs().SetString(Game::PrefKeys::saveKey, Game::MapControler::Saves().Digest(text));

        ASSERT_TRUE(w.Map().LoadSave());
        w.Frames(2);
        // Saves the restored floor again to make its links visible: the head at 197 must now end
        // its snake with -1, and the plain enemy at 133 must not have been drawn into it.
        const SaveData again = w.Map().SaveCurGameData(w.Game().Allowances());
        const Game::SaveMapObjData* head = again.objMap.Find("197");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->nextId, -1);
        ASSERT_TRUE(again.objMap.Find("133"));
        EXPECT_EQ(again.objMap.Find("133")->nextId, -1);
    }
}

}  // namespace

// Containers where numbers belong are refused without upsetting the rest of the reading.
TEST(SaveFileArrays, AnArrayOrObjectInPlaceOfANumberIsRefused) {
    // The containers nest in each other, so the reader has to find the matching end of the value
    // before it goes on to adFloorTimes. The reason must still name version, the member at fault.
    for (const char* value : {"[1,{\"a\":2},[3]]", "{\"x\":[1]}", "[]"}) {
        SCOPED_TRACE(value);
        std::string why;
        std::string text = std::string("{\"version\":") + value + ",\"adFloorTimes\":1}";
        EXPECT_FALSE(Game::SaveData::Parse(text, &why).has_value());
        EXPECT_NE(why.find("version"), std::string::npos);
    }
}

// Texts no save ever holds, read without a crash: each is refused, and members inside arrays
// are no members of the object around them.
TEST(SaveFileReader, OddDocumentsAreRefusedWithoutACrash) {
    // A reader that called itself once for each level could run out of stack on a hundred thousand
    // of them, which would end the program instead of refusing the text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string nested;
    for (int k = 0; k < 100000; ++k) nested += "{\"a\":";
    nested += "1" + std::string(100000, '}');
    struct Case {
        const char* what;
        std::string text;
    };
    // The first text breaks off inside an object right after a key, with the array around it still
    // open. The second is valid JSON, but a record has to be an object.
    const Case cases[] = {
        {"an array holding an object with a key", R"([{"a")"},
        {"a whole array holding an object", R"([{"a":1,"b":[{"c":2}]}])"},
        {"arrays nested deep", deep},
        {"objects nested deep", nested},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(SaveData::Parse(c.text, &why).has_value());
        EXPECT_FALSE(why.empty());
    }
}

TEST(SaveFileReader, MembersInsideAnArrayBelongToNothing) {
    const std::string valid = ValidText();
    // Puts an unknown member in front of the record, whose own opening brace is cut off by
    // substr(1). As the first of two equal members counts, a reader that took the inner version
    // for the record's own would read 1 instead of 10001.
    const std::string withArray = R"({"x":[{"version":1,"hp":[{"pi":1}]}],)" + valid.substr(1);
    std::string why;
    const std::optional<SaveData> read = SaveData::Parse(withArray, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_TRUE(*read == *SaveData::Parse(valid, nullptr));
}

// The reader takes any JSON spelling of a save and refuses any text that is not JSON, wherever
// in the text the fault lies, members it does not read included.
TEST(SaveFileReader, ReadsEveryJsonSpellingAndNothingElse) {
    const std::string valid = ValidText();
    const SaveData expected = *SaveData::Parse(valid, nullptr);
    struct Case {
        const char* what;
        std::string from, to;
        const char* why;  // empty: read back as the valid record
    };
    // Added members go where they matter: the -0 for gemNum comes before the record's own gemNum
    // and is therefore the one read, while the second hp is a bool and is passed over. 1e-400 is
    // too small for a double and is accepted, but 1e309 is too large and is refused. Texts with a
    // NUL byte are built with an explicit length, because a plain literal would end at that byte.
    const Case cases[] = {
        {"a byte-order mark first", "{", "\xEF\xBB\xBF{", ""},
        {"space around every token", R"({"version":10001,)", " {\n\t\"version\" :\r 10001 , ", ""},
        {"an escaped member name", R"("hp":4)", R"("\u0068p":4)", ""},
        {"an escaped map key", R"("Magnet")", R"("Magn\u0065t")", ""},
        {"the first of two members counts", R"("hp":4)", R"("hp":4,"hp":true)", ""},
        {"minus zero", R"("adRebornTimes":1)", R"("adRebornTimes":1,"gemNum":-0)", ""},
        {"unknown members of every kind", R"("hp":4)",
         R"("hp":4,"x":{"y":[1.5e-3,-2E+4,"\ud83d\ude00\"\\\/\b\f\n\r\t",true,null,{}]})", ""},
        {"numbers a double holds", R"("hp":4)",
         R"("hp":4,"x":[1e308,4e-320,1e-400,123456789012345678901234567890])", ""},
        {"a number beyond a double", R"("hp":4)", R"("hp":4,"x":1e309)", "not JSON"},
        {"an integer beyond a double", R"("hp":4)", R"("hp":4,"x":1)" + std::string(400, '0'),
         "not JSON"},
        {"a leading zero", R"("hp":4)", R"("hp":04)", "not JSON"},
        {"a bare fraction point", R"("hp":4)", R"("hp":4.)", "not JSON"},
        {"a trailing comma", R"("134":2})", R"("134":2,})", "not JSON"},
        {"text after the record", "", " x", "not JSON"},
        {"a NUL byte after the record ends the text", "", std::string("\0x", 2), ""},
        {"a NUL byte inside it", R"("hp":4)", std::string("\"hp\":\0", 6), "not JSON"},
        {"half a byte-order mark", "{", "\xEF\xBB{", "not JSON"},
        {"a misspelt word", R"("seen":false)", R"("seen":flase)", "not JSON"},
        {"a control character in a string", R"("hp":4)", "\"hp\":4,\"x\":\"\t\"", "not JSON"},
        {"a lone low surrogate", R"("hp":4)", R"("hp":4,"x":"\udc00")", "not JSON"},
        {"a high surrogate without its low one", R"("hp":4)", R"("hp":4,"x":"\ud800x")",
         "not JSON"},
        {"an unknown escape", R"("hp":4)", R"("hp":4,"x":"\x")", "not JSON"},
        {"a short escape", R"("hp":4)", R"("hp":4,"x":"\u12")", "not JSON"},
        {"UTF-8 in a name", R"("hp":4)", "\"hp\":4,\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\":1", ""},
        {"a stray continuation byte", R"("hp":4)", "\"hp\":4,\"\x80\":1", "not JSON"},
        {"an overlong form", R"("hp":4)", "\"hp\":4,\"\xC0\xAF\":1", "not JSON"},
        {"an encoded surrogate", R"("hp":4)", "\"hp\":4,\"\xED\xA0\x80\":1", "not JSON"},
        {"a code point beyond U+10FFFF", R"("hp":4)", "\"hp\":4,\"\xF4\x90\x80\x80\":1",
         "not JSON"},
        {"a cut sequence", R"("hp":4)", "\"hp\":4,\"\xE2\x82\":1", "not JSON"},
        // Of several faults, the first member in the record's order is named, not the first
        // in the file.
        {"a faulty member before an earlier one", R"({"version":10001)",
         R"({"hp":true,"version":true)", "version: not a 32-bit integer"},
        {"a faulty member before a missing one", R"("adFloorTimes":1,)", R"("hp":true,)",
         "no member adFloorTimes"},
        {"the faulty entry's key and member", R"("type":6,"I":2,"J":5)",
         R"("type":6,"I":2,"J":5.0)", "objMap: 133: J: not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = valid;
        // An empty from means append. Searching for it would match at position 0 and put the
        // addition in front of the record.
        if (c.from.empty()) {
            text += c.to;  // after the record
        } else {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
        }
        std::string why;
        const std::optional<SaveData> read = SaveData::Parse(text, &why);
        // The reason is compared whole, and an accepted text must leave it empty.
        EXPECT_EQ(why, c.why);
        if (std::string_view(c.why).empty()) {
            EXPECT_TRUE(read && *read == expected);
        }
    }
}

// A text exactly as the game writes it is read by a quicker path than one with a space in
// front; texts a character away from that form must come out of both alike.
TEST(SaveFileReader, TheGamesOwnTextAndItsNearMissesReadAsTheFullReaderReadsThem) {
    const std::string valid = ValidText();
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Each case stays close to the game's own form, where a quick reader could accept too much or
    // give up with another reason. The table does not say which texts are valid; it only asks that
    // both paths agree. The last piece is ten characters long, its NUL byte included.
    const Case cases[] = {
        {"as written", "", ""},
        {"minus zero", R"("gemNum":0)", R"("gemNum":-0)"},
        {"a leading zero", R"("gemNum":0)", R"("gemNum":00)"},
        {"the widest numbers", R"("gemNum":0,"coinEachFloor":25)",
         R"("gemNum":-2147483648,"coinEachFloor":2147483647)"},
        {"a number past 32 bits", R"("gemNum":0)", R"("gemNum":2147483648)"},
        {"eleven digits", R"("gemNum":0)", R"("gemNum":10000000000)"},
        {"a fraction", R"("gemNum":0)", R"("gemNum":0.0)"},
        {"a tile twice", R"("134":2})", R"("134":2,"134":1})"},
        {"a member twice", R"("hp":4)", R"("hp":4,"hp":5)"},
        {"a member missing", R"("hp":4,)", ""},
        {"members swapped", R"("hpMax":5,"hp":4)", R"("hp":4,"hpMax":5)"},
        {"an empty key", R"("134":2})", R"("134":2,"":1})"},
        {"an empty map", R"("itemMap":{"Magnet":true})", R"("itemMap":{})"},
        {"a word of the wrong kind", R"("seen":false)", R"("seen":0)"},
        {"a cut text", R"(,"134":2}})", R"(,"134":2})"},
        {"a NUL byte after the record", R"("134":2}})", std::string("\"134\":2}}\0", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = valid;
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
        }
        std::string why, fullWhy;
        const std::optional<SaveData> read = SaveData::Parse(text, &why);
        // The space in front changes nothing in the record but takes the text off the quicker
        // path, so this is the result to compare with.
        const std::optional<SaveData> full = SaveData::Parse(" " + text, &fullWhy);
        // Equal means that both refused the text or that both read the same record.
        EXPECT_EQ(read, full);
        EXPECT_EQ(why, fullWhy);
    }
    // Two readers that refused everything would agree in each case above, so the unchanged text
    // must also be accepted.
    EXPECT_TRUE(SaveData::Parse(valid, nullptr));
}
