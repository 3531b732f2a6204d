/*
 * Keeps named families of counters, gauges and histograms, one series per label set, and renders
 * them as Prometheus text. Writers go through Find, which creates what is missing, while samplers
 * are only stored and then read at each Render. One mutex covers families and samplers, so a
 * rendering shows a single consistent state.
 */
#include "backend/Metrics.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace backend {
namespace {

// Label values stand in quotes and need theirs escaped; help text does not, so it passes false.
std::string Escaped(const std::string& text, bool quotes) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' && quotes) {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Number(double v) {
    char text[32];
    // 17 significant digits read back as the same double, at the price of 0.1 appearing as
    // 0.10000000000000001, in bucket labels too.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// {a="1",b="2"}, with `le` last for a histogram's bucket.
std::string LabelText(const Metrics::Labels& labels, const std::string& le = {}) {
    if (labels.empty() && le.empty()) return {};
    std::string out = "{";
    for (const auto& [key, value] : labels) {
        // A size above 1 means something already follows the opening brace.
        if (out.size() > 1) out += ',';
        out += key + "=\"" + Escaped(value, true) + '"';
    }
    if (!le.empty()) out += std::string(out.size() > 1 ? "," : "") + "le=\"" + le + '"';
    return out + '}';
}

}  // namespace

const std::vector<double>& Metrics::LatencyBuckets() {
    // Must stay in ascending order: Observe searches it by halves and Render sums along it.
    static const std::vector<double> buckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                0.1,   0.25,   0.5,   1,    2.5,   10};
    return buckets;
}

Metrics::Series& Metrics::Find(const std::string& name, const char* type, const std::string& help,
                               const Labels& labels, const std::vector<double>& buckets) {
    auto [family, added] = families_.try_emplace(name);
    // The first call for a name fixes its type, help and buckets; later calls' values for these
    // are ignored. The caller must hold mutex_.
    if (added) family->second = {type, help, buckets, {}};
    Series& series = family->second.series[labels];
    series.counts.resize(family->second.buckets.size());
    return series;
}

void Metrics::Count(const std::string& name, const std::string& help, const Labels& labels,
                    double by) {
    std::lock_guard lock(mutex_);
    // Pass zero or more: scrapers take a falling counter for a restart.
    Find(name, "counter", help, labels, {}).value += by;
}

void Metrics::Shift(const std::string& name, const std::string& help, const Labels& labels,
                    double by) {
    std::lock_guard lock(mutex_);
    Find(name, "gauge", help, labels, {}).value += by;
}

void Metrics::Observe(const std::string& name, const std::string& help, const Labels& labels,
                      double value, const std::vector<double>& buckets) {
    std::lock_guard lock(mutex_);
    Series& series = Find(name, "histogram", help, labels, buckets);
    const std::vector<double>& bounds = families_.at(name).buckets;
    // Finds the first bound not below the value, so bounds are inclusive: with the latency buckets
    // 0.005 lands in 0.005 and 0.03 in 0.05. A value of 20 is past the last bound and shows only
    // in +Inf, through observations.
    const auto at = std::lower_bound(bounds.begin(), bounds.end(), value) - bounds.begin();
    if (at < static_cast<std::ptrdiff_t>(bounds.size())) ++series.counts[at];
    series.value += value;
    ++series.observations;
}

void Metrics::Sample(const std::string& name, const std::string& help, const char* type,
                     const Labels& labels, std::function<double()> read) {
    std::lock_guard lock(mutex_);
    samplers_.push_back({name, help, type, labels, std::move(read)});
}

std::string Metrics::Render() {
    std::lock_guard lock(mutex_);
    // Assigns rather than adds, as read gives the current total. It runs with mutex_ held, and
    // what it refers to must still exist at every Render.
    for (const Sampler& s : samplers_) Find(s.name, s.type, s.help, s.labels, {}).value = s.read();
    std::string out;
    for (const auto& [name, family] : families_) {
        out += "# HELP " + name + ' ' + Escaped(family.help, false) + '\n';
        out += "# TYPE " + name + ' ' + family.type + '\n';
        for (const auto& [labels, series] : family.series) {
            if (family.type != "histogram") {
                out += name + LabelText(labels) + ' ' + Number(series.value) + '\n';
                continue;
            }
            uint64_t below = 0;
            for (size_t i = 0; i < family.buckets.size(); ++i) {
                // Stored counts are per bucket but the format wants them cumulative: counts 2, 0,
                // 3 come out as 2, 2, 5.
                below += series.counts[i];
                out += name + "_bucket" + LabelText(labels, Number(family.buckets[i])) + ' ' +
                       std::to_string(below) + '\n';
            }
            out += name + "_bucket" + LabelText(labels, "+Inf") + ' ' +
                   std::to_string(series.observations) + '\n';
            out += name + "_sum" + LabelText(labels) + ' ' + Number(series.value) + '\n';
            out += name + "_count" + LabelText(labels) + ' ' + std::to_string(series.observations) +
                   '\n';
        }
    }
    return out;
}

}  // namespace backend
