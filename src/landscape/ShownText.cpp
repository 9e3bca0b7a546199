/*
 * Copies a word into a string a message can quote: printable ASCII and well-formed UTF-8 sequences
 * of two to four bytes pass unchanged, and each other byte becomes a four-character \xNN escape in
 * upper-case hexadecimal, so tab, DEL and NUL are escaped too.
 */
#include "landscape/ShownText.h"

#include <cstdio>

std::string shown(std::string_view word)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    const std::size_t size = word.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        std::size_t length = 0;  // of a well-formed UTF-8 sequence starting here
        if (c >= 0x20 && c < 0x7F)
            length = 1;
        else if (c >= 0xC2 && c <= 0xF4) {
            // The lead byte gives the length: C2 to DF two bytes, E0 to EF three, F0 to F4 four,
            // so 0xE4 wants 3.
            const std::size_t want = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            std::size_t n = 1;
            while (n < want && i + n < size && (bytes[i + n] & 0xC0) == 0x80)
                ++n;
            const bool overlong = (c == 0xE0 && i + 1 < size && bytes[i + 1] < 0xA0) ||
                                  (c == 0xF0 && i + 1 < size && bytes[i + 1] < 0x90);
            const bool beyond = (c == 0xF4 && i + 1 < size && bytes[i + 1] >= 0x90) ||
                                (c == 0xED && i + 1 < size && bytes[i + 1] >= 0xA0);  // surrogates
            if (n == want && !overlong && !beyond)
                length = want;
        }
        if (length > 0) {
            out.append(word, i, length);
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
        // Only the lead byte is escaped here, and the scan resumes at the next byte, so
        // continuation bytes of a cut sequence are escaped one by one.
        ++i;
    }
    return out;
}

