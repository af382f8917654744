#include <gtest/gtest.h>

#include <string>

#include "host/jni/Utf16.h"

namespace {

std::vector<std::uint16_t> units(std::u16string_view s) {
    return {s.begin(), s.end()};
}

TEST(Utf8ToUtf16, DecodesEveryPlane) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"https://store.example/store/apps/details?id=com.quillmoor.glintwick",
         u"https://store.example/store/apps/details?id=com.quillmoor.glintwick"},
        {"caf\xC3\xA9", u"caf\u00E9"},            // two-byte sequence
        {"\xE2\x82\xAC 5", u"\u20AC 5"},          // three-byte sequence
        {"\xEF\xBF\xBF", u"\uFFFF"},              // last of the basic plane
        {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},  // surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},      // last code point
    };
    for (const Case& c : cases) {
        const auto decoded = jnihost::utf8ToUtf16(c.utf8);
        ASSERT_TRUE(decoded) << c.utf8;
        EXPECT_EQ(*decoded, units(c.utf16)) << c.utf8;
    }
}

TEST(Utf8ToUtf16, RefusesMalformedInput) {
    const std::string cases[] = {
        std::string("id=\0x", 5),  // embedded NUL
        "\x80",                    // stray continuation byte
        "\xC3",                    // truncated two-byte sequence
        "\xE2\x82",                // truncated three-byte sequence
        "\xC3\x28",                // continuation byte missing
        "\xC0\xAF",                // overlong '/'
        "\xE0\x80\xAF",            // overlong '/', three bytes
        "\xF0\x80\x80\xAF",        // overlong '/', four bytes
        "\xED\xA0\x80",            // surrogate code point U+D800
        "\xF4\x90\x80\x80",        // past U+10FFFF
        "\xFF",                    // never valid
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(jnihost::utf8ToUtf16(c)) << testing::PrintToString(c);
}

}  // namespace
