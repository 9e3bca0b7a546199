// Text for the desktop's boxes: valid UTF-8 passes unchanged, every byte that is not part
// of a valid sequence becomes U+FFFD, and nothing else is lost.
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, InvalidBytesAreReplacedAndValidTextKept)
{
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        std::string in;
        std::string shown;
    } cases[] = {
        {"island.lnd", "island.lnd"},
        {"", ""},
        {"\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80\x9D \xF0\x9F\x8C\x8B.lnd", "\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80\x9D \xF0\x9F\x8C\x8B.lnd"},
        {"caf\xE9.lnd", "caf" + r + ".lnd"},           // Latin-1 from an old archive
        {"\x80\xBF", r + r},                            // continuation bytes alone
        {"\xC3", r},                                    // cut short at the end
        {"\xE2\x80.lnd", r + r + ".lnd"},               // cut short before more text
        {"\xC0\xAF", r + r},                            // overlong '/'
        {"\xE0\x80\xAF", r + r + r},                    // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},                    // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},            // above U+10FFFF
        {"\xFF\xFE", r + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(platform::displayText(c.in), c.shown);
    }
}

}  // namespace
