/*
 * Decides whether a text is exactly one JSON value by recursive descent over its bytes: problem()
 * skips whitespace, reads one value, then demands that only whitespace follows. Reader keeps only
 * a byte cursor into the borrowed text and the first failure message. Each reading method moves
 * the cursor past what it accepted, and on any failure returns false through every caller at once,
 * so the message names the byte where reading stopped. Nesting depth is passed down as an argument
 * rather than stored.
 */
#include "support/StrictJson.h"

#include <cstddef>

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    std::string problem()
    {
        skipSpace();
        if (value(0)) {
            skipSpace();
            // Leftover bytes after a complete value fail: "1 2" reads 1, skips the space and fails
            // at byte 2, and "01" fails at byte 1 because number() stops after a leading zero.
            if (at_ != text_.size())
                fail("text after the value");
        }
        return problem_;
    }

private:
    static constexpr int kDeepest = 512;

    // Only the first message is kept, and returning false lets callers write return fail(...) and
    // unwind at once.
    bool fail(const char* what)
    {
        if (problem_.empty())
            problem_ = std::string(what) + " at byte " + std::to_string(at_);
        return false;
    }

    // Bytes are read as unsigned so that those of 0x80 and above stay positive and -1 only ever
    // means the end of the text.
    int peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }

    bool isDigit() const { return peek() >= '0' && peek() <= '9'; }

    void skipSpace()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++at_;
    }

    bool literal(const char* word)
    {
        const std::string expected = word;
        // At the end of the text compare sees a shorter piece, so a cut-off word such as "tru"
        // fails like any other mismatch.
        if (text_.compare(at_, expected.size(), expected) != 0)
            return fail("not a JSON value");
        at_ += expected.size();
        return true;
    }

    bool value(int depth)
    {
        // The top value is depth 0 and each container adds one, so a value inside 513 nested
        // containers is refused; the limit bounds the recursion.
        if (depth > kDeepest)
            return fail("nested too deep");
        switch (peek()) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        // Anything else, the end of the text included, goes to number(), which reports "not a JSON
        // value" when no number starts here.
        default: return number();
        }
    }

    bool object(int depth)
    {
        ++at_;
        skipSpace();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            // The name check follows the skip at the loop head, so a trailing comma as in {"a":1,}
            // fails here.
            if (peek() != '"')
                return fail("a member name is not a string");
            if (!string())
                return false;
            skipSpace();
            if (peek() != ':')
                return fail("':' missing after a member name");
            ++at_;
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (peek() == '}') {
                ++at_;
                return true;
            }
            if (peek() != ',')
                return fail("',' or '}' missing in an object");
            ++at_;
        }
    }

    bool array(int depth)
    {
        ++at_;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            // A trailing comma as in [1,] reaches value() at ']' and fails in number().
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (peek() == ']') {
                ++at_;
                return true;
            }
            if (peek() != ',')
                return fail("',' or ']' missing in an array");
            ++at_;
        }
    }

    bool hexDigit(int c) const { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // Length of the UTF-8 sequence at the reader's place, 0 when it is not valid UTF-8.
    std::size_t utf8Length() const
    {
        const int lead = peek();
        std::size_t length = 0;
        int low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // These bounds on the second byte refuse overlong forms, the UTF-16 surrogate range
            // after 0xED and code points past U+10FFFF. For example, E0 80 80 fails because 0x80
            // is below 0xA0. Leads 0xC0, 0xC1 and 0xF5 upward are refused outright.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return 0;
        }
        // A sequence cut off by the end of the text counts as invalid instead of being read past
        // the end.
        if (at_ + length > text_.size())
            return 0;
        for (std::size_t i = 1; i < length; ++i) {
            const int c = static_cast<unsigned char>(text_[at_ + i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
                return 0;
        }
        return length;
    }

    bool string()
    {
        ++at_;
        for (;;) {
            const int c = peek();
            if (c < 0)
                return fail("unterminated string");
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return fail("control character inside a string");
            if (c == '\\') {
                ++at_;
                const int e = peek();
                if (e == 'u') {
                    // The cursor is on the 'u' here, so the four digits sit at offsets 1 to 4 and
                    // the step of 5 lands just past them.
                    for (int i = 1; i <= 4; ++i)
                        if (at_ + std::size_t(i) >= text_.size() || !hexDigit(static_cast<unsigned char>(text_[at_ + std::size_t(i)])))
                            return fail("\\u without four hexadecimal digits");
                    at_ += 5;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                           e == 't') {
                    ++at_;
                } else {
                    return fail("unknown escape");
                }
            } else if (c < 0x80) {
                ++at_;
            } else {
                const std::size_t length = utf8Length();
                if (length == 0)
                    return fail("bytes that are not UTF-8");
                at_ += length;
            }
        }
    }

    bool number()
    {
        // Only a minus sign may lead, so "+1" fails at byte 0 and a lone "-" fails at byte 1.
        if (peek() == '-')
            ++at_;
        if (peek() == '0') {
            ++at_;
        } else if (isDigit()) {
            while (isDigit())
                ++at_;
        } else {
            return fail("not a JSON value");
        }
        if (peek() == '.') {
            ++at_;
            if (!isDigit())
                return fail("no digit after a decimal point");
            while (isDigit())
                ++at_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-')
                ++at_;
            if (!isDigit())
                return fail("no digit in an exponent");
            while (isDigit())
                ++at_;
        }
        return true;
    }

    const std::string& text_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace

std::string jsonProblem(const std::string& text) { return Reader(text).problem(); }
