/*
 * Fetches the leaderboard when the panel is enabled and turns the answer into list rows. The two
 * queries run one after the other: GetData stores the rows through setData, then starts
 * GetOwnEntry, which writes the player's own labels directly. The rows wait behind needUpdate
 * until Update calls RebuildRows, which matches the row nodes to the data.
 */
#include "online/ScrollList.h"

#include <charconv>
#include <utility>

#include "core/GameMain.h"
#include "core/Services.h"
#include "online/ListItem.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimeSpan.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Game {
namespace {

constexpr platform::TimeSpan kRefreshAfter{20 * platform::TimeSpan::kTicksPerMinute};

platform::BackendClient& Backend() {
    return Services::Current().backend;
}

void SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void ScrollList::OnEnable() {
    GameMain* game = GameMain::GetGameMain();
    if (!game) return;
    const platform::DateTime now = Services::Current().clock.Now();
    // MinValue queries at once; otherwise the stored time must already have passed. After a query
    // at 12:00, opening the panel at 12:10 keeps the old rows and opening it at 12:21 asks again.
    if (game->rankfreshTime == platform::DateTime::MinValue() || game->rankfreshTime < now) {
        GetData();
        // Whatever the query's outcome: a failed one waits as long as a good one.
        game->rankfreshTime = now + kRefreshAfter;
    }
}

platform::LeaderboardQuery ScrollList::Query(int limit) {
    return {"world_allTime", "_User", -1, 0, limit, {"username"}};
}

std::string ScrollList::ScoreText(double value) {
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same value:
    // 1250.0 gives "1250" and 12.5 gives "12.5".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

void ScrollList::GetData() {
    // The answer may come after the panel is gone, so the callback tests this reference before
    // touching a member.
    engine::Ref<ScrollList> self(this);
    Backend().LeaderboardResults(
        Query(100), [self](const std::optional<platform::BackendError>& error,
                           const std::vector<platform::LeaderboardEntry>& entries) {
            if (!self) return;
            if (error) return engine::Log::Write("排行榜查询出错");
            std::vector<Row> rows;
            rows.reserve(entries.size());
            // Ranks in the answer count from 0, so the entry with rank 0 is shown as "1".
            for (const platform::LeaderboardEntry& e : entries)
                rows.push_back(
                    {std::to_string(e.rank + 1), e.user.username, ScoreText(e.value), e.verified});
            self->setData(std::move(rows));
            self->GetOwnEntry();
        });
}

void ScrollList::GetOwnEntry() {
    engine::Ref<ScrollList> self(this);
    Backend().LeaderboardAroundUser(Query(1),
                                    [self](const std::optional<platform::BackendError>& error,
                                           const std::vector<platform::LeaderboardEntry>& entries) {
                                        if (!self) return;
                                        // The rows already handed over stay.
                                        if (error) return engine::Log::Write("排行榜查询出错");
                                        // An answer without entries leaves the three labels as
                                        // they were.
                                        for (const platform::LeaderboardEntry& e : entries) {
                                            SetLabel(self->mName, e.user.username);
                                            SetLabel(self->mRank, std::to_string(e.rank + 1));
                                            SetLabel(self->mScore, ScoreText(e.value));
                                        }
                                    });
}

void ScrollList::setData(std::vector<Row> rows) {
    dataList = std::move(rows);
    needUpdate = true;
}

void ScrollList::Update() {
    if (needUpdate) RebuildRows();
}

// Rows are reused from the last answer, added from the template as needed, and the extra
// ones removed.
void ScrollList::RebuildRows() {
    // An empty answer still counts as data: the first loop does nothing and the second removes the
    // old rows.
    if (dataList && content) {
        const int count = static_cast<int>(dataList->size());
        for (int i = 0; i < count; ++i) {
            engine::Node* row = i < content->ChildCount()
                                    ? content->Child(i)
                                    : &GetScene().Instantiate(itemPrefab, content);
            const Row& r = (*dataList)[static_cast<size_t>(i)];
            if (auto* item = row->GetComponent<ListItem>()) item->setContent(r);
        }
        // With 5 children and 3 rows, children 3 and 4 go. The index moves on after each Destroy,
        // so the loop relies on the children keeping their places while it runs.
        for (int i = count; i < content->ChildCount(); ++i) GetScene().Destroy(*content->Child(i));
    }
    needUpdate = false;
}

}  // namespace Game
