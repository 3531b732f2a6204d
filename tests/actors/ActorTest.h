#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "core/NotificationCenter.h"
#include "presentation/AnimatorChoose.h"
#include "support/TestWorld.h"

namespace testing_support {

// A run that has just become playable; each test then lays out its own floor.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override { w.StartRun(); }

    Game::Player& Hero() { return w.Hero(); }
    std::string HeroState() { return Hero().ani->GetAnimator()->CurrentState(); }
    int Played(const std::string& path) { return w.Audio().Count(path); }

    TestWorld w;
};

// Listens to one key of the bus for as long as it lives and keeps what was posted, so a test
// can see what an actor told the rest of the game.
class BusTap {
public:
    using Key = Game::ENotificationMsgType;

    explicit BusTap(Key key) : key_(key) {
        Game::NotificationCenter::Get().AddEventListener(key_, Delegate());
    }
    ~BusTap() { Game::NotificationCenter::Get().RemoveEventListener(key_, Delegate()); }
    BusTap(const BusTap&) = delete;
    BusTap& operator=(const BusTap&) = delete;

    int Count() const { return static_cast<int>(posts_.size()); }
    // How many posts carried a tip with this index.
    int TipCount(Game::Config::HELP_TYPE tip) const {
        int n = 0;
        for (const auto& arg : posts_) {
            const auto* help = dynamic_cast<const Game::EventArgsHelpIndex*>(arg.get());
            if (help && help->index == static_cast<int32_t>(tip)) ++n;
        }
        return n;
    }

private:
    Game::NotificationDelegate Delegate() {
        return Game::NotificationDelegate::Bind(this, &BusTap::OnPost);
    }
    void OnPost(const Game::Notification& n) { posts_.push_back(n.param); }

    Key key_;
    std::vector<std::shared_ptr<Game::EventArgs>> posts_;
};

}  // namespace testing_support
