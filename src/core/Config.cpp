#include "core/Config.h"

#include <algorithm>
#include <utility>

namespace Game {

namespace {

// Member names of each enumeration, in value order; their count is the enumeration's size.
template <class E>
struct MemberNames;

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

const std::array<std::string_view, 34> Config::talks{
    "电灯熄灭，物换星移，泥牛入海",
    "听到这个节奏，你怎么能忍住不抖腿",
    "钱丢出去不心疼，但是雪糕掉了我好伤心",
    "我爱音乐和舞蹈",
    "清醒的时候只是在收集做梦素材",
    "有的时候打破墙壁是更好的选择",
    "一个金币解决不了的话，就用两个",
    "听说第99层有可怕的BOSS，不过充钱可以打过",
    "冒险是我想要的生活",
    "去地牢是因为地牢在那里",
    "阿瓦达索命玩腻了吗",
    "不要着急去下一层，但是也别耽搁太久",
    "先找到出口你会淡定很多",
    "有的时候也不一定非得打死他们，除非把我惹急了",
    "不要太在意排名，焦虑来自于比较",
    "这个游戏确实挺无聊的，我承认",
    "你，你，你，要跳舞吗",
    "我原来的生活不是这样子的，直到一枚金币打破了平静",
    "想得更高分的话，你得捡更多的宝石，虽然这东西没啥用",
    "发现bug请第一时间联系作者，但是我也不知他的联系方式",
    "我有一艘有着白帆的帆船，但是没出过海",
    "古老的夜晚和遥远的音乐，是的，都不属于我",
    "别点了，你看不完的，因为随机算法有问题",
    "做有趣的人，是让自己觉得有趣还是让别人觉得有趣？",
    "我以前喜欢喝咖啡，但是现在喝咖啡过敏了",
    "一切有为法，如梦幻泡影",
    "宇宙里什么不是暂时的？",
    "我的副业是手机贴膜",
    "一直往南方开，一直往南方开",
    "每种颜色的怪物都有不同的性格",
    "下一层有什么？你不要幻想",
    "绿色的怪物不好招惹，最好不要杀他",
    "两棵树的距离，可以接近吗",
    "金色的怪物出现了，不要让他跑了",
};

const std::array<std::string_view, 5> Config::help{
    "·冒险者，欢迎来到地下城，按右侧的上下左右按钮移动自己，长按可以连续移动。",
    "·这个就是地下城随处可见的金币了，移动到金币上就可以拿到它了！\n"
    "·金币既是你的血量也是你的子弹数量。",
    "·怪物出现了，身上的数字代表着他的攻击力，也代表着他的血量。\n"
    "·看到他们蠢蠢欲动的时候离他们远点。\n"
    "·按住攻击键的同时，按上下左右决定发射金币的方向。",
    "·这个是地下城的商店，发射标识数量的金币可以购买，每种商店带给你的收益都不一样。\n"
    "·按住攻击键的同时，按上下左右决定发射金币的方向。",
    "·出现了下一层的入口！",
};

// There is no "shopF": the art skips that letter.
const std::array<std::string_view, 7> Config::shopAniName{"shopA", "shopB", "shopC", "shopD",
                                                          "shopE", "shopG", "shopH"};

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
const std::array<std::string, 2>& Config::adIdAndroid = Config::adIdAndroidSetting;
const std::array<std::string, 2>& Config::adIdIos = Config::adIdIosSetting;

bool Config::IsAdId(std::string_view id) {
    return id.size() == 14 && id[0] >= 'a' && id[0] <= 'z' &&
           std::all_of(id.begin() + 1, id.end(), IsLowerHex);
}

bool Config::SetAdPlacementIds(std::string android0, std::string android1, std::string ios0,
                               std::string ios1) {
    if (!IsAdId(android0) || !IsAdId(android1) || !IsAdId(ios0) || !IsAdId(ios1)) return false;
    adIdAndroidSetting = {std::move(android0), std::move(android1)};
    adIdIosSetting = {std::move(ios0), std::move(ios1)};
    return true;
}

template <class E>
bool Config::IsValid(int32_t value) {
    return value >= 0 && static_cast<size_t>(value) < MemberNames<E>::names.size();
}

template <class E>
std::string_view Config::ToString(E value) {
    const auto index = static_cast<int32_t>(value);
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
        default:
            return '?';
    }
}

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
