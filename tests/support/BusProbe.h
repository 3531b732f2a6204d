#pragma once

#include <memory>
#include <vector>

#include "core/NotificationCenter.h"
#include "platform/engine/Scene.h"

namespace testing_support {

// Listens to one key of the bus while it lives and keeps every post it saw, with the game
// time at which it came.
class BusProbe {
public:
    struct Post {
        std::shared_ptr<Game::EventArgs> param;
        double time;
    };

    BusProbe(const engine::Scene& scene, Game::ENotificationMsgType key) : scene_(scene) {
        subscription_.Add(key, Game::NotificationDelegate::Bind(this, &BusProbe::On));
    }

    int Count() const { return static_cast<int>(posts.size()); }
    // How many posts carried a tip with this index.
    int TipCount(Game::Config::HELP_TYPE tip) const {
        int n = 0;
        for (const Post& p : posts) {
            const auto* help = dynamic_cast<const Game::EventArgsHelpIndex*>(p.param.get());
            if (help && help->index == static_cast<int32_t>(tip)) ++n;
        }
        return n;
    }

    // The directions of the posts of a step key, in order.
    std::vector<Game::Config::Dir> Dirs() const {
        std::vector<Game::Config::Dir> out;
        for (const Post& p : posts)
            out.push_back(dynamic_cast<const Game::EventArgsDir&>(*p.param).dir);
        return out;
    }
    // Seconds between one post and the next.
    std::vector<double> Gaps() const {
        std::vector<double> out;
        for (size_t k = 1; k < posts.size(); ++k) out.push_back(posts[k].time - posts[k - 1].time);
        return out;
    }

    std::vector<Post> posts;

private:
    void On(const Game::Notification& n) { posts.push_back({n.param, scene_.GetTime().time}); }

    const engine::Scene& scene_;
    Game::Subscriptions subscription_;
};

}  // namespace testing_support
