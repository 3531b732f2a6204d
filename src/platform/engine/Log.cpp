/*
 * Sends each line to stderr, if that is on, and to a table of sinks, all kept in one state behind
 * a mutex. LogCapture is such a sink: it stores lines from its construction to its destruction.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(std::string_view line) {
    auto& s = State();
    std::string text(line);
    // Copied under the lock and called after its release, so a sink may itself log or add and
    // remove sinks without deadlocking.
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        if (s.toStderr) std::fprintf(stderr, "%s\n", text.c_str());
    }
    for (auto& [id, sink] : sinks) sink(text);
}

std::string Log::Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would be escaped
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

// The sink holds this object's address, so the destructor has to detach it.
LogCapture::LogCapture()
    : id_(Log::AddSink([this](const std::string& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
