/*
 * Turns XML property list text into a tree of PlistValue and reads typed values back out of it,
 * with base64 and inflate helpers alongside. parsePlist screens the raw text, lets tinyxml2 build
 * a document and hands the single value under the plist element to Reader, which walks it
 * recursively. The first failure ends the walk and travels up as nullopt, its reason written to
 * the caller's error string if there is one. Lookups are lenient: a missing key or a bad index
 * gives a shared none value, and a value of the wrong type gives nullopt.
 */
#include "engine/assets/Plist.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

constexpr std::string_view kWhitespace = " \t\r\n\f\v";

std::string_view trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kWhitespace) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Decimal or 0x-hexadecimal, with an optional sign, within 64 signed bits.
std::optional<std::int64_t> parseIntegerText(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // from_chars does not know the 0x prefix, so it is removed here. A bare "0x" stays in base 10
    // and is refused below, because parsing stops at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    // The unsigned target makes from_chars refuse a second minus sign, so "--5" fails; the end
    // check refuses trailing text such as "12px".
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > kMax) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    // Negative numbers reach one further than positive ones: "-9223372036854775808" has the
    // magnitude 2^63, which does not fit in int64_t before it is negated, so the minimum is
    // returned directly.
    if (magnitude > kMax + 1) return std::nullopt;
    if (magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

// Walks the XML tree of a property list into PlistValues.
class Reader {
  public:
    explicit Reader(std::string* error) : error_(error) {}

    // Dispatches on the element name; dict and array call back here with depth + 1 for each value
    // they hold. Strings keep their surrounding whitespace, whereas numbers and dates are trimmed.
    // A date stays text and its format is not checked.
    std::optional<PlistValue> value(const XMLElement& e, int depth) {
        const std::string_view name = e.Name();
        if (name == "dict") return dict(e, depth);
        if (name == "array") return array(e, depth);
        if (name == "true" || name == "false") return PlistValue::makeBool(name == "true");
        std::optional<std::string> t = text(e);
        if (!t) return std::nullopt;
        if (name == "string") return PlistValue::makeString(std::move(*t));
        if (name == "integer") {
            if (auto i = parseIntegerText(*t)) return PlistValue::makeInteger(*i);
            return fail(e, "<integer> holds \"" + clip(*t) + "\"");
        }
        if (name == "real") {
            if (auto r = parsePlistReal(*t)) return PlistValue::makeReal(*r);
            return fail(e, "<real> holds \"" + clip(*t) + "\"");
        }
        if (name == "date") return PlistValue::makeDate(std::string(trim(*t)));
        if (name == "data") {
            if (auto bytes = decodeBase64(*t)) return PlistValue::makeData(std::move(*bytes));
            return fail(e, "<data> is not valid base64");
        }
        if (name == "key") return fail(e, "<key> outside a <dict>");
        return fail(e, "unknown element <" + clip(name) + ">");
    }

  private:
    // Returns nullopt_t so that callers can return it as whichever optional they yield. A caller
    // that receives an empty result passes it on without calling fail again, which keeps the
    // message and line of the innermost failure.
    std::nullopt_t fail(const XMLNode& at, std::string_view why) {
        if (error_) *error_ = "line " + std::to_string(at.GetLineNum()) + ": " + std::string(why);
        return std::nullopt;
    }

    // Keeps quoted garbage in a message short.
    static std::string clip(std::string_view s) {
        constexpr std::size_t kMax = 40;
        return s.size() <= kMax ? std::string(s) : std::string(s.substr(0, kMax)) + "...";
    }

    // The text of a leaf element: its text and CDATA runs joined, comments
    // skipped. A run of only whitespace right before a child node is dropped
    // by the XML parser, which no sheet or particle file depends on.
    std::optional<std::string> text(const XMLElement& e) {
        std::string out;
        for (const XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            if (n->ToText()) {
                out += n->Value();
            } else if (n->ToElement()) {
                return fail(*n, std::string("<")
                                    .append(e.Name())
                                    .append("> holds the element <")
                                    .append(clip(n->Value()))
                                    .append(">"));
            }
        }
        return out;
    }

    // Runs before a container reads its children, so the recursion goes at most one level past
    // kMaxPlistDepth whatever the file holds. The outermost value has depth 1.
    bool tooDeep(const XMLElement& e, int depth) {
        if (depth <= kMaxPlistDepth) return false;
        fail(e, "containers nested deeper than " + std::to_string(kMaxPlistDepth));
        return true;
    }

    std::optional<PlistValue> array(const XMLElement& e, int depth) {
        if (tooDeep(e, depth)) return std::nullopt;
        PlistValue::Array items;
        for (const XMLElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
            std::optional<PlistValue> v = value(*c, depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return PlistValue::makeArray(std::move(items));
    }

    // Reads the children in pairs, a key and then its value. A repeated key overwrites in place:
    // the keys a, b, a give two entries, a still first but with the later value.
    std::optional<PlistValue> dict(const XMLElement& e, int depth) {
        if (tooDeep(e, depth)) return std::nullopt;
        PlistValue::Dict entries;
        // Repeated keys are looked up linearly while the dict is small and
        // through a hash index once it grows, so that a frames dict with
        // thousands of entries still reads in linear time.
        constexpr std::size_t kIndexFrom = 16;
        std::unordered_map<std::string, std::size_t> index;
        for (const XMLElement* k = e.FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string_view(k->Name()) != "key")
                return fail(*k, "<dict> holds <" + clip(k->Name()) + "> where a <key> belongs");
            std::optional<std::string> key = text(*k);
            if (!key) return std::nullopt;
            const XMLElement* v = k->NextSiblingElement();
            if (!v) return fail(*k, "key \"" + clip(*key) + "\" has no value");
            std::optional<PlistValue> val = value(*v, depth + 1);
            if (!val) return std::nullopt;

            // A position equal to entries.size() means the key is new.
            std::size_t at = entries.size();
            if (entries.size() < kIndexFrom) {
                for (std::size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].first == *key) at = i;
            } else {
                // Built once, on the first pair read after 16 entries exist. From then on each new
                // entry has to be added to the index as well, or a later repeat of its key would
                // go unnoticed.
                if (index.empty())
                    for (std::size_t i = 0; i < entries.size(); ++i)
                        index.emplace(entries[i].first, i);
                if (auto it = index.find(*key); it != index.end()) at = it->second;
            }
            if (at < entries.size()) {
                entries[at].second = std::move(*val);
            } else {
                // The index takes its copy of the key before the next line moves the key away.
                if (!index.empty()) index.emplace(*key, entries.size());
                entries.emplace_back(std::move(*key), std::move(*val));
            }
            // Steps onto the value, so that the loop's own advance lands on the next key.
            k = v;
        }
        return PlistValue::makeDict(std::move(entries));
    }

    std::string* error_;
};

// The static lives until the program ends, so a reference returned by a failed lookup does not
// dangle.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

std::optional<PlistValue> failWith(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

// from_chars ignores the locale, so the decimal separator is always a point. It takes a minus but
// no plus, hence the plus is removed by hand and "+-5" is refused. Trailing text and out-of-range
// values such as "1e999" give nullopt, but "inf" and "nan" parse, so a caller that needs a finite
// number must check.
std::optional<double> parsePlistReal(std::string_view text) {
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// The factories name the variant alternative explicitly, because bool, int64_t and double convert
// to one another. DateText wraps its string for a similar reason: it keeps dates distinct from
// strings.
PlistValue PlistValue::makeDict(Dict entries) {
    return PlistValue(std::in_place_type<Dict>, std::move(entries));
}
PlistValue PlistValue::makeArray(Array items) {
    return PlistValue(std::in_place_type<Array>, std::move(items));
}
PlistValue PlistValue::makeString(std::string text) {
    return PlistValue(std::in_place_type<std::string>, std::move(text));
}
PlistValue PlistValue::makeInteger(std::int64_t value) {
    return PlistValue(std::in_place_type<std::int64_t>, value);
}
PlistValue PlistValue::makeReal(double value) {
    return PlistValue(std::in_place_type<double>, value);
}
PlistValue PlistValue::makeBool(bool value) {
    return PlistValue(std::in_place_type<bool>, value);
}
PlistValue PlistValue::makeDate(std::string text) {
    return PlistValue(std::in_place_type<DateText>, DateText{std::move(text)});
}
PlistValue PlistValue::makeData(Bytes bytes) {
    return PlistValue(std::in_place_type<Bytes>, std::move(bytes));
}

std::size_t PlistValue::size() const {
    if (const Dict* d = dict()) return d->size();
    if (const Array* a = array()) return a->size();
    return 0;
}

// Scans the entries in order. A missing key and a value that is not a dict give the same result,
// so a caller that must tell them apart has to test the type first.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    if (const Dict* d = dict())
        for (const Entry& entry : *d)
            if (entry.first == key) return entry.second;
    return noneValue();
}

const PlistValue& PlistValue::at(std::size_t index) const {
    const Array* a = array();
    return a && index < a->size() ? (*a)[index] : noneValue();
}

// The view points into this value and must not outlive it.
std::optional<std::string_view> PlistValue::string() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return std::string_view(*s);
    return std::nullopt;
}

std::optional<std::string_view> PlistValue::date() const {
    if (const auto* d = std::get_if<DateText>(&v_)) return std::string_view(d->text);
    return std::nullopt;
}

// Numbers written as strings count too, so the string "12.5" reads as 12.5. Integers beyond 2^53
// may be rounded by the conversion.
std::optional<double> PlistValue::number() const {
    if (const auto* r = std::get_if<double>(&v_)) return *r;
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&v_)) return parsePlistReal(*s);
    return std::nullopt;
}

// Tries the exact routes first, so that large integers lose no digits by passing through double.
// Only then is a real, or text such as "2.7", cut toward zero, here to 2.
std::optional<std::int64_t> PlistValue::integer() const {
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    if (const auto* s = std::get_if<std::string>(&v_))
        if (auto exact = parseIntegerText(*s)) return exact;
    const std::optional<double> n = number();
    // 2^63 is exact as a double; everything below it in magnitude converts.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting NaN or an out-of-range double to int64_t is undefined, so both are refused. The
    // lower bound is inclusive because -2^63 fits; 2^63 does not.
    if (!n || !std::isfinite(*n) || *n >= kLimit || *n < -kLimit) return std::nullopt;
    return static_cast<std::int64_t>(*n);
}

// Text must be one of the six words below, so the string "2" gives nullopt, whereas the integer 2
// is true.
std::optional<bool> PlistValue::boolean() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    if (const auto* s = std::get_if<std::string>(&v_)) {
        const std::string_view t = trim(*s);
        for (std::string_view yes : {"true", "yes", "1"})
            if (equalsIgnoringCase(t, yes)) return true;
        for (std::string_view no : {"false", "no", "0"})
            if (equalsIgnoringCase(t, no)) return false;
        return std::nullopt;
    }
    if (type() == Type::Integer || type() == Type::Real) {
        const double n = *number();
        // NaN compares unequal to 0 and would otherwise count as true.
        if (std::isnan(n)) return std::nullopt;
        return n != 0;
    }
    return std::nullopt;
}

std::optional<PlistValue> parsePlist(std::string_view text, std::string* error) {
    if (text.empty()) return failWith(error, "empty file");
    if (text.size() > kMaxPlistBytes)
        return failWith(error, "file larger than " + std::to_string(kMaxPlistBytes) + " bytes");
    // Comes before the NUL check, because a binary list usually holds NUL bytes and would get the
    // less helpful message.
    if (text.starts_with("bplist"))
        return failWith(error, "binary property lists are not supported");
    // tinyxml2 parses zero-terminated text, so a NUL would end the document early.
    if (text.find('\0') != std::string_view::npos)
        return failWith(error, "not UTF-8 text (holds a NUL byte)");

    // Entities are expanded (&amp;, numeric references); a DOCTYPE is skipped
    // and never fetched, so a file cannot make the reader open anything.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return failWith(error, std::string("damaged XML: ") + doc.ErrorStr());
    const XMLElement* root = doc.RootElement();
    if (!root) return failWith(error, "no root element");
    if (root->NextSiblingElement())
        return failWith(error, "line " + std::to_string(root->NextSiblingElement()->GetLineNum()) +
                                   ": more than one root element");
    if (std::string_view(root->Name()) != "plist")
        return failWith(error,
                        "the root element is <" + std::string(root->Name()) + ">, not <plist>");
    const XMLElement* top = root->FirstChildElement();
    if (!top) return failWith(error, "<plist> holds no value");
    if (top->NextSiblingElement())
        return failWith(error, "line " + std::to_string(top->NextSiblingElement()->GetLineNum()) +
                                   ": <plist> holds more than one value");
    // Reader copies the text into its values, so the result can outlive doc.
    return Reader(error).value(*top, 1);
}

std::optional<PlistValue> parsePlist(const Bytes& bytes, std::string* error) {
    return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      error);
}

// Collects 6 bits per digit and emits a byte once 8 are held. In "QQ==" both digits are worth 16:
// 16 * 64 + 16 = 1040 fills 12 bits, 1040 >> 4 = 65 is the only byte, and the 4 bits left over are
// dropped. Whitespace may stand anywhere, and absent padding is accepted.
std::optional<Bytes> decodeBase64(std::string_view text) {
    static constexpr std::array<std::int8_t, 256> kValues = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        constexpr std::string_view kAlphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < kAlphabet.size(); ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
        return t;
    }();

    Bytes out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t digits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (kWhitespace.find(c) != std::string_view::npos) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Plain char may be signed; the cast keeps bytes above 127 from giving a negative index.
        const std::int8_t v = kValues[static_cast<unsigned char>(c)];
        if (v < 0 || padding > 0) return std::nullopt;
        bits = ((bits << 6) | static_cast<std::uint32_t>(v)) & 0xFFFFFFu;
        bitCount += 6;
        ++digits;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
        }
    }
    // One digit short of a byte, or padding that does not round the digits
    // up to a whole group, cannot come from an encoder.
    if (digits % 4 == 1) return std::nullopt;
    if (padding > 0 && (padding > 2 || (digits + padding) % 4 != 0)) return std::nullopt;
    return out;
}

// Inflates chunk by chunk and returns at the end of the first stream, so bytes after it are
// ignored. Empty input is reported as truncated.
std::optional<Bytes> inflateBytes(std::span<const std::uint8_t> compressed, std::size_t maxSize,
                                  std::string* error) {
    const auto failed = [error](std::string why) -> std::optional<Bytes> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (compressed.size() > UINT_MAX) return failed("compressed data too large");

    struct Stream {
        z_stream z{};
        bool open = false;
        // Runs on each return below; open stays false until inflateInit2 succeeds, so a stream
        // that never started is not ended.
        ~Stream() {
            if (open) inflateEnd(&z);
        }
    } s;
    // 15 window bits, +32: accept a zlib or a gzip header.
    if (inflateInit2(&s.z, 15 + 32) != Z_OK) return failed("inflater could not start");
    s.open = true;
    // zlib's interface takes a non-const pointer but does not write input.
    s.z.next_in = const_cast<Bytef*>(compressed.data());
    s.z.avail_in = static_cast<uInt>(compressed.size());

    Bytes out;
    std::array<std::uint8_t, 64 * 1024> chunk;
    for (;;) {
        // Each turn offers a whole empty chunk, so Z_BUF_ERROR can only mean that the input ran
        // out, not the output space.
        s.z.next_out = chunk.data();
        s.z.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&s.z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - s.z.avail_out;
        // Checked before appending, so out never grows past maxSize, however far a small input
        // expands. Exactly maxSize bytes are still accepted.
        if (out.size() + produced > maxSize)
            return failed("inflates to more than " + std::to_string(maxSize) + " bytes");
        out.insert(out.end(), chunk.data(), chunk.data() + produced);
        if (rc == Z_STREAM_END) return out;
        // No progress possible: the input ended before the stream did.
        if (rc == Z_BUF_ERROR) return failed("compressed data is truncated");
        if (rc != Z_OK)
            return failed(std::string("compressed data is damaged") +
                          (s.z.msg ? std::string(" (") + s.z.msg + ")" : ""));
    }
}

}  // namespace engine
