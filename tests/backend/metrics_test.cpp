/*
 * Checks the text that Metrics renders and that concurrent counting is exact. Calls with the same
 * name and labels add up in one series, so the expected text follows from the sequence of calls.
 */
#include "backend/Metrics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace backend {
namespace {

TEST(Metrics, RendersCountersGaugesAndCumulativeHistogramsInTheTextFormat) {
    Metrics m;
    m.Count("jobs_total", "Jobs done", {{"outcome", "ok"}});
    m.Count("jobs_total", "Jobs done", {{"outcome", "ok"}}, 2);
    m.Count("jobs_total", "Jobs done", {{"outcome", "say \"hi\"\\\n"}});
    m.Shift("open", "Open now", {}, 3);
    m.Shift("open", "Open now", {}, -1);
    // Buckets include the smaller ones: with bounds 1 and 2, 0.5 counts under 1, both 1.5 bring
    // the second to 3, and 9 appears only under +Inf, giving 4 and a sum of 12.5.
    for (const double v : {0.5, 1.5, 1.5, 9.0}) m.Observe("wait_seconds", "Waits", {}, v, {1, 2});
    EXPECT_EQ(m.Render(),
              "# HELP jobs_total Jobs done\n"
              "# TYPE jobs_total counter\n"
              "jobs_total{outcome=\"ok\"} 3\n"
              "jobs_total{outcome=\"say \\\"hi\\\"\\\\\\n\"} 1\n"
              "# HELP open Open now\n"
              "# TYPE open gauge\n"
              "open 2\n"
              "# HELP wait_seconds Waits\n"
              "# TYPE wait_seconds histogram\n"
              "wait_seconds_bucket{le=\"1\"} 1\n"
              "wait_seconds_bucket{le=\"2\"} 3\n"
              "wait_seconds_bucket{le=\"+Inf\"} 4\n"
              "wait_seconds_sum 12.5\n"
              "wait_seconds_count 4\n");
}

TEST(Metrics, CountsFromManyThreadsAtOnceLoseNothing) {
    Metrics m;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&m] {
            for (int i = 0; i < 1000; ++i) m.Count("n_total", "N", {{"k", std::to_string(i % 3)}});
        });
    for (std::thread& t : threads) t.join();
    // From 0 to 999, 334 numbers divide by 3, so four threads make 1336; a lost update would lower
    // it.
    EXPECT_NE(m.Render().find("n_total{k=\"0\"} 1336\n"), std::string::npos) << m.Render();
}

}  // namespace
}  // namespace backend
