#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/FileSystem.h"

namespace engine {

// Limits that keep a damaged or hostile file from exhausting the stack or the
// memory. Real sheets and particle definitions are far below all three.
inline constexpr std::size_t kMaxPlistBytes = 8u << 20;      // XML text of one file
inline constexpr int kMaxPlistDepth = 64;                    // dicts and arrays inside each other
inline constexpr std::size_t kMaxInflatedBytes = 16u << 20;  // one inflated payload

// One value of an XML property list. Every getter is safe on every type: a
// question that does not fit the value's type gets nullopt, null, the given
// fallback or the shared empty value, never an exception.
class PlistValue {
  public:
    // None is no plist type: it is what lookups of missing keys return.
    enum class Type { None, Dict, Array, String, Integer, Real, Bool, Date, Data };
    using Entry = std::pair<std::string, PlistValue>;
    using Dict = std::vector<Entry>;  // in file order; a key that repeats keeps its last value
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict(Dict entries);
    static PlistValue makeArray(Array items);
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(std::int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    static PlistValue makeDate(std::string text);
    static PlistValue makeData(Bytes bytes);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNone() const { return type() == Type::None; }

    // The containers and the data bytes; null for values of another type.
    const Dict* dict() const { return std::get_if<Dict>(&v_); }
    const Array* array() const { return std::get_if<Array>(&v_); }
    const Bytes* data() const { return std::get_if<Bytes>(&v_); }
    // Entries of a dict or items of an array; 0 for everything else.
    std::size_t size() const;

    // The value under a key of a dict, or the shared None value.
    const PlistValue& operator[](std::string_view key) const;
    // An item of an array, or the shared None value.
    const PlistValue& at(std::size_t index) const;
    bool contains(std::string_view key) const { return !(*this)[key].isNone(); }

    // A string's text (not a date's).
    std::optional<std::string_view> string() const;
    // A date's text as the file writes it ("2024-05-01T12:00:00Z").
    std::optional<std::string_view> date() const;
    // A real, an integer, or a string that holds exactly one number (files
    // from some tools write every number as a string).
    std::optional<double> number() const;
    // number(), truncated toward zero, when it is finite and fits.
    std::optional<std::int64_t> integer() const;
    // A bool; a number (non-zero is true); or a string "true"/"yes"/"1" or
    // "false"/"no"/"0" in any case.
    std::optional<bool> boolean() const;

    std::string_view stringOr(std::string_view fallback) const {
        return string().value_or(fallback);
    }
    double numberOr(double fallback) const { return number().value_or(fallback); }
    bool boolOr(bool fallback) const { return boolean().value_or(fallback); }

    bool operator==(const PlistValue&) const = default;

  private:
    struct DateText {
        std::string text;
        bool operator==(const DateText&) const = default;
    };
    // Alternatives in the order of Type.
    using Storage = std::variant<std::monostate, Dict, Array, std::string, std::int64_t, double,
                                 bool, DateText, Bytes>;
    // Builds the alternative in place (no moves of a whole variant).
    template <class T, class... Args>
    explicit PlistValue(std::in_place_type_t<T> type, Args&&... args)
        : v_(type, std::forward<Args>(args)...) {}

    Storage v_;
};

// Reads an XML property list (root element <plist> holding one value).
// Returns nullopt on damaged input, with a one-line reason (and the XML line
// number where there is one) in *error. Binary property lists, files larger
// than kMaxPlistBytes and nesting deeper than kMaxPlistDepth are refused.
std::optional<PlistValue> parsePlist(std::string_view text, std::string* error = nullptr);
std::optional<PlistValue> parsePlist(const Bytes& bytes, std::string* error = nullptr);

// A real as plist files write one: optional sign, digits, fraction and
// exponent, or "inf"/"infinity"/"nan"; surrounding whitespace is allowed,
// anything else gives nullopt.
std::optional<double> parsePlistReal(std::string_view text);

// Decodes standard base64. Whitespace anywhere (line breaks included) is
// skipped and the trailing '=' padding may be left out; any other character
// outside the alphabet, or text after the padding, gives nullopt.
std::optional<Bytes> decodeBase64(std::string_view text);

// Inflates one zlib or gzip stream (the header tells which). Gives nullopt,
// with the reason in *error, on damaged or truncated data or when the output
// would exceed maxSize bytes.
std::optional<Bytes> inflateBytes(std::span<const std::uint8_t> compressed,
                                  std::size_t maxSize = kMaxInflatedBytes,
                                  std::string* error = nullptr);

}  // namespace engine
