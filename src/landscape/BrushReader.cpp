// The Brushes.txt tokenizer and parser. Everything is read into a new table first; the
// reader's table changes only when the whole file has been accepted.
#include "landscape/BrushReader.h"

#include "landscape/InputFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kSamplesPerProfile = 10;
constexpr int kMaxValue = 10;

struct Token {
    enum Kind { Text, End };
    Kind kind = Text;
    std::string text;  // empty for a comment
    int line = 1;      // line on which the token starts
};

// Splits text into tokens. A byte 255 counts as the end of the text, like the real end.
class Tokenizer {
public:
    explicit Tokenizer(const std::string& text) : text_(text) {}

    // Returns false when a token is longer than the limit; `token.line` then says where.
    bool next(Token& token)
    {
        token = Token{};
        while (isBlank(peek()))
            advance();
        token.line = line_;
        if (peek() == '#') {
            // A comment stands for one empty token; the line feed stays for the next call.
            while (peek() != '\n' && !atEnd())
                advance();
            if (atEnd())
                token.kind = Token::End;
            return true;
        }
        if (atEnd()) {
            token.kind = Token::End;
            return true;
        }
        while (!isBlank(peek()) && !atEnd()) {
            if (token.text.size() == std::size_t(BrushReader::kMaxTokenLength))
                return false;
            token.text.push_back(char(peek()));
            advance();
        }
        return true;
    }

private:
    static bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n'; }
    bool atEnd() const { return pos_ >= text_.size() || peek() == 255; }
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : 255; }
    void advance()
    {
        if (peek() == '\n')
            ++line_;
        ++pos_;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Decimal integer: optional sign, then digits up to the first other character; no digits
// reads as 0. Saturates instead of overflowing, so a huge number is still out of range.
long long readInteger(const Token& token)
{
    if (token.kind == Token::End)
        return 0;
    const std::string& s = token.text;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX + 1LL;
    }
    return negative ? -value : value;
}

// Text-mode reading: a line feed preceded by a carriage return is a plain line feed.
std::string withPlainLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

class Parser {
public:
    Parser(const std::string& text, const std::string& name) : tokens_(text), name_(name) {}

    bool run(std::string& error)
    {
        Token token;
        for (;;) {
            if (!read(token))
                return fail(error);
            if (token.kind == Token::End)
                break;
            if (token.text == "Brushes") {
                const int keywordLine = token.line;
                if (!read(token) || !takeCount(token, keywordLine))
                    return fail(error);
            } else if (token.text == "Brush") {
                if (!readProfileList(token.line))
                    return fail(error);
                if (ended_)
                    break;
            }
        }
        if (!sawCount_) {
            problem_ = name_ + ": there is no \"Brushes\" line giving the number of profiles";
            return fail(error);
        }
        return true;
    }

    int count() const { return count_; }
    std::unique_ptr<float[]> takeTable()
    {
        auto out = std::make_unique<float[]>(std::size_t(count_) * kSamplesPerProfile);
        std::memcpy(out.get(), table_.data(), table_.size() * sizeof(float));
        return out;
    }

private:
    bool read(Token& token)
    {
        if (tokens_.next(token))
            return true;
        return refuse(token.line, "a word is longer than " + std::to_string(BrushReader::kMaxTokenLength) +
                                      " characters");
    }

    bool refuse(int line, const std::string& what)
    {
        problem_ = name_ + " line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool fail(std::string& error)
    {
        error = problem_;
        return false;
    }

    bool takeCount(const Token& token, int keywordLine)
    {
        if (token.kind == Token::End)
            return refuse(keywordLine, "\"Brushes\" is not followed by the number of profiles");
        const long long n = readInteger(token);
        if (n < 1)
            return refuse(token.line, "the number of profiles is " + std::to_string(n) + ", it must be at least 1");
        if (n > BrushReader::kMaxProfiles)
            return refuse(token.line, "the number of profiles is " + std::to_string(n) + ", at most " +
                                          std::to_string(BrushReader::kMaxProfiles) + " are allowed");
        sawCount_ = true;
        if (int(n) != count_) {
            // A new count gets a new table; profiles already read keep their place if they
            // still fit.
            std::vector<float> resized(std::size_t(n) * kSamplesPerProfile, 0.0f);
            for (std::size_t i = 0; i < resized.size() && i < table_.size(); ++i)
                resized[i] = table_[i];
            table_.swap(resized);
            count_ = int(n);
        }
        return true;
    }

    // Reads count_ entries of: profile number, ten values, one skipped token. The end of
    // the text ends the list; values not given stay 0.
    bool readProfileList(int keywordLine)
    {
        if (!sawCount_)
            return refuse(keywordLine, "a profile comes before the \"Brushes\" line that gives their number");
        Token token;
        for (int i = 0; i < count_; ++i) {
            if (!read(token))
                return false;
            if (token.kind == Token::End)
                return endList();
            const long long p = readInteger(token);
            if (p < 0 || p >= count_)
                return refuse(token.line, "the profile number " + std::to_string(p) + " is outside 0.." +
                                              std::to_string(count_ - 1));
            for (int j = 0; j < kSamplesPerProfile; ++j) {
                if (!read(token))
                    return false;
                if (token.kind == Token::End)
                    return endList();
                const long long v = readInteger(token);
                if (v < 0 || v > kMaxValue)
                    return refuse(token.line, "the value " + std::to_string(v) + " is outside 0.." +
                                                  std::to_string(kMaxValue));
                table_[std::size_t(p) * kSamplesPerProfile + std::size_t(j)] = 0.1f * float(v);
            }
            if (!read(token))
                return false;
            if (token.kind == Token::End)
                return endList();
        }
        return true;
    }

    bool endList()
    {
        ended_ = true;
        return true;
    }

    Tokenizer tokens_;
    const std::string& name_;
    std::string problem_;
    std::vector<float> table_;
    int count_ = 0;
    bool sawCount_ = false;
    bool ended_ = false;
};

// The names that comment lines "# N name" give profiles 0 .. count - 1; the first for each wins.
std::vector<std::string> commentNames(const std::string& text, int count)
{
    std::vector<std::string> names(static_cast<std::size_t>(count));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line[i] < '0' || line[i] > '9')
            continue;
        const std::size_t digits = line.find_first_not_of("0123456789", i);
        if (digits == std::string::npos || digits - i > 4 || (line[digits] != ' ' && line[digits] != '\t'))
            continue;
        const int number = std::stoi(line.substr(i, digits - i));
        const std::size_t first = line.find_first_not_of(" \t", digits);
        if (number >= count || first == std::string::npos || !names[std::size_t(number)].empty())
            continue;
        std::string name = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (name.size() > BrushReader::kMaxNameLength) {
            std::size_t cut = BrushReader::kMaxNameLength;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;
            name.resize(cut);
        }
        names[std::size_t(number)] = name;
    }
    return names;
}

}  // namespace

BrushReader::~BrushReader() = default;

bool BrushReader::readBrushFile(const std::string& path, std::string& error)
{
    // A brush file is a few kilobytes of text; anything near the limit is not one.
    constexpr std::size_t kLargestBrushFile = std::size_t(16) << 20;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error, kLargestBrushFile))
        return false;
    return readBrushText(std::string(bytes.begin(), bytes.end()), path, error);
}

bool BrushReader::readBrushText(const std::string& text, const std::string& name, std::string& error)
{
    const std::string plain = withPlainLineEnds(text);
    Parser parser(plain, name);
    if (!parser.run(error))
        return false;
    table = parser.takeTable();
    brushCount = parser.count();
    names = commentNames(plain, brushCount);
    return true;
}
