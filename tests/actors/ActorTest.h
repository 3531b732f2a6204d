#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/AnimatorChoose.h"
#include "actors/Player.h"
#include "core/NotificationCenter.h"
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

}  // namespace testing_support
