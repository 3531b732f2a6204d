/*
 * Wraps text by splitting it at newlines, cutting each source line into unbreakable pieces and
 * packing those greedily into lines that the measuring function accepts. BreakLines makes a fresh
 * LineBreaker for each source line, feeds it the result of Pieces in order through Add, and
 * collects the lines from Finish. Pieces carry the spaces before a word, so Add can drop them when
 * the word starts a new line.
 */
#include "platform/sdl/TextLines.h"

namespace platform::sdl {
namespace {

// A stray continuation byte counts as one byte, so the loops over malformed text still move
// forward.
size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Characters of U+2E80 and above (CJK and the full-width forms) may be broken around.
bool BreaksAnywhere(const std::string& ch) {
    // U+2E80 is encoded as E2 BA 80, so a lead byte of E2 also needs a second byte of at least BA;
    // higher lead bytes pass at once.
    return static_cast<unsigned char>(ch[0]) >= 0xE2 && ch.size() >= 3 &&
           !(static_cast<unsigned char>(ch[0]) == 0xE2 && static_cast<unsigned char>(ch[1]) < 0xBA);
}

// The pieces a line may break between: words with the spaces before them, or single
// characters of scripts without spaces.
std::vector<std::string> Pieces(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool wordHasLetters = false;
    for (size_t i = 0; i < line.size();) {
        std::string ch = line.substr(i, CharLength(static_cast<unsigned char>(line[i])));
        i += ch.size();
        if (BreaksAnywhere(ch)) {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
            wordHasLetters = false;
            out.push_back(ch);
        } else if (ch == " " && wordHasLetters) {
            // A space closes a word only after a letter: "ab  cd" gives "ab" and "  cd".
            out.push_back(std::move(word));
            word = ch;
            wordHasLetters = false;
        } else {
            word += ch;
            wordHasLetters = wordHasLetters || ch != " ";
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::string TrimLeadingSpaces(const std::string& s) {
    size_t n = s.find_first_not_of(' ');
    return n == std::string::npos ? std::string() : s.substr(n);
}

class LineBreaker {
public:
    LineBreaker(int maxWidth, const std::function<int(const std::string&)>& width)
        : maxWidth_(maxWidth), width_(width) {}

    void Add(const std::string& piece) {
        if (Fits(current_ + piece)) {
            current_ += piece;
            return;
        }
        if (!current_.empty()) Flush();
        std::string rest = TrimLeadingSpaces(piece);
        if (Fits(rest)) {
            current_ = rest;
            return;
        }
        for (size_t i = 0; i < rest.size();) {
            std::string ch = rest.substr(i, CharLength(static_cast<unsigned char>(rest[i])));
            i += ch.size();
            // An empty line takes the character unmeasured, so even one wider than maxWidth_ gets
            // a line and no empty lines appear.
            if (!current_.empty() && !Fits(current_ + ch)) Flush();
            current_ += ch;
        }
    }

    std::vector<std::string> Finish() {
        // Pushed even when empty, so a blank source line remains as one blank line.
        lines_.push_back(current_);
        return std::move(lines_);
    }

private:
    bool Fits(const std::string& s) const { return width_(s) <= maxWidth_; }
    void Flush() {
        lines_.push_back(current_);
        current_.clear();
    }

    int maxWidth_;
    // Held by reference: the function must outlive the breaker.
    const std::function<int(const std::string&)>& width_;
    std::string current_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> BreakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        // A trailing newline yields a last empty line: "a\n" gives "a" and "".
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (maxWidth <= 0) {
            lines.push_back(line);
        } else {
            LineBreaker breaker(maxWidth, width);
            for (const std::string& piece : Pieces(line)) breaker.Add(piece);
            for (std::string& l : breaker.Finish()) lines.push_back(std::move(l));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace platform::sdl
