#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log: one line of text per message, no levels. Lines go to stderr (unless turned
// off) and to every attached sink, so tests and tools can read what was logged.
class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    static void Write(std::string_view line);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool on);
    // `text` fit to stand in one line: control bytes become \xNN (a tab "\x09"), the rest is
    // kept as it is, letters beyond ASCII included.
    static std::string Printable(std::string_view text);
};

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace engine
