/*
 * Turns a parsed sprite-sheet property list into format, picture path, picture size and the frames
 * that pass their checks. parseSpriteSheet reads the metadata first, because the format decides
 * which keys readFrame looks up and the size bounds the area a frame may cover. readFrame pulls
 * its entries through a FrameFields, which hands geometry strings to the parse functions, and
 * these walk the text with a GeometryCursor. Trouble at sheet level ends in nullopt with a reason,
 * while a damaged frame costs only that frame and leaves a warning.
 */
#include "engine/assets/SpriteSheetData.h"

#include <cmath>

#include "engine/assets/Plist.h"

namespace engine {

namespace {

// Reads the brace-and-comma geometry strings from left to right.
class GeometryCursor {
  public:
    explicit GeometryCursor(std::string_view s) : s_(s) {}

    // Skips whitespace, then consumes c if it comes next. On a mismatch only the whitespace has
    // been consumed.
    bool eat(char c) {
        skipSpaces();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // Takes the longest run of number characters and lets parsePlistReal judge it, so "1-2" is
    // taken whole and refused. The letters of "inf" and "nan" are not all in the set, so those
    // words fail too.
    std::optional<float> number() {
        skipSpaces();
        const std::size_t start = i_;
        while (i_ < s_.size() &&
               std::string_view("+-.0123456789eE").find(s_[i_]) != std::string_view::npos)
            ++i_;
        const std::optional<double> v = parsePlistReal(s_.substr(start, i_ - start));
        if (!v) return std::nullopt;
        const auto f = static_cast<float>(*v);
        // The test follows the narrowing because 1e39 is finite as a double but too large for a
        // float.
        if (!std::isfinite(f)) return std::nullopt;
        return f;
    }

    // "{a,b}"
    std::optional<Vec2> pair() {
        if (!eat('{')) return std::nullopt;
        const std::optional<float> a = number();
        if (!a || !eat(',')) return std::nullopt;
        const std::optional<float> b = number();
        if (!b || !eat('}')) return std::nullopt;
        return Vec2{*a, *b};
    }

    bool atEnd() {
        skipSpaces();
        return i_ == s_.size();
    }

  private:
    void skipSpaces() {
        while (i_ < s_.size() && std::string_view(" \t\r\n").find(s_[i_]) != std::string_view::npos)
            ++i_;
    }

    // A view, so the text has to outlive the cursor.
    std::string_view s_;
    std::size_t i_ = 0;
};

std::optional<SpriteSheetData> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// Reads the entries of one frame dict; on the first damaged entry it keeps
// the reason and every later read reports failure.
class FrameFields {
  public:
    explicit FrameFields(const PlistValue& frame) : f_(frame) {}

    const std::string& failure() const { return why_; }
    // fail() writes at least the quoted key, so an empty reason means that no entry has failed.
    bool ok() const { return why_.empty(); }

    // A number entry; `fallback` when absent (nullopt: the entry is required).
    float number(std::string_view key, std::optional<float> fallback = std::nullopt) {
        const PlistValue& v = f_[key];
        // The fallback covers absence only; an entry that is present but unreadable is a failure.
        // A failed read still returns a value, so callers can read on and ask ok() once at the
        // end.
        if (v.isNone()) {
            if (!fallback) fail(key, "is missing");
            return fallback.value_or(0.0f);
        }
        const std::optional<double> n = v.number();
        const float f = n ? static_cast<float>(*n) : 0.0f;
        if (!n || !std::isfinite(f)) fail(key, "is not a finite number");
        return f;
    }

    bool flag(std::string_view key) {
        const PlistValue& v = f_[key];
        if (v.isNone()) return false;
        const std::optional<bool> b = v.boolean();
        if (!b) fail(key, "is not a bool");
        return b.value_or(false);
    }

    // A geometry string entry; nullopt when absent or damaged (see ok()).
    template <class T>
    std::optional<T> geometry(std::string_view key, std::optional<T> (*parse)(std::string_view),
                              bool required) {
        const PlistValue& v = f_[key];
        if (v.isNone()) {
            if (required) fail(key, "is missing");
            return std::nullopt;
        }
        const std::optional<std::string_view> text = v.string();
        std::optional<T> out = text ? parse(*text) : std::nullopt;
        if (!out)
            fail(key,
                 text ? "is not a geometry string: \"" + clip(*text) + "\"" : "is not a string");
        return out;
    }

  private:
    static std::string clip(std::string_view s) {
        return s.size() <= 40 ? std::string(s) : std::string(s.substr(0, 40)) + "...";
    }
    void fail(std::string_view key, const std::string& why) {
        if (why_.empty()) why_.append("\"").append(key).append("\" ").append(why);
    }

    // A reference, so the frame value has to outlive this reader.
    const PlistValue& f_;
    std::string why_;
};

// Fills `out` from a frame dict in the given format; false with the reason
// in `why` when an entry is missing or damaged.
bool readFrame(int format, const PlistValue& f, SpriteSheetFrame& out, std::string& why) {
    FrameFields in(f);
    // Format 0 spells a frame out as separate numbers; 1 to 3 use geometry strings, with different
    // key names in 3. `out` may be half filled when this returns false, so the caller must drop
    // it.
    if (format == 0) {
        // Braced lists are evaluated left to right, so if both x and y are missing, the reason
        // names x.
        out.rect = {in.number("x"), in.number("y"), in.number("width"), in.number("height")};
        out.offset = {in.number("offsetX", 0.0f), in.number("offsetY", 0.0f)};
        // Some old writers stored the untrimmed size negated.
        out.originalSize = {std::fabs(in.number("originalWidth", out.rect.size.width)),
                            std::fabs(in.number("originalHeight", out.rect.size.height))};
    } else {
        const bool v3 = format == 3;
        const auto rect = in.geometry(v3 ? "textureRect" : "frame", parseRectString, true);
        const auto offset = in.geometry(v3 ? "spriteOffset" : "offset", parsePointString, false);
        const auto source =
            in.geometry(v3 ? "spriteSourceSize" : "sourceSize", parseSizeString, false);
        // rect is set first because its size is the default for originalSize. Damaged optional
        // entries take defaults here too, but ok() below still rejects the frame.
        if (rect) out.rect = *rect;
        out.offset = offset.value_or(Vec2{});
        out.originalSize = source.value_or(out.rect.size);
        if (format >= 2) out.rotated = in.flag(v3 ? "textureRotated" : "rotated");
        if (v3) {
            // Aliases are read leniently: a value that is no array, or an item that is no string
            // or is empty, is passed over without failing the frame.
            if (const PlistValue::Array* aliases = f["aliases"].array())
                for (const PlistValue& a : *aliases)
                    if (auto name = a.string(); name && !name->empty())
                        out.aliases.emplace_back(*name);
        }
    }
    if (!in.ok()) {
        why = in.failure();
        return false;
    }
    // Negative sizes must stop here: x 10 with width -5 gives maxX 5, which would slip past the
    // right-edge test in parseSpriteSheet.
    if (out.rect.size.width < 0 || out.rect.size.height < 0 || out.originalSize.width < 0 ||
        out.originalSize.height < 0) {
        why = "has a negative size";
        return false;
    }
    return true;
}

// The picture's asset path: the metadata's texture name beside the sheet, or
// the sheet's own name with its extension replaced by ".png".
std::optional<std::string> texturePathFor(const PlistValue& meta, std::string_view plistPath,
                                          std::string* error) {
    std::string_view name;
    // The first key with a non-empty string wins, so "textureFileName" counts only when
    // "realTextureFileName" gives nothing.
    for (std::string_view key : {"realTextureFileName", "textureFileName"}) {
        name = meta[key].stringOr({});
        if (!name.empty()) break;
    }
    if (name.empty()) {
        // With neither a name nor a sheet path the result is an empty path, not a failure.
        if (plistPath.empty()) return std::string();
        const std::size_t slash = plistPath.find_last_of('/');
        const std::size_t dot = plistPath.find_last_of('.');
        // The dot must belong to the last path part and not start it: "ui/hero.plist" gives
        // "ui/hero.png", "a.b/sheet" gives "a.b/sheet.png" and "ui/.hidden" gives
        // "ui/.hidden.png".
        const bool hasExtension =
            dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
        return std::string(hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
    }
    if (!isSafeRelativePath(name)) {
        if (error)
            *error = "the picture name \"" + std::string(name) + "\" leaves the asset folder";
        return std::nullopt;
    }
    return directoryOf(plistPath) + std::string(name);
}

}  // namespace

std::optional<Vec2> parsePointString(std::string_view text) {
    GeometryCursor c(text);
    const std::optional<Vec2> p = c.pair();
    // Without the end test "{1,2}x" would pass as a point.
    if (!p || !c.atEnd()) return std::nullopt;
    return p;
}

// Signs are not checked: "{-4,8}" comes back as a size, so callers that need positive values test
// for them.
std::optional<Size> parseSizeString(std::string_view text) {
    const std::optional<Vec2> p = parsePointString(text);
    if (!p) return std::nullopt;
    return Size{p->x, p->y};
}

std::optional<Rect> parseRectString(std::string_view text) {
    GeometryCursor c(text);
    if (!c.eat('{')) return std::nullopt;
    const std::optional<Vec2> origin = c.pair();
    if (!origin || !c.eat(',')) return std::nullopt;
    const std::optional<Vec2> size = c.pair();
    if (!size || !c.eat('}') || !c.atEnd()) return std::nullopt;
    return Rect{origin->x, origin->y, size->x, size->y};
}

std::optional<SpriteSheetData> parseSpriteSheet(const PlistValue& root, std::string_view plistPath,
                                                std::string* error) {
    if (!root.dict()) return refuse(error, "the top level is not a dict");
    const PlistValue::Dict* frames = root["frames"].dict();
    if (!frames) return refuse(error, "no \"frames\" dict");
    // A missing "metadata" yields the shared None value, whose lookups give None again, so the
    // reads below need no test for it.
    const PlistValue& meta = root["metadata"];

    SpriteSheetData sheet;
    if (const PlistValue& format = meta["format"]; !format.isNone()) {
        // integer() truncates toward zero, so a format written as 2.9 counts as 2.
        const std::optional<std::int64_t> f = format.integer();
        if (!f || *f < 0 || *f > 3) return refuse(error, "unsupported sheet format");
        sheet.format = static_cast<int>(*f);
    }
    if (const PlistValue& size = meta["size"]; !size.isNone()) {
        const std::optional<Size> s = parseSizeString(size.stringOr({}));
        if (s && s->width > 0 && s->height > 0)
            sheet.textureSize = *s;
        else
            sheet.warnings.emplace_back(
                "metadata \"size\" is not a picture size; frames are not "
                "checked against it");
    }
    // texturePathFor has already filled *error when it fails.
    std::optional<std::string> texture = texturePathFor(meta, plistPath, error);
    if (!texture) return std::nullopt;
    sheet.texturePath = std::move(*texture);

    const Size bounds = sheet.textureSize;
    sheet.frames.reserve(frames->size());
    for (const auto& [name, value] : *frames) {
        SpriteSheetFrame frame;
        std::string why;
        if (name.empty()) {
            why = "has no name";
        } else if (!value.dict()) {
            why = "is not a dict";
        } else if (readFrame(sheet.format, value, frame, why)) {
            // The test uses the area as stored: a rotated 40 x 10 frame at x 100 ends at 110 and
            // fits a picture 128 wide, though upright it would end at 140.
            const Rect area = frame.sheetArea();
            // Testing the width is enough, since textureSize is set only when both sides are
            // positive.
            const bool known = bounds.width > 0;
            if (area.minX() < 0 || area.minY() < 0 ||
                (known && (area.maxX() > bounds.width || area.maxY() > bounds.height)))
                why = "lies outside the sheet picture";
        }
        // An empty reason is the sign of success for all the branches above.
        if (!why.empty()) {
            sheet.warnings.push_back("frame \"" + name + "\" skipped: " + why);
            continue;
        }
        frame.name = name;
        sheet.frames.push_back(std::move(frame));
    }
    return sheet;
}

std::optional<SpriteSheetData> parseSpriteSheet(const Bytes& plist, std::string_view plistPath,
                                                std::string* error) {
    // The sheet holds its own strings, so the tree can go away on return.
    std::optional<PlistValue> root = parsePlist(plist, error);
    if (!root) return std::nullopt;
    return parseSpriteSheet(*root, plistPath, error);
}

}  // namespace engine
