#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace backend {

// The numbers the server keeps for Prometheus: counters, gauges and histograms, each a family
// of series told apart by their labels. A family is described by its first use, so a part of
// the server adds a number with one call. Safe to use from many threads.
class Metrics {
public:
    using Labels = std::vector<std::pair<std::string, std::string>>;

    // Seconds, from a millisecond to ten.
    static const std::vector<double>& LatencyBuckets();

    void Count(const std::string& name, const std::string& help, const Labels& labels,
               double by = 1);
    void Shift(const std::string& name, const std::string& help, const Labels& labels,
               double by);  // a gauge, up or down
    void Observe(const std::string& name, const std::string& help, const Labels& labels,
                 double value, const std::vector<double>& buckets = LatencyBuckets());
    // A number another part keeps itself, read afresh each time the page is rendered; `type`
    // is "counter" or "gauge".
    void Sample(const std::string& name, const std::string& help, const char* type,
                const Labels& labels, std::function<double()> read);
    // Everything in Prometheus' text exposition format.
    std::string Render();

private:
    struct Series {
        double value = 0;              // a counter's or gauge's value, a histogram's sum
        std::vector<uint64_t> counts;  // per bucket, not cumulated
        uint64_t observations = 0;
    };
    struct Family {
        std::string type;
        std::string help;
        std::vector<double> buckets;
        std::map<Labels, Series> series;
    };

    Series& Find(const std::string& name, const char* type, const std::string& help,
                 const Labels& labels, const std::vector<double>& buckets);

    struct Sampler {
        std::string name, help;
        const char* type;
        Labels labels;
        std::function<double()> read;
    };

    std::mutex mutex_;
    std::map<std::string, Family> families_;
    std::vector<Sampler> samplers_;
};

}  // namespace backend
