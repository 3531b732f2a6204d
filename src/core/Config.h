#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Math.h"

namespace Game {

// The game's fixed numbers, texts and colours, and the enumerations every other part speaks in.
// The enumeration values are written to the save file and index the tables below, so they
// never change.
class Config {
public:
    Config() = default;

    enum class HELP_TYPE : int32_t { First = 0, Coin = 1, Enemy = 2, Shop = 3, NextLevel = 4 };
    // L is i - 1, R is i + 1, U is j - 1 (up the screen), D is j + 1.
    enum class Dir : int32_t { L = 0, R = 1, U = 2, D = 3, None = 4 };
    enum class ShopType : int32_t {
        Damage = 0,
        Health = 1,
        Brightness = 2,
        Slower = 3,
        Quiter = 4,
        Bank = 5,
        Gem = 6
    };
    enum class ItemType : int32_t { Magnet = 0 };
    enum class RoomType : int32_t {
        Nothing = 0,
        Ground = 1,
        Player = 2,
        Coin = 3,
        Shop = 4,
        Stair = 5,
        Enemy = 6,
        Item = 7
    };
    enum class EnemyType : int32_t {
        Normal = 0,
        Gold = 1,
        Shield = 2,
        Split = 3,
        SnakeHead = 4,
        SnakeBody = 5,
        Boom = 6
    };
    enum class ADType : int32_t { Floor = 0, Reborn = 1 };

    static constexpr int32_t MAX_I = 64;
    static constexpr int32_t MAX_J = 64;
    // The key of a cell in the object and tile tables, the save file and snake links.
    static constexpr int32_t CellKey(int i, int j) { return j + i * MAX_J; }
    // The cell step of a direction as (di, dj); none for Dir::None.
    static constexpr std::pair<int, int> Offset(Dir dir) {
        switch (dir) {
            case Dir::L:
                return {-1, 0};
            case Dir::R:
                return {1, 0};
            case Dir::U:
                return {0, -1};
            case Dir::D:
                return {0, 1};
            default:
                return {0, 0};
        }
    }
    // The shared timings: a thrown coin's flight per cell, and how far into the hero's step an
    // object or tile that the step lit shows itself.
    static constexpr float FlightPerCell = 0.08f;
    static constexpr float RevealDelay = 0.2f;
    static constexpr int32_t CoinSpawn = 25;
    static constexpr int32_t CoinSpawnBonus = 3;
    static constexpr int32_t BeginOftenRed = 42;
    static constexpr int32_t BeginNotice = 8;
    static constexpr int32_t BeginSight = 3;
    static constexpr int32_t BeginDamage = 1;
    static constexpr int32_t BeginHPMax = 5;
    static constexpr int32_t BeginHP = 3;
    static constexpr int32_t BeginAdFloorTimes = 1;
    static constexpr int32_t BeginAdAllTimes = 4;
    static constexpr int32_t BeginAdRebornTimes = 1;

    // The hero's idle lines and the tips (indexed by HELP_TYPE), in Chinese; Texts gives them
    // in the language the player reads.
    static const std::array<std::string_view, 34>& talks;
    static const std::array<std::string_view, 5>& help;
    // Indexed by ShopType.
    static const std::array<std::string_view, 7> shopAniName;
    static const std::array<engine::Color, 7> ShopTypeColor;
    // Indexed by EnemyType.
    static const std::array<engine::Color, 7> EnemyTypeColor;

    // Rewarded-video placement ids, indexed by ADType. They belong to the game's advertising
    // account and come with the build's settings; change them only through SetAdPlacementIds.
    static const std::array<std::string, 2>& adIdAndroid;
    static const std::array<std::string, 2>& adIdIos;

    // Takes the placement ids supplied with the build. A malformed id is refused and leaves
    // every id as it was, so a bad settings file never half-applies.
    static bool SetAdPlacementIds(std::string android0, std::string android1, std::string ios0,
                                  std::string ios1);
    // The form the advertising service issues: a lowercase letter and 13 lowercase hex digits.
    static bool IsAdId(std::string_view id);

    // The member's own name ("Coin", "Magnet"), as the save file and the log write it; "?" for a
    // value outside the enumeration.
    template <class E>
    static std::string_view ToString(E value);
    // One character per cell content, as the CLI draws a floor and test fixtures write one:
    // '#' rock, '.' floor, 'c' coin, 'S' shop, '>' staircase, 'e' enemy, 'i' item; '?' else.
    static char CellChar(RoomType rt);
    // Whether a number read from outside (the save file) is a member of E.
    template <class E>
    static bool IsValid(int32_t value);

private:
    static std::array<std::string, 2> adIdAndroidSetting;
    static std::array<std::string, 2> adIdIosSetting;
};

extern template std::string_view Config::ToString(Config::HELP_TYPE);
extern template std::string_view Config::ToString(Config::Dir);
extern template std::string_view Config::ToString(Config::ShopType);
extern template std::string_view Config::ToString(Config::ItemType);
extern template std::string_view Config::ToString(Config::RoomType);
extern template std::string_view Config::ToString(Config::EnemyType);
extern template std::string_view Config::ToString(Config::ADType);
extern template bool Config::IsValid<Config::HELP_TYPE>(int32_t);
extern template bool Config::IsValid<Config::Dir>(int32_t);
extern template bool Config::IsValid<Config::ShopType>(int32_t);
extern template bool Config::IsValid<Config::ItemType>(int32_t);
extern template bool Config::IsValid<Config::RoomType>(int32_t);
extern template bool Config::IsValid<Config::EnemyType>(int32_t);
extern template bool Config::IsValid<Config::ADType>(int32_t);

}  // namespace Game
