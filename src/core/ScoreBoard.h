#pragma once

namespace Game {

// What the run controller asks of the platform's game service: a finished run's score for its
// board. The game-service face answers, wired by the scene builder; a build without such a
// service ignores the score.
class ScoreBoard {
public:
    virtual ~ScoreBoard() = default;

    virtual void ReportScore(int score) = 0;
};

}  // namespace Game
