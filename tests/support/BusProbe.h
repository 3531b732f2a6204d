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

    BusProbe(const engine::Scene& scene, Game::ENotificationMsgType key)
        : scene_(scene), key_(key) {
        Game::NotificationCenter::Get().AddEventListener(key_, Delegate());
    }
    ~BusProbe() { Game::NotificationCenter::Get().RemoveEventListener(key_, Delegate()); }
    BusProbe(const BusProbe&) = delete;
    BusProbe& operator=(const BusProbe&) = delete;

    int Count() const { return static_cast<int>(posts.size()); }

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
    Game::NotificationDelegate Delegate() {
        return Game::NotificationDelegate::Bind(this, &BusProbe::On);
    }
    void On(const Game::Notification& n) { posts.push_back({n.param, scene_.GetTime().time}); }

    const engine::Scene& scene_;
    Game::ENotificationMsgType key_;
};

}  // namespace testing_support
