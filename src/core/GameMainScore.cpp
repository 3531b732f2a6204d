#include <algorithm>
#include <map>
#include <string>

#include "core/GameMain.h"
#include "core/HeroState.h"
#include "core/PrefKeys.h"
#include "core/ScoreBoard.h"
#include "core/Services.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimeSpan.h"
#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace Game {

namespace {

// Points gained faster than this since the run (or its continuation) began are not believed.
constexpr int32_t kPlausibleGain = 1900;
constexpr platform::TimeSpan kPlausibleAfter{20 * platform::TimeSpan::kTicksPerMinute};

platform::Preferences& Prefs() {
    return Services::Current().prefs;
}

std::string Times(int32_t count) {
    return "x" + std::to_string(count);
}

}  // namespace

int32_t GameMain::scc() const {
    // Every third floor is worth a point more than the one before: floors 3 to 5 a point each,
    // 6 to 8 two, and so on. The score shows every frame, so the sum is taken in closed form.
    const int32_t f = std::max(hero->floor, -1);
    const int32_t tiers = (f + 1) / 3;  // whole runs of three floors from floor 0
    const int32_t depthBonus = 3 * tiers * (tiers - 1) / 2 + tiers * ((f + 1) % 3);
    return hero->enemyNum + 10 * hero->gemNum + 5 * hero->floor - 5 + depthBonus;
}

void GameMain::settlement() {
    const int32_t value = scc();
    SetLabel(score, "SCORE:" + std::to_string(value));
    SetLabel(gem, Times(hero->gemNum));
    SetLabel(floor, Times(hero->floor - 1));
    SetLabel(enemyNum, Times(hero->enemyNum));
    if (value > 0) HandOverScore(value);

    const bool isNew = IsNewHighScore(value);
    Show(newHigh, isNew);
    if (isNew) {
        SetLabel(highScore, "HIGH SCORE:" + std::to_string(value));
        // The leaderboard list reloads the next time it opens.
        rankfreshTime = platform::DateTime::MinValue();
    }
    Show(gameOverPanel, true);
}

void GameMain::HandOverScore(int32_t value) {
    const platform::TimeSpan elapsed = Services::Current().clock.Now() - startTime;
    if (value - beginScore <= kPlausibleGain || elapsed >= kPlausibleAfter) {
        ReportScore(value);
        if (deviceBoard) deviceBoard->ReportScore(value);
        return;
    }
    // Nobody to name when no back-end user is signed in.
    if (!user) return;
    reportToServer("Cheat! score:" + std::to_string(value) + " " + elapsed.ToString() +
                   " Name:" + user->username);
}

int GameMain::GetHighScore() const {
    return Prefs().HasKey(PrefKeys::highScore) ? Prefs().GetInt(PrefKeys::highScore) : 0;
}

// Equal is not new; the first settlement on a device always is, whatever the score.
bool GameMain::IsNewHighScore(int value) {
    if (Prefs().HasKey(PrefKeys::highScore) && Prefs().GetInt(PrefKeys::highScore) >= value)
        return false;
    Prefs().SetInt(PrefKeys::highScore, value);
    return true;
}

void GameMain::ReportScore(int value) {
    // Online play always has a user; without one there is no entry to update.
    if (!serverFine || !user) return;
    if (value != scc()) {
        reportToServer("Cheat! score:" + std::to_string(value) + " Name:" + user->username);
        return;
    }
    const std::map<std::string, double> statistics{{"world_allTime", static_cast<double>(value)}};
    Services::Current().backend.UpdateStatistics(
        *user, statistics, false, [](const std::optional<platform::BackendError>& error) {
            // Not retried and not kept for later.
            if (error) engine::Log::Write("[ERROR]排行榜成绩上报出错");
        });
}

void GameMain::reportToServer(const std::string& str) {
    // A report that does not arrive is simply lost.
    Services::Current().backend.SaveObject("ServerReport", {{"words", str}},
                                           [](const std::optional<platform::BackendError>&) {});
}

}  // namespace Game
