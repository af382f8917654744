/*
 * Checks the plist parser, the getters of the values it returns, the base64 decoder and the
 * inflater. Many of the tests are tables of small inputs with the result or the error text each
 * must give. A refused input has to come back as an empty optional, and where an error string is
 * passed, a part of its message is compared, so the rest of the wording can change. Size and depth
 * limits come from the engine's own constants, which lets the tests follow when a limit moves.
 */
#include "engine/assets/Plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plist_fixtures.h"

namespace engine {
namespace {

using testing::deflateBytes;
using testing::plistDocument;
using testing::readPlistFixture;
using testing::toBytes;
using Type = PlistValue::Type;

// For text that should parse. On a refusal it records the reader's reason as a failure and returns
// a default value; lookups into that value yield empty values, so the caller's later checks fail
// in the normal way instead of reading an empty optional.
PlistValue parseOrFail(std::string_view text) {
    std::string error;
    std::optional<PlistValue> v = parsePlist(text, &error);
    EXPECT_TRUE(v.has_value()) << error;
    if (!v) return {};
    return std::move(*v);
}

// A document of `depth` arrays inside one another, the innermost one empty: nested(2) holds
// <array><array></array></array>.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return plistDocument(s);
}

TEST(PlistValues, EveryKindFromTheFixture) {
    std::string error;
    const std::optional<PlistValue> root = parsePlist(readPlistFixture("values.plist"), &error);
    // ASSERT rather than EXPECT, because everything below reads through root.
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->type(), Type::Dict);

    struct Expected {
        const char* key;
        Type type;
    };
    // The types are checked apart from the values because the getters convert: "numeric text" is a
    // String, yet number() gives 12.5 for it further down.
    for (const Expected& e : std::initializer_list<Expected>{
             {"name", Type::String},
             {"cdata", Type::String},
             {"empty", Type::String},
             {"count", Type::Integer},
             {"mask", Type::Integer},
             {"big", Type::Integer},
             {"ratio", Type::Real},
             {"exp", Type::Real},
             {"numeric text", Type::String},
             {"yes", Type::Bool},
             {"no", Type::Bool},
             {"when", Type::Date},
             {"blob", Type::Data},
             {"list", Type::Array},
             {"inner", Type::Dict},
         })
        EXPECT_EQ((*root)[e.key].type(), e.type) << e.key;

    const PlistValue& r = *root;
    // The entities arrive decoded, and the last three bytes are the UTF-8 form of the single
    // character U+263A.
    EXPECT_EQ(r["name"].stringOr(""), "Tom & \"Jerry\" \xE2\x98\xBA");
    EXPECT_EQ(r["cdata"].stringOr(""), "<b>bold</b> tail");
    // Compared with an empty view and not through stringOr(""), which could not tell an empty
    // string from no string at all.
    EXPECT_EQ(r["empty"].string(), std::string_view());
    EXPECT_EQ(r["mask"].integer(), 31);
    EXPECT_EQ(r["big"].integer(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(r["ratio"].number(), 0.25);
    EXPECT_EQ(r["exp"].number(), -1500.0);
    EXPECT_EQ(r["numeric text"].number(), 12.5);
    EXPECT_EQ(r["yes"].boolean(), true);
    EXPECT_EQ(r["no"].boolean(), false);
    EXPECT_EQ(r["when"].date(), "2024-05-01T12:00:00Z");
    // A date does not pass for a string, although its value is text.
    EXPECT_EQ(r["when"].string(), std::nullopt);
    const Bytes* blob = r["blob"].data();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(*blob, (Bytes{0x00, 0x01, 0x02, 0xFF}));
    EXPECT_EQ(r["list"].size(), 3u);
    EXPECT_EQ(r["list"].at(1).stringOr(""), "two");
    EXPECT_EQ(r["list"].at(2).type(), Type::Dict);
    // The list has three entries, so index 3 is one past the end and must give the empty value.
    EXPECT_TRUE(r["list"].at(3).isNone());
    EXPECT_EQ(r["inner"]["depth"].integer(), 2);

    // A repeated key keeps its first place and its last value.
    EXPECT_EQ(r["count"].integer(), 7);
    const PlistValue::Dict* entries = r.dict();
    ASSERT_NE(entries, nullptr);
    // Fifteen is the number of different keys in the table above; the repeated "count" adds no
    // entry and stays fourth, at index 3.
    EXPECT_EQ(entries->size(), 15u);
    EXPECT_EQ(entries->at(3).first, "count");
}

TEST(PlistValues, RepeatedKeysInLargeDicts) {
    // Past a handful of entries the reader finds repeated keys through an
    // index; the rule must stay the same.
    std::string xml = "<dict>";
    for (int i = 0; i < 40; ++i)
        xml += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    // k3 now occurs three times and k30 twice. The dict must still have 40 entries, with k3 at
    // index 3 holding 301, the last of its three values.
    xml += "<key>k3</key><integer>300</integer><key>k30</key><integer>3000</integer>";
    xml += "<key>k3</key><integer>301</integer></dict>";
    const PlistValue v = parseOrFail(plistDocument(xml));
    const PlistValue::Dict* entries = v.dict();
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 40u);
    EXPECT_EQ(v["k3"].integer(), 301);
    EXPECT_EQ(v["k30"].integer(), 3000);
    EXPECT_EQ(entries->at(3).first, "k3");
    EXPECT_EQ(entries->at(39).first, "k39");
}

// Each row gives one value and what the four getters must return for it, with {} standing for no
// answer. The point is that a getter converts only where the meaning is clear and otherwise
// returns nothing, so a caller can rely on its fallback.
TEST(PlistValues, GettersNeverMisreadOtherTypes) {
    struct Case {
        const char* name;
        PlistValue value;
        std::optional<std::string_view> string;
        std::optional<double> number;
        std::optional<std::int64_t> integer;
        std::optional<bool> boolean;
    };
    // Conversion to an integer cuts toward zero: 12.7 gives 12 and -2.9 gives -2. The text "0x10"
    // reads as the integer 16 but not as a number. 1e19 lies above the largest 64-bit integer,
    // about 9.22e18, so integer() is empty while boolean() is still true, as for other nonzero
    // numbers. A Bool does not turn into 1 or 0.
    const Case cases[] = {
        {"none", PlistValue(), {}, {}, {}, {}},
        {"dict", PlistValue::makeDict({}), {}, {}, {}, {}},
        {"array", PlistValue::makeArray({PlistValue::makeInteger(1)}), {}, {}, {}, {}},
        {"data", PlistValue::makeData({1, 2}), {}, {}, {}, {}},
        {"date", PlistValue::makeDate("2024-01-01T00:00:00Z"), {}, {}, {}, {}},
        {"word", PlistValue::makeString("abc"), "abc", {}, {}, {}},
        {"numeric string", PlistValue::makeString("12.7"), "12.7", 12.7, 12, {}},
        {"hex string", PlistValue::makeString("0x10"), "0x10", {}, 16, {}},
        {"yes string", PlistValue::makeString("YES"), "YES", {}, {}, true},
        {"zero string", PlistValue::makeString(" 0 "), " 0 ", 0.0, 0, false},
        {"integer", PlistValue::makeInteger(-3), {}, -3.0, -3, true},
        {"real", PlistValue::makeReal(-2.9), {}, -2.9, -2, true},
        {"real zero", PlistValue::makeReal(0.0), {}, 0.0, 0, false},
        {"huge real", PlistValue::makeReal(1e19), {}, 1e19, {}, true},
        {"bool", PlistValue::makeBool(true), {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.string(), c.string);
        EXPECT_EQ(c.value.number(), c.number);
        EXPECT_EQ(c.value.integer(), c.integer);
        EXPECT_EQ(c.value.boolean(), c.boolean);
        // Lookups into values that are no containers yield the empty value.
        EXPECT_TRUE(c.value["frames"]["x"].isNone());
        EXPECT_TRUE(c.value.at(5).isNone());
        // The fallback must appear exactly when the plain getter is empty; a real 0.0 has to come
        // back as 0.0, not as 4.5.
        EXPECT_EQ(c.value.numberOr(4.5), c.number.value_or(4.5));
        EXPECT_EQ(c.value.stringOr("fallback"), c.string.value_or("fallback"));
    }
}

// NaN differs from zero, so a bare comparison with zero would make it true; boolean() must stay
// empty instead. Infinity can be read from a file and number() reports it, but it has no integer
// form.
TEST(PlistValues, NonFiniteRealsNeitherConvertNorCount) {
    const PlistValue nan = PlistValue::makeReal(std::nan(""));
    EXPECT_EQ(nan.integer(), std::nullopt);
    EXPECT_EQ(nan.boolean(), std::nullopt);
    const PlistValue inf = parseOrFail(plistDocument("<real>-infinity</real>"));
    ASSERT_TRUE(inf.number());
    EXPECT_TRUE(std::isinf(*inf.number()));
    EXPECT_EQ(inf.integer(), std::nullopt);
}

TEST(PlistParse, NestingUpToTheLimitReads) {
    const PlistValue v = parseOrFail(nested(kMaxPlistDepth));
    int depth = 0;
    // Steps into the first element until array() gives null. at(0) of the innermost, empty array
    // yields the empty value, which ends the loop after that array has been counted. The pointer
    // is kept between steps, so at() has to return a reference that stays valid.
    for (const PlistValue* p = &v; p->array(); p = &p->at(0)) ++depth;
    EXPECT_EQ(depth, kMaxPlistDepth);
}

// Each input breaks one rule, and the message must name that rule, so that an input refused for
// some other reason fails the test.
TEST(PlistParse, DamagedInputIsRefusedWithAReason) {
    struct Case {
        const char* name;
        Bytes input;
        const char* reason;  // part of the error message
    };
    std::string withNul = plistDocument("<string>a</string>");
    // Overwrites the "i" of "version" in the XML declaration. The length does not change, and
    // toBytes copies by length, so the NUL reaches the parser along with the bytes after it.
    withNul[10] = '\0';
    // Two depth limits are at work: one level past kMaxPlistDepth the plist reader refuses with
    // "nested deeper", while at 5000 levels the XML parser gives up first and the message is
    // "damaged XML". The overflowing integer is one more than the largest 64-bit value.
    const Case cases[] = {
        {"empty file", {}, "empty"},
        {"binary plist", toBytes("bplist00\x01\x02"), "binary"},
        {"NUL byte", toBytes(withNul), "NUL"},
        {"oversized", Bytes(kMaxPlistBytes + 1, ' '), "larger than"},
        {"truncated fixture", readPlistFixture("truncated.plist"), "damaged XML"},
        {"not XML", toBytes("{ \"frames\": {} }"), "damaged XML"},
        {"wrong root fixture", readPlistFixture("wrong_root.plist"), "not <plist>"},
        {"two roots", toBytes("<plist><dict/></plist><plist/>"), "more than one root"},
        {"empty plist", toBytes(plistDocument("")), "holds no value"},
        {"two values", toBytes(plistDocument("<dict/><dict/>")), "more than one value"},
        {"bad base64 fixture", readPlistFixture("bad_base64.plist"), "base64"},
        {"deep nesting fixture", readPlistFixture("deep_nesting.plist"), "nested deeper"},
        {"one past the limit", toBytes(nested(kMaxPlistDepth + 1)), "nested deeper"},
        {"nesting past the XML parser's own limit", toBytes(nested(5000)), "damaged XML"},
        {"key without value", toBytes(plistDocument("<dict><key>a</key></dict>")), "no value"},
        {"value without key", toBytes(plistDocument("<dict><string>a</string></dict>")),
         "where a <key> belongs"},
        {"key outside dict", toBytes(plistDocument("<array><key>a</key></array>")),
         "outside a <dict>"},
        {"unknown element", toBytes(plistDocument("<dict><key>a</key><float>1</float></dict>")),
         "unknown element <float>"},
        {"element in a string", toBytes(plistDocument("<string>a<b/>c</string>")),
         "holds the element <b>"},
        {"integer garbage", toBytes(plistDocument("<integer>12abc</integer>")), "<integer>"},
        {"integer overflow", toBytes(plistDocument("<integer>9223372036854775808</integer>")),
         "<integer>"},
        {"integer empty", toBytes(plistDocument("<integer></integer>")), "<integer>"},
        {"real garbage", toBytes(plistDocument("<real>1.2.3</real>")), "<real>"},
        {"real out of range", toBytes(plistDocument("<real>1e999</real>")), "<real>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each case, so the message of an earlier case cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(parsePlist(c.input, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PlistParse, ErrorsNameTheLine) {
    std::string error;
    EXPECT_FALSE(
        parsePlist(plistDocument("<dict>\n<key>a</key>\n<integer>x</integer></dict>"), &error));
    EXPECT_EQ(error.rfind("line 4:", 0), 0u) << error;
}

// Integers are compared through number() as well. Equality is exact because each expected value
// has an exact double, including -9223372036854775808, which is minus 2 to the 63rd.
TEST(PlistParse, NumbersInEveryAcceptedSpelling) {
    struct Case {
        const char* xml;
        double value;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"<integer> 17 </integer>", 17},
             {"<integer>+5</integer>", 5},
             {"<integer>-0x10</integer>", -16},
             {"<integer>-9223372036854775808</integer>", -9223372036854775808.0},
             {"<real>.5</real>", 0.5},
             {"<real>+2.5e-1</real>", 0.25},
             {"<real>\n  3\n</real>", 3},
         }) {
        const PlistValue v = parseOrFail(plistDocument(c.xml));
        EXPECT_EQ(v.number(), c.value) << c.xml;
    }
}

TEST(Base64, DecodesAndRefuses) {
    struct Case {
        const char* text;
        std::optional<Bytes> bytes;
    };
    // White space is skipped, even between the padding signs, and padding may be left out, but
    // nothing may follow it. "AAECA" fails because its fifth character carries only six bits, too
    // few for a byte. Empty text is a success with zero bytes, which differs from nullopt.
    const Case cases[] = {
        {"", Bytes{}},
        {"AAEC/w==", Bytes{0, 1, 2, 255}},
        {" AA\nEC\r\n/w= =\t", Bytes{0, 1, 2, 255}},
        {"AAEC/w", Bytes{0, 1, 2, 255}},
        {"TWFu", Bytes{'M', 'a', 'n'}},
        {"TWE=", Bytes{'M', 'a'}},
        {"AAEC*w==", std::nullopt},
        {"AA==AA", std::nullopt},
        {"AAECA", std::nullopt},
        {"AA===", std::nullopt},
        {"TWE", Bytes{'M', 'a'}},
        {"T===", std::nullopt},
        {"AAEC-_==", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeBase64(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(Inflate, ZlibAndGzipStreams) {
    // The pattern repeats every 251 bytes, so it packs well and still shows a misplaced or lost
    // byte.
    Bytes original(100000);
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<std::uint8_t>((i * 7919) % 251);
    // inflateBytes is not told which framing it gets, so it has to recognize both itself.
    for (int windowBits : {15, 15 + 16}) {
        SCOPED_TRACE(windowBits);
        const Bytes packed = deflateBytes(original, windowBits);
        EXPECT_EQ(inflateBytes(packed), original);
        // Exactly at the cap still fits; one byte less does not.
        EXPECT_EQ(inflateBytes(packed, original.size()), original);
        std::string error;
        EXPECT_FALSE(inflateBytes(packed, original.size() - 1, &error));
        EXPECT_NE(error.find("more than"), std::string::npos) << error;

        // Half a stream is sound as far as it goes but never reaches its end; it must be refused,
        // not returned as a shorter result.
        const Bytes truncated(packed.begin(),
                              packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
        EXPECT_FALSE(inflateBytes(truncated, kMaxInflatedBytes, &error));
        EXPECT_NE(error.find("truncated"), std::string::npos) << error;

        Bytes corrupt = packed;
        // Flips every bit of two neighbouring bytes. Both framings end with a checksum of the
        // unpacked bytes, so damage that still decodes can be noticed too. No message is checked,
        // as it depends on where decoding fails.
        corrupt[packed.size() / 2] ^= 0xFF;
        corrupt[packed.size() / 2 + 1] ^= 0xFF;
        EXPECT_FALSE(inflateBytes(corrupt));
    }
    EXPECT_FALSE(inflateBytes(toBytes("plain text, not compressed")));
    // Empty input is no stream at all and is refused, unlike empty base64 text.
    EXPECT_FALSE(inflateBytes(Bytes{}));
}

TEST(Inflate, BombStopsAtTheCap) {
    // One byte over the cap is enough to have to be refused.
    const Bytes zeros(kMaxInflatedBytes + 1, 0);
    const Bytes bomb = deflateBytes(zeros, 15 + 16);
    // Makes sure the packed form is small, so that the refusal is about what the data unpacks to.
    ASSERT_LT(bomb.size(), 100000u);
    std::string error;
    EXPECT_FALSE(inflateBytes(bomb, kMaxInflatedBytes, &error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
