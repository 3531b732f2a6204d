/*
 * Holds the tables behind the game's enumerations and turns enumeration values into text, colours
 * and cell characters. The name tables do double duty: their sizes decide which numbers count as
 * members, and the naming function asks that range check before it indexes. The advertisement ids
 * are the only data here that changes at run time; one setter writes them after checking their
 * form, and everyone else reads them through const references. The template bodies live here too,
 * so the explicit instantiations at the end supply them to the other files.
 */
#include "core/Config.h"

#include <algorithm>
#include <utility>

namespace Game {

namespace {

// Member names of each enumeration, in value order; their count is the enumeration's size.
template <class E>
struct MemberNames;

// A name's position must equal its member's value. A member added to the enumeration without a
// name here would be refused by IsValid and printed as "?".
template <>
struct MemberNames<Config::HELP_TYPE> {
    static constexpr std::array<std::string_view, 5> names{"First", "Coin", "Enemy", "Shop",
                                                           "NextLevel"};
};
template <>
struct MemberNames<Config::Dir> {
    static constexpr std::array<std::string_view, 5> names{"L", "R", "U", "D", "None"};
};
template <>
struct MemberNames<Config::ShopType> {
    static constexpr std::array<std::string_view, 7> names{
        "Damage", "Health", "Brightness", "Slower", "Quiter", "Bank", "Gem"};
};
template <>
struct MemberNames<Config::ItemType> {
    static constexpr std::array<std::string_view, 1> names{"Magnet"};
};
template <>
struct MemberNames<Config::RoomType> {
    static constexpr std::array<std::string_view, 8> names{"Nothing", "Ground", "Player", "Coin",
                                                           "Shop",    "Stair",  "Enemy",  "Item"};
};
template <>
struct MemberNames<Config::EnemyType> {
    static constexpr std::array<std::string_view, 7> names{
        "Normal", "Gold", "Shield", "Split", "SnakeHead", "SnakeBody", "Boom"};
};
template <>
struct MemberNames<Config::ADType> {
    static constexpr std::array<std::string_view, 2> names{"Floor", "Reborn"};
};

constexpr bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

// There is no "shopF": the art skips that letter.
const std::array<std::string_view, 7> Config::shopAniName{"shopA", "shopB", "shopC", "shopD",
                                                          "shopE", "shopG", "shopH"};

// Rows follow the values of ShopType, so reordering them recolours the shops. Channels run from 0
// to 1, hence the division of 0-255 values.
const std::array<engine::Color, 7> Config::ShopTypeColor{{
    {47 / 255.0f, 156 / 255.0f, 99 / 255.0f, 1.0f},    // Damage
    {194 / 255.0f, 112 / 255.0f, 130 / 255.0f, 1.0f},  // Health
    {1.0f, 173 / 255.0f, 58 / 255.0f, 1.0f},           // Brightness
    {99 / 255.0f, 194 / 255.0f, 201 / 255.0f, 1.0f},   // Slower
    {0.0f, 0.0f, 0.0f, 1.0f},                          // Quiter
    {144 / 255.0f, 161 / 255.0f, 168 / 255.0f, 1.0f},  // Bank
    {81 / 255.0f, 196 / 255.0f, 63 / 255.0f, 1.0f},    // Gem
}};

const std::array<engine::Color, 7> Config::EnemyTypeColor{{
    {0.788f, 0.184f, 0.212f, 1.0f},                    // Normal
    {1.0f, 0.98f, 0.0f, 1.0f},                         // Gold
    {132 / 255.0f, 138 / 255.0f, 176 / 255.0f, 1.0f},  // Shield
    {185 / 255.0f, 250 / 255.0f, 20 / 255.0f, 1.0f},   // Split
    {219 / 255.0f, 119 / 255.0f, 19 / 255.0f, 1.0f},   // SnakeHead
    {204 / 255.0f, 61 / 255.0f, 86 / 255.0f, 1.0f},    // SnakeBody
    {1.0f, 1.0f, 1.0f, 1.0f},                          // Boom
}};

// Placeholders of the right form until the build's settings hand over the account's ids.
std::array<std::string, 2> Config::adIdAndroidSetting{"a1000000000000", "a2000000000000"};
std::array<std::string, 2> Config::adIdIosSetting{"b1000000000000", "b2000000000000"};
// Bound to the private array itself, so a reader sees new ids as soon as they are set but cannot
// write them. Pointers into an old id's text may not survive the change.
const std::array<std::string, 2>& Config::adIdAndroid = Config::adIdAndroidSetting;
const std::array<std::string, 2>& Config::adIdIos = Config::adIdIosSetting;

// The length test comes first, so an empty id is refused before id[0] is read. The first letter
// may go up to 'z', the other 13 characters only up to 'f'; an uppercase letter fails anywhere.
bool Config::IsAdId(std::string_view id) {
    return id.size() == 14 && id[0] >= 'a' && id[0] <= 'z' &&
           std::all_of(id.begin() + 1, id.end(), IsLowerHex);
}

bool Config::SetAdPlacementIds(std::string android0, std::string android1, std::string ios0,
                               std::string ios1) {
    if (!IsAdId(android0) || !IsAdId(android1) || !IsAdId(ios0) || !IsAdId(ios1)) return false;
    // Position 0 serves ADType::Floor and position 1 ADType::Reborn.
    adIdAndroidSetting = {std::move(android0), std::move(android1)};
    adIdIosSetting = {std::move(ios0), std::move(ios1)};
    return true;
}

template <class E>
bool Config::IsValid(int32_t value) {
    // Relies on members numbered from 0 without gaps. ItemType has one name, so 0 passes while 1
    // and -1 fail.
    return value >= 0 && static_cast<size_t>(value) < MemberNames<E>::names.size();
}

template <class E>
std::string_view Config::ToString(E value) {
    const auto index = static_cast<int32_t>(value);
    // The view points at a string literal, so it stays valid for the whole program. EnemyType 4
    // gives "SnakeHead"; 7 gives "?".
    return IsValid<E>(index) ? MemberNames<E>::names[static_cast<size_t>(index)] : "?";
}

char Config::CellChar(RoomType rt) {
    switch (rt) {
        case RoomType::Nothing:
            return '#';
        case RoomType::Ground:
            return '.';
        case RoomType::Coin:
            return 'c';
        case RoomType::Shop:
            return 'S';
        case RoomType::Stair:
            return '>';
        case RoomType::Enemy:
            return 'e';
        case RoomType::Item:
            return 'i';
        // RoomType::Player has no case of its own and ends here, as does a value outside the
        // enumeration.
        default:
            return '?';
    }
}

// Each line pairs with an extern template declaration in the header. A new enumeration needs its
// MemberNames specialization, both lines here and both there, or its users fail to build.
template std::string_view Config::ToString(Config::HELP_TYPE);
template std::string_view Config::ToString(Config::Dir);
template std::string_view Config::ToString(Config::ShopType);
template std::string_view Config::ToString(Config::ItemType);
template std::string_view Config::ToString(Config::RoomType);
template std::string_view Config::ToString(Config::EnemyType);
template std::string_view Config::ToString(Config::ADType);
template bool Config::IsValid<Config::HELP_TYPE>(int32_t);
template bool Config::IsValid<Config::Dir>(int32_t);
template bool Config::IsValid<Config::ShopType>(int32_t);
template bool Config::IsValid<Config::ItemType>(int32_t);
template bool Config::IsValid<Config::RoomType>(int32_t);
template bool Config::IsValid<Config::EnemyType>(int32_t);
template bool Config::IsValid<Config::ADType>(int32_t);

}  // namespace Game
