/*
 * Writes whole lines to stderr under one mutex, so lines from different threads do not mix;
 * Request escapes its texts and then goes through Line.
 */
#include "backend/ServerLog.h"

#include <cstdio>
#include <mutex>

namespace backend {
namespace {

std::mutex& LogMutex() {
    // Created on first use, so logging works even during static initialisation.
    static std::mutex mutex;
    return mutex;
}

std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A newline becomes \x0a. The backslash is escaped too, as \x5c, so text that merely looks
        // like an escape stays distinguishable.
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

void ServerLog::Line(std::string_view text) {
    std::lock_guard lock(LogMutex());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void ServerLog::Request(std::string_view method, std::string_view path, int status, double ms) {
    char tail[48];
    std::snprintf(tail, sizeof tail, " %d %.1f ms", status, ms);
    Line(Printable(method) + " " + Printable(path) + tail);
}

}  // namespace backend
