/*
 * Supplies every Chinese text as constant data, so no text is loaded or built while the game runs.
 * The screen texts are first written as name and text pairs, which ByName checks and reduces to a
 * plain array indexed by Txt. That array, the idle lines and the tips together form kChinese.
 * Config's two references then point into the same object, so the rules and the Chinese screens
 * share one copy of the wording.
 */
#include "core/Config.h"
#include "core/Texts.h"

namespace Game {
namespace {

// The position of an entry counts as much as its name: Save is 20 and Saved is 21 in Txt, so
// swapping the two lines stops the build. A new name needs its entry at the same place in the
// English table too. Neighbouring literals without a comma join into one text, which is how the
// long entries span several source lines. Placeholders go by number, so a text may use {1} and
// leave {0} out.
constexpr TextEntry kScreens[] = {
    {Txt::Subtitle, "金币就是生命，也是子弹"},
    {Txt::StartAdventure, "开始冒险"},
    {Txt::Leaderboard, "排行榜"},
    {Txt::LeaderboardOffline, "无法连接服务器，排行榜暂时不能用"},
    {Txt::OfflineNoServer, "离线：未设置服务器"},
    {Txt::OfflineBadSettings, "离线：服务器设置无法使用"},
    {Txt::OfflineWrongKey, "离线：服务器拒绝了本游戏的密钥"},
    {Txt::OfflineRefused, "离线：该地址没有服务器"},
    {Txt::OfflineTimedOut, "离线：服务器应答超时"},
    {Txt::OfflineUnknownHost, "离线：无法解析服务器名称"},
    {Txt::OfflineTls, "离线：安全连接失败"},
    {Txt::OfflineNotServer, "离线：该地址不是游戏服务器"},
    {Txt::OfflineServerError, "离线：服务器报告错误"},
    {Txt::OfflineUnreachable, "离线：无法连接服务器"},
    {Txt::HowToPlay, "玩法说明"},
    {Txt::LeftHanded, "左手操作"},
    {Txt::Sound, "音效"},
    {Txt::Music, "音乐"},
    {Txt::Haptics, "震动"},
    {Txt::English, "English"},
    {Txt::Save, "存档"},
    {Txt::Saved, "已存档"},
    {Txt::SaveFailed, "存档失败：{0}"},
    {Txt::SaveNoFloor, "没有楼层"},
    {Txt::SaveFileNotWritten, "文件写不进"},
    {Txt::SaveDigestNotKept, "设置写不进"},
    {Txt::Map, "地图"},
    {Txt::ContinueQuestion, "继续上次的冒险？"},
    {Txt::Continue, "继续"},
    {Txt::NewAdventure, "新的冒险"},
    {Txt::ReviveQuestion, "看一段广告，满血复活？"},
    {Txt::GiveUp, "放弃"},
    {Txt::WatchToRevive, "看广告复活"},
    {Txt::PlayAgain, "再来一次"},
    {Txt::QuitQuestion, "要退出游戏吗？"},
    {Txt::Quit, "退出"},
    {Txt::Cancel, "取消"},
    {Txt::GotIt, "知道了"},
    {Txt::FloorBonusQuestion, "看一段广告，补满金币并显示出口？"},
    {Txt::WatchAd, "观看广告"},
    {Txt::Close, "关闭"},
    {Txt::RewardNote, "金币已补满，出口已经显现！"},
    {Txt::Ok, "好的"},
    {Txt::AdLine, "看完广告即可领取奖励"},
    {Txt::AdsLeft, "本层还可看 {0} 次，本局还可看 {1} 次"},
    {Txt::AdTipsFloor, "本层次数已用尽"},
    {Txt::AdTipsAll, "全部次数已用尽"},
    {Txt::ControlsHeading, "操作"},
    {Txt::Controls,
     "方向键或 WASD：走一格，按住就一直走\n"
     "空格 + 方向键：朝那边扔一枚金币\n"
     "屏幕上：方向按钮走路，按住金币按钮再点方向扔金币\n"
     "鼠标：点一下金币按钮，下一次点方向就是扔金币\n"
     "Esc 暂停　M 地图　F11 全屏　F3 帧时间　R 截图\n"
     "菜单和对话框：方向键选择，回车或空格确定"},
    {Txt::ControlsKeys,
     "走路：{0}，按住就一直走\n"
     "{1} + 方向：朝那边扔一枚金币\n"
     "屏幕上：方向按钮走路，点金币按钮再点方向扔金币\n"
     "{2} 暂停　{3} 地图　{4} 全屏　{5} 帧时间　{6} 截图\n"
     "菜单和对话框：走路的键选择，{7} 或 {1} 确定"},
    {Txt::HudHeading, "顶栏"},
    {Txt::HudPurse, "钱袋：金币是你的生命，也是你的子弹"},
    {Txt::HudDamage, "伤害：一枚金币打掉敌人多少点"},
    {Txt::HudSight, "视野：灯光照亮多远"},
    {Txt::HudBank, "每层金币：每一层撒下多少金币"},
    {Txt::HudTime, "再走多少步会来一个新的敌人"},
    {Txt::HudGem, "宝石：每颗 10 分"},
    {Txt::ScoreHeading, "得分"},
    {Txt::ScoreRule,
     "每杀一个敌人 1 分，每颗宝石 10 分，每往下一层 5 分；\n"
     "第 3 层起，每层再多加层数除以 3 的整数分。\n"
     "最高分记在这台机器上。"},
    {Txt::TipsHeading, "提示"},
    {Txt::NextPage, "下一页"},
    {Txt::PreviousPage, "上一页"},
    {Txt::Back, "返回"},
    {Txt::NamePrompt, "给你的冒险者起个名字"},
    {Txt::NamePlaceholder, "名字"},
    {Txt::SignUp, "注册"},
    {Txt::RankColumn, "排名"},
    {Txt::PlayerColumn, "玩家"},
    {Txt::ScoreColumn, "分数"},
    {Txt::VerifiedLegend, "√ 服务器重放验证过的分数"},
    {Txt::NoScoreYet, "还没有成绩"},
    {Txt::DeleteAccount, "删除账号"},
    {Txt::DeleteAccountQuestion, "删除你的账号？\n排行榜上的成绩会一起删除，无法恢复。"},
    {Txt::DeleteAccountConfirm, "删除账号"},
    {Txt::DeleteAccountFailed, "账号未能删除，请稍后再试"},
    // The service answers in Chinese: its own words say it best.
    {Txt::NameEmpty, "{1}"},
    {Txt::NameInvalid, "{1}"},
    {Txt::NameTaken, "{1}"},
    {Txt::TooManyTries, "{1}"},
    {Txt::SignUpRefused, "{1}"},
    {Txt::Paused, "暂停"},
    {Txt::Resume, "继续游戏"},
    {Txt::SaveAndQuit, "保存并退出"},
    {Txt::QuitGame, "退出游戏"},
    {Txt::FolderInUse, "另一个游戏正在使用这个数据文件夹："},
    {Txt::FolderInUseClose, "本窗口不会保存任何内容，按任意键关闭。"},
};

}  // namespace

// The three parts follow the field order of TextTable: ui, talks, help. constinit guarantees that
// the table is filled before any start-up code runs, so static initialisers in other sources can
// read it. Only the screen texts are checked by name; the 34 idle lines and 5 tips are known by
// position alone. A line too many fails to compile, but a line too few leaves an empty text at the
// end.
constinit const TextTable kChinese{
    ByName(kScreens),
    {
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
    },
    {
        "·冒险者，欢迎来到地下城，按右侧的上下左右按钮移动自己，长按可以连续移动。",
        "·这个就是地下城随处可见的金币了，移动到金币上就可以拿到它了！\n"
        "·金币既是你的血量也是你的子弹数量。",
        "·怪物出现了，身上的数字代表着他的攻击力，也代表着他的血量。\n"
        "·看到他们蠢蠢欲动的时候离他们远点。\n"
        "·按住攻击键的同时，按上下左右决定发射金币的方向。",
        "·这个是地下城的商店，发射标识数量的金币可以购买，每种商店带给你的收益都不一样。\n"
        "·按住攻击键的同时，按上下左右决定发射金币的方向。",
        "·出现了下一层的入口！",
    },
};

// The rules' own tables are the Chinese ones.
const std::array<std::string_view, 34>& Config::talks = kChinese.talks;
// This binds a reference and copies nothing. A reference cannot be bound again, so whoever reads
// the tips through Config gets the Chinese ones whatever language is in use. The array sizes must
// agree with TextTable: a sixth tip means changing the 5 there and here, and adding a line to both
// languages.
const std::array<std::string_view, 5>& Config::help = kChinese.help;

}  // namespace Game
