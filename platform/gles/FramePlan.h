#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "platform/gles/TextureStore.h"

namespace gles {

// 16-bit indices address 65,536 vertices: 16,384 quads per draw call.
constexpr std::uint32_t kMaxQuadsPerDraw = 16384;

struct Vertex {
    float x, y;
    float u, v;
};
static_assert(sizeof(Vertex) == 16, "vertex layout is shared with the shader attributes");
// A vertex's tint, kept apart from its vertex: the bytes r, g, b, a in memory
// order (an engine::Color4B as it is), written as one word, which no float of
// the plan can alias. Only runs of more than one tint need them.
using Tint = std::uint32_t;
static_assert(sizeof(engine::Color4B) == sizeof(Tint), "a tint is copied as it is");
inline Tint tintOf(engine::Color4B c) {
    Tint t;
    std::memcpy(&t, &c, sizeof t);
    return t;
}
inline engine::Color4B colorOf(Tint t) {
    engine::Color4B c;
    std::memcpy(static_cast<void*>(&c), &t, sizeof c);  // trivially copyable
    return c;
}

// One step of a frame: a run of quads that share a texture and a blend mode,
// or the start or end of a layer group (whose end composites the group's
// surface with its one quad). A group that is opaque all over its rectangle
// is drawn straight into its parent inside a scissor box instead (BeginClip
// and EndClip), which gives the same pixels without a surface.
struct Command {
    enum class Kind : std::uint8_t { Draw, BeginGroup, EndGroup, BeginClip, EndClip };
    Kind kind = Kind::Draw;
    engine::BlendMode blend = engine::BlendMode::Normal;
    int texture = -1;  // TextureStore index (Draw only)
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    bool blended = true;   // Draw: false for opaque quads, whose blending changes nothing
    engine::Rect clip;     // BeginClip: the box in design points
    bool nearest = false;  // Draw: texels map one to a pixel, so nearest sampling is exact
    bool oneTint = false;  // Draw, EndGroup: every quad of the run has `tint`
    engine::Color4B tint;
};

// Turns a draw list into the vertices and commands of one frame, without
// touching GL: consecutive quads of one texture and blend mode become one
// command; groups are clipped to the canvas, and a group that can show nothing
// (no opacity, an empty clip) is dropped with everything inside it. One at no
// opacity is a cross-fade's incoming scene in its first frame, shown from the
// next one: the renderer makes its surface in this frame, and where every
// picture of its quads on the canvas is decoded ahead, they are placed in it
// too. Quads that fall wholly outside the canvas (or their group's clip) are
// left out.
//
// With shortcuts on (the default) things that cannot change a pixel are done
// the cheap way: a quad at no opacity is left out; a run of quads that share
// one tint is drawn with it as a uniform (no colour a vertex); a large quad (a
// background) is drawn without blending when opaque, and with nearest
// sampling when it shows its texels one to a pixel; a fully opaque group
// whose leading quads cover its clip opaquely (the incoming scene of a wipe)
// is drawn through a scissor box rather than a surface, and when it is the
// frame's first group, the quads before it are drawn only where it leaves the
// canvas uncovered; a quad that covers the whole canvas opaquely (a stage's
// background laid over the one before) hides every quad planned before it,
// which are then left out. Off, everything takes the plain path (tests compare
// the two).
class FramePlan {
  public:
    void build(const engine::DrawList& list, engine::Size design, TextureStore& textures);
    void setShortcuts(bool on) { shortcuts_ = on; }
    // Runs of one tint a frame may add beyond the first of each batch (see
    // tintChanged). A scene's frame keeps to kSceneTintRuns, which keeps every
    // screen within eight draws; the platform's overlays (the banner strip,
    // the simulated ad, the debug figures: a dozen colours at most, each a
    // run) are drawn after the scene and counted apart, and may have more.
    static constexpr std::size_t kSceneTintRuns = 3;
    static constexpr std::size_t kOverlayTintRuns = 12;
    void setMaxExtraTintRuns(std::size_t most) { maxExtraTintRuns_ = most; }
    // Framebuffer pixels per design point.
    void setPixelScale(float sx, float sy) {
        pixelScaleX_ = sx;
        pixelScaleY_ = sy;
    }

    std::span<const Vertex> vertices() const { return {vertices_.data(), used_}; }
    // The tint of each vertex, for the commands drawn without one tint of
    // their own; empty when there are none (then no tints were written).
    std::span<const Tint> tints() const {
        return {tints_.data(), tintsUsed_ ? used_ : std::size_t{0}};
    }
    const std::vector<Command>& commands() const { return commands_; }
    // How many group surfaces (by depth) a fade this frame hid will need
    // once it shows (a cross-fade's first frame, its incoming scene at no
    // opacity yet): the renderer makes them this frame, which draws little.
    std::size_t surfacesAhead() const { return surfacesAhead_; }

  private:
    struct OpenGroup {
        engine::Rect rect;  // on the canvas
        float opacity;
        engine::Rect cull;  // what can show of it: its rectangle within its parents'
        bool scissored;     // drawn into its parent through a scissor box
    };

    std::uint32_t quadCount() const { return static_cast<std::uint32_t>(used_ / 4); }
    // Room for the next quad's four vertices (build() sized the storage).
    Vertex* nextQuad() {
        Vertex* out = vertices_.data() + used_;
        used_ += 4;
        return out;
    }
    // The few pictures a frame interleaves most (sprites of one sheet or
    // page in turn) are looked up once a frame, each in its slot of a
    // small cache keyed by the picture's address.
    struct Looked {
        const engine::Texture* texture = nullptr;
        bool valid = false;
        TextureStore::Entry entry;
    };
    static constexpr std::size_t kLookedSlots = 8;
    Looked& slotOf(const engine::Texture* texture) {
        const auto p = reinterpret_cast<std::uintptr_t>(texture);
        return looked_[((p >> 4) ^ (p >> 9)) % kLookedSlots];
    }
    const TextureStore::Entry& entryOf(const engine::Texture* texture, TextureStore& textures) {
        if (last_ && last_->texture == texture) return last_->entry;  // a run of one picture
        Looked& slot = slotOf(texture);
        last_ = &slot;
        if (slot.valid && slot.texture == texture) return slot.entry;
        return lookUp(slot, texture, textures);
    }
    const TextureStore::Entry& lookUp(Looked& slot, const engine::Texture* texture,
                                      TextureStore& textures);
    void addQuads(const engine::Quad* quads, std::uint32_t count, TextureStore& textures);
    void noteHidden(const engine::Quad* quads, std::uint32_t count, TextureStore& textures);
    void placeHidden(TextureStore& textures);
    Command* tintChanged(std::uint32_t at, engine::Color4B tint);
    engine::Color4B addCompositeQuad(const OpenGroup& g, engine::Size design);
    void closeGroup(engine::Size design);
    static std::optional<engine::Rect> uncovered(const engine::Rect& r, engine::Size design);
    std::optional<engine::Rect> hiddenUnderFirstGroup(const engine::DrawList& list,
                                                      engine::Size design,
                                                      TextureStore& textures) const;
    bool coversOpaquely(const engine::DrawList& list, std::size_t opIndex, const engine::Rect& r,
                        TextureStore& textures) const;

    // Kept at the size of the largest frame so far (never shrunk, never
    // cleared): this frame's vertices are the first used_.
    std::vector<Vertex> vertices_;
    std::vector<Tint> tints_;  // beside vertices_, written only where a command reads them
    bool tintsUsed_ = false;
    std::size_t used_ = 0;
    Looked looked_[kLookedSlots];
    Looked* last_ = nullptr;  // the slot of the picture looked up last
    std::vector<Command> commands_;
    // The first command of the open batch (quads of one texture and state,
    // split into runs where their tint changes).
    std::size_t batchStart_ = 0;
    // Runs of one tint this frame beyond the first of their batch; the cap
    // keeps a screen within a few draws of its batches (eight at most on
    // every screen, transitions included).
    std::size_t extraTintRuns_ = 0;
    std::size_t maxExtraTintRuns_ = kSceneTintRuns;
    std::vector<OpenGroup> groupStack_;
    std::size_t surfacesAhead_ = 0;
    // The pictures of the hidden fade being skipped, and whether all are ready
    // to place; placeHidden, called where the skip ends, empties them again.
    std::vector<const engine::Texture*> hidden_;
    bool hiddenReady_ = true;
    engine::Rect cull_;
    engine::Rect canvas_;
    // Nothing but runs of quads planned so far, straight onto the canvas: a
    // quad that covers the canvas opaquely then hides all of them.
    bool coverable_ = true;
    float largeArea_ = 0;  // quads at least this big are worth drawing unblended
    bool shortcuts_ = true;
    float pixelScaleX_ = 1, pixelScaleY_ = 1;
};

}  // namespace gles
