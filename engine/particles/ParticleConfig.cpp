/*
 * Turns a plist dict into a ParticleConfig. Reading starts from a config that already holds its
 * defaults, and a Fields helper overwrites the members entry by entry, so a damaged entry costs
 * only itself and adds a line to the config's own warnings. Only a root that is no dict, or bytes
 * that parsePlist rejects, give nullopt. Order matters in places: the emission rate may be derived
 * from the particle count and lifespan, and the last warning depends on the picture having been
 * read.
 */
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/assets/Plist.h"

namespace engine {

namespace {

// readTexture compares these bytes to tell a plain PNG from a compressed one. It tests the size
// first, because std::equal reads all eight bytes from the data.
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// GL blend factors that a definition may name.
bool isBlendFactor(std::int64_t v) {
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308) || (v >= 0x8001 && v <= 0x8004);
}

// Reads entries of the definition dict into fields that already hold their
// defaults: an absent entry leaves the default, a damaged one leaves it too
// and adds a warning.
class Fields {
  public:
    // Both arguments are kept by reference, so the dict and the warnings list must outlive this
    // object.
    Fields(const PlistValue& dict, std::vector<std::string>& warnings)
        : d_(dict), warnings_(warnings) {}

    bool has(std::string_view key) const { return d_.contains(key); }

    // Returns true only when `out` was written. False covers both an absent and a damaged entry;
    // only the damaged one warns.
    bool real(std::string_view key, float& out) {
        const PlistValue& v = d_[key];
        if (v.isNone()) return false;
        const std::optional<double> n = v.number();
        const float f = n ? static_cast<float>(*n) : 0.0f;
        // The test is on the narrowed float, so a number that is finite as a double but too large
        // for a float is refused too.
        if (!n || !std::isfinite(f)) return warn(key, "is not a finite number");
        out = f;
        return true;
    }

    // A finite number in [lo, hi]; outside it the default stays, with a warning.
    void realIn(std::string_view key, float lo, float hi, std::string_view range, float& out) {
        // Read into a copy first, so that `out` is untouched until the range test passes. An entry
        // that real() refuses returns here and is not warned about twice.
        float v = out;
        if (!real(key, v)) return;
        if (v < lo || v > hi) {
            warn(key, "is outside " + std::string(range));
            return;
        }
        out = v;
    }

    // The first of two spellings that the file has.
    void real(std::string_view key, std::string_view otherSpelling, float& out) {
        // Presence decides, not validity: when the first spelling exists but is damaged, the
        // second is not tried and the default stays.
        if (has(key))
            real(key, out);
        else
            real(otherSpelling, out);
    }

    void point(std::string_view xKey, std::string_view yKey, Vec2& out) {
        real(xKey, out.x);
        real(yKey, out.y);
    }

    void color(std::string_view prefix, Color4F& out) {
        const std::string p(prefix);
        real(p + "Red", out.r);
        real(p + "Green", out.g);
        real(p + "Blue", out.b);
        real(p + "Alpha", out.a);
    }

    // An integer accepted by `valid`; else the default stays.
    template <class Valid>
    void integer(std::string_view key, int& out, Valid valid) {
        const PlistValue& v = d_[key];
        if (v.isNone()) return;
        const std::optional<std::int64_t> i = v.integer();
        // `valid` sees the full 64-bit value, before the cast to int, so a huge number cannot wrap
        // round into an accepted one.
        if (!i || !valid(*i)) {
            warn(key, "is not an accepted value");
            return;
        }
        out = static_cast<int>(*i);
    }

    void flag(std::string_view key, bool& out) {
        const PlistValue& v = d_[key];
        if (v.isNone()) return;
        if (auto b = v.boolean())
            out = *b;
        else
            warn(key, "is not a bool");
    }

    // Always returns false, so that real() can warn and report failure in one statement.
    bool warn(std::string_view key, std::string_view why) {
        warnings_.push_back(std::string("\"").append(key).append("\" ").append(why).append(
            "; the default is used"));
        return false;
    }

  private:
    const PlistValue& d_;
    std::vector<std::string>& warnings_;
};

// Unlike the ranged fields, a count out of range is clamped rather than dropped: 250000 becomes
// 100000 and -5 becomes 0, each with a warning. A fraction inside the range is cut without one, so
// 12.7 gives 12.
void readMaxParticles(const PlistValue& dict, Fields& in, ParticleConfig& c) {
    const PlistValue& v = dict["maxParticles"];
    if (v.isNone()) return;
    const std::optional<double> n = v.number();
    if (!n || !std::isfinite(*n)) {
        in.warn("maxParticles", "is not a finite number");
        return;
    }
    // Clamping happens on the double, before the cast, because converting an out-of-range double
    // to int is undefined.
    const double clamped = std::clamp(*n, 0.0, static_cast<double>(kMaxParticleCount));
    if (clamped != *n)
        c.warnings.push_back("\"maxParticles\" is outside 0.." + std::to_string(kMaxParticleCount) +
                             " and was clamped");
    c.maxParticles = static_cast<int>(clamped);
}

// Name and embedded picture are read independently: a refused name stays empty, yet the picture is
// still looked at. An empty name is accepted quietly here; the caller judges it once the picture
// is known.
void readTexture(const PlistValue& dict, Fields& in, ParticleConfig& c) {
    if (const PlistValue& name = dict["textureFileName"]; !name.isNone()) {
        const std::optional<std::string_view> s = name.string();
        if (!s) {
            in.warn("textureFileName", "is not a string");
        } else if (!s->empty() && !isSafeRelativePath(*s)) {
            in.warn("textureFileName", "leaves the asset folder");
        } else {
            c.textureFileName = std::string(*s);
        }
    }

    const PlistValue& image = dict["textureImageData"];
    if (image.isNone()) return;
    std::optional<Bytes> decoded;
    // Raw data is copied and text is decoded from base64; both then go through the same signature
    // test and inflation.
    if (const Bytes* raw = image.data()) {
        decoded = *raw;
    } else if (const std::optional<std::string_view> text = image.string()) {
        decoded = decodeBase64(*text);
        if (!decoded) {
            in.warn("textureImageData", "is not valid base64");
            return;
        }
    } else {
        in.warn("textureImageData", "is neither a string nor data");
        return;
    }
    // Empty data counts as no picture and is not warned about.
    if (decoded->empty()) return;
    // Stored as it stands, or compressed with gzip or zlib.
    if (decoded->size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), decoded->begin())) {
        c.textureImageData = std::move(*decoded);
        return;
    }
    std::string why;
    // Inflation is capped at kMaxInflatedBytes; on failure the reason goes into the warning and
    // the picture stays empty.
    if (std::optional<Bytes> png = inflateBytes(*decoded, kMaxInflatedBytes, &why))
        c.textureImageData = std::move(*png);
    else
        in.warn("textureImageData", "cannot be inflated: " + why);
}

}  // namespace

std::optional<ParticleConfig> parseParticleConfig(const PlistValue& root, std::string* error) {
    if (!root.dict()) {
        if (error) *error = "the top level is not a dict";
        return std::nullopt;
    }
    ParticleConfig c;
    // Fields writes into c.warnings, so its warnings and those pushed directly here and in the
    // helpers share one list, in reading order.
    Fields in(root, c.warnings);

    readMaxParticles(root, in, c);
    in.real("angle", c.angle);
    in.real("angleVariance", c.angleVariance);
    // Any negative duration is normalised to -1, the value for endless emission: -0.5 becomes -1,
    // while 0 stays 0.
    if (in.real("duration", c.duration) && c.duration < 0) c.duration = -1;
    in.integer("blendFuncSource", c.blendFuncSource, isBlendFactor);
    in.integer("blendFuncDestination", c.blendFuncDestination, isBlendFactor);
    in.color("startColor", c.startColor);
    in.color("startColorVariance", c.startColorVariance);
    in.color("finishColor", c.finishColor);
    in.color("finishColorVariance", c.finishColorVariance);
    const std::string sizeRange = "0.." + std::to_string(static_cast<int>(kMaxParticleSize));
    in.realIn("startParticleSize", 0, kMaxParticleSize, sizeRange, c.startParticleSize);
    in.real("startParticleSizeVariance", c.startParticleSizeVariance);
    // The lower bound lets every negative size through, since negative means that the start size
    // is kept.
    in.realIn("finishParticleSize", -std::numeric_limits<float>::max(), kMaxParticleSize,
              "-1.." + std::to_string(static_cast<int>(kMaxParticleSize)), c.finishParticleSize);
    in.real("finishParticleSizeVariance", c.finishParticleSizeVariance);
    in.point("sourcePositionx", "sourcePositiony", c.sourcePosition);
    in.point("sourcePositionVariancex", "sourcePositionVariancey", c.sourcePositionVariance);
    in.real("rotationStart", c.rotationStart);
    in.real("rotationStartVariance", c.rotationStartVariance);
    in.real("rotationEnd", c.rotationEnd);
    in.real("rotationEndVariance", c.rotationEndVariance);
    in.integer("emitterType", c.emitterType, [](std::int64_t v) { return v == 0 || v == 1; });

    in.point("gravityx", "gravityy", c.gravity);
    in.real("speed", c.speed);
    in.real("speedVariance", c.speedVariance);
    in.real("radialAcceleration", c.radialAcceleration);
    in.real("radialAccelVariance", "radialAccelerationVariance", c.radialAccelVariance);
    in.real("tangentialAcceleration", c.tangentialAcceleration);
    in.real("tangentialAccelVariance", "tangentialAccelerationVariance", c.tangentialAccelVariance);
    in.flag("rotationIsDir", c.rotationIsDir);

    in.real("maxRadius", c.maxRadius);
    in.real("maxRadiusVariance", c.maxRadiusVariance);
    in.real("minRadius", c.minRadius);
    in.real("minRadiusVariance", c.minRadiusVariance);
    in.real("rotatePerSecond", c.rotatePerSecond);
    in.real("rotatePerSecondVariance", c.rotatePerSecondVariance);

    in.realIn("particleLifespan", 0, kMaxParticleLifespan,
              "0.." + std::to_string(static_cast<int>(kMaxParticleLifespan)) + " seconds",
              c.particleLifespan);
    in.real("particleLifespanVariance", c.particleLifespanVariance);
    // Runs after maxParticles and particleLifespan are settled, as it divides one by the other:
    // 200 particles living 4 seconds give 50 per second. A damaged rate is derived the same way as
    // an absent one.
    if (!in.real("emissionRate", c.emissionRate)) {
        // Enough particles per second to keep the pool full over one lifespan.
        const float rate =
            c.particleLifespan > 0 ? static_cast<float>(c.maxParticles) / c.particleLifespan : 0.0f;
        // A minute lifespan can push the quotient to infinity (100000 / 1e-35 exceeds the float
        // range); 0 is stored then, keeping every value finite.
        c.emissionRate = std::isfinite(rate) ? rate : 0.0f;
    }

    readTexture(root, in, c);
    // Looks at the entry itself, not at c.textureFileName, which is also empty when the name was
    // absent or refused; only a name written as empty is reported here.
    const std::optional<std::string_view> named = root["textureFileName"].string();
    if (named && named->empty() && c.textureImageData.empty())
        c.warnings.push_back(
            "\"textureFileName\" is empty and no picture is embedded; the effect draws nothing");
    return c;
}

// The parsed tree is local to this call; the config can outlive it because the name and picture
// are held as its own copies.
std::optional<ParticleConfig> parseParticleConfig(const Bytes& plist, std::string* error) {
    std::optional<PlistValue> root = parsePlist(plist, error);
    if (!root) return std::nullopt;
    return parseParticleConfig(*root, error);
}

}  // namespace engine
