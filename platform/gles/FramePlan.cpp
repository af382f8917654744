#include "platform/gles/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/render/Texture.h"
#include "platform/gles/TextureStore.h"

namespace gles {

namespace {

// Four floats worked on at once where the compiler can (GCC and Clang).
typedef float Row4 __attribute__((vector_size(16)));
static_assert(sizeof(Row4) == sizeof(engine::QuadVertex) && sizeof(Row4) == sizeof(Vertex));

struct Bounds {
    float x0, y0, x1, y1;
};

inline Row4 rowOf(const engine::QuadVertex& v) {
    Row4 row;
    std::memcpy(&row, &v, sizeof row);
    return row;
}

inline Row4 min4(Row4 a, Row4 b) {
    return a < b ? a : b;
}

inline Row4 max4(Row4 a, Row4 b) {
    return a > b ? a : b;
}

// The corners' least and greatest x and y, all four corners at once.
inline Bounds boundsOf(const engine::Quad& q) {
    const Row4 r0 = rowOf(q.v[0]), r1 = rowOf(q.v[1]), r2 = rowOf(q.v[2]), r3 = rowOf(q.v[3]);
    const Row4 lo = min4(min4(r0, r1), min4(r2, r3));
    const Row4 hi = max4(max4(r0, r1), max4(r2, r3));
    return {lo[0], lo[1], hi[0], hi[1]};
}

// No pixel centre of the rectangle [x0, x1] x [y0, y1] can be inside the box.
inline bool outside(const Bounds& b, float x0, float x1, float y0, float y1) {
    return b.x1 <= x0 || b.x0 >= x1 || b.y1 <= y0 || b.y0 >= y1;
}

bool empty(const engine::Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

// Vertices bottom-left, bottom-right, top-left, top-right on an upright rectangle.
bool upright(const engine::Quad& q) {
    return q.v[0].x == q.v[2].x && q.v[1].x == q.v[3].x && q.v[0].y == q.v[1].y &&
           q.v[2].y == q.v[3].y;
}

// Every pixel the quad covers comes out as the picture's own colour, whatever was under it.
bool opaque(const engine::Quad& q, const TextureStore::Entry& e) {
    return e.opaque && q.color.a == 255 && q.blend == engine::BlendMode::Normal;
}

bool near(float a, float b) {
    return std::abs(a - b) < 1.0f / 256;
}

bool whole(float v) {
    return near(v, std::round(v));
}

// An upright, unflipped quad whose corners fall on pixel corners and which
// shows its picture's texels one to a pixel: every pixel centre samples a
// texel centre, where nearest and linear sampling give the same colour.
bool texelForPixel(const engine::Quad& q, float sx, float sy) {
    if (!q.texture || !upright(q) || q.v[2].u != q.v[0].u || q.v[3].u != q.v[1].u ||
        q.v[1].v != q.v[0].v || q.v[3].v != q.v[2].v)
        return false;
    const float w = static_cast<float>(q.texture->width());
    const float h = static_cast<float>(q.texture->height());
    const float x0 = q.v[0].x * sx, x1 = q.v[1].x * sx, y0 = q.v[0].y * sy, y1 = q.v[2].y * sy;
    const float u0 = q.v[0].u * w, u1 = q.v[1].u * w, vTop = q.v[2].v * h, vBottom = q.v[0].v * h;
    return whole(x0) && whole(y0) && whole(u0) && whole(vTop) && x1 > x0 && y1 > y0 &&
           near(u1 - u0, x1 - x0) && near(vBottom - vTop, y1 - y0);
}

// A step that draws no run of its own (a group's or a clip's start or end).
Command marker(Command::Kind kind, const engine::Rect& clip = {}) {
    Command c;
    c.kind = kind;
    c.clip = clip;
    return c;
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// A copy, not a reference: looking up a new picture may move the store's entries.
const TextureStore::Entry& FramePlan::lookUp(Looked& slot, const engine::Texture* texture,
                                             TextureStore& textures) {
    slot = {texture, true, textures.resolve(texture)};
    return slot.entry;
}

// A batch of one-tint runs meets a quad of another tint: a few tints (the
// colours of a screen's labels) each get a run of their own, drawn with the
// tint as a uniform. The runs a frame adds so are few (maxExtraTintRuns_ for
// the whole frame): past that (a spray of particles, each of its own fade, or
// a room's pieces fading one by one) the batch becomes one run whose vertices
// carry their tints, and the runs it had go back to the frame, so a frame
// draws at most a few more times than its batches.
Command* FramePlan::tintChanged(std::uint32_t at, engine::Color4B tint) {
    Command& batch = commands_[batchStart_];
    const bool split = extraTintRuns_ < maxExtraTintRuns_;
    // A batch too long for one draw is not joined: the quad starts a new one.
    if (split || at - batch.firstQuad >= kMaxQuadsPerDraw) {
        if (split) {
            ++extraTintRuns_;
        } else {
            batchStart_ = commands_.size();
        }
        Command next = commands_.back();
        next.firstQuad = at;
        next.quadCount = 0;
        next.tint = tint;
        return &commands_.emplace_back(next);
    }
    for (std::size_t i = batchStart_; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        std::fill_n(tints_.begin() + static_cast<std::ptrdiff_t>(std::size_t{c.firstQuad} * 4),
                    std::size_t{c.quadCount} * 4, tintOf(c.tint));
    }
    batch.quadCount = at - batch.firstQuad;
    batch.oneTint = false;
    extraTintRuns_ -= commands_.size() - batchStart_ - 1;
    commands_.resize(batchStart_ + 1);
    tintsUsed_ = true;
    return &batch;
}

// One loop over a run of the list (rather than a call a quad), with what
// every quad reads in locals, so it stays in registers from one quad to the
// next (the vertex stores could otherwise alias the members).
void FramePlan::addQuads(const engine::Quad* quads, std::uint32_t count, TextureStore& textures) {
    if (empty(cull_)) return;  // nothing of the run can show
    const float cx0 = cull_.minX(), cx1 = cull_.maxX(), cy0 = cull_.minY(), cy1 = cull_.maxY();
    const bool shortcuts = shortcuts_;
    const float largeArea = largeArea_;
    Vertex* const base = vertices_.data();
    Tint* const tints = tints_.data();
    Vertex* out = base + used_;
    Command* run = commands_.empty() || commands_.back().kind != Command::Kind::Draw
                       ? nullptr
                       : &commands_.back();
    for (const engine::Quad* q = quads; q != quads + count; ++q) {
        const Bounds b = boundsOf(*q);
        // No pixel centre of the cull rectangle can be inside the quad; at no
        // opacity the premultiplied quad adds nothing in either blend mode.
        if (outside(b, cx0, cx1, cy0, cy1) || (shortcuts && q->color.a == 0)) continue;
        const TextureStore::Entry& e = entryOf(q->texture, textures);
        if (e.texture < 0) continue;
        // Large quads (backgrounds) are worth drawing the cheap way: without
        // blending where opaque, with nearest sampling where texels map one to
        // a pixel. Each gives the same pixels.
        const bool large = shortcuts && (b.x1 - b.x0) * (b.y1 - b.y0) >= largeArea;
        const bool blended = !large || !opaque(*q, e);
        if (!blended && coverable_ && b.x0 <= cx0 && b.y0 <= cy0 && b.x1 >= cx1 && b.y1 >= cy1 &&
            upright(*q)) {
            // Every pixel of the canvas takes this quad's colour whatever was
            // under it: what was planned before it (straight onto the canvas,
            // no group or clip among it) is dropped.
            commands_.clear();
            out = base;
            run = nullptr;
            batchStart_ = 0;
            extraTintRuns_ = 0;
            tintsUsed_ = false;
        }
        const bool nearest = large && texelForPixel(*q, pixelScaleX_, pixelScaleY_);
        const auto tint = tintOf(q->color);
        if (!run || run->texture != e.texture || run->blend != q->blend ||
            run->blended != blended || run->nearest != nearest ||
            run->quadCount >= kMaxQuadsPerDraw) {
            const auto first = static_cast<std::uint32_t>((out - base) / 4);
            batchStart_ = commands_.size();
            run = &commands_.emplace_back(Command{Command::Kind::Draw,
                                                  q->blend,
                                                  e.texture,
                                                  first,
                                                  0,
                                                  blended,
                                                  {},
                                                  nearest,
                                                  shortcuts,
                                                  q->color});
            tintsUsed_ |= !shortcuts;
        } else if (run->oneTint && tintOf(run->tint) != tint) {
            run = tintChanged(static_cast<std::uint32_t>((out - base) / 4), q->color);
        }
        ++run->quadCount;
        // The picture's coordinates into the texture's.
        const float u0 = e.u0, v0 = e.v0, su = e.su, sv = e.sv;
        // Each corner as one row of four, times (1, 1, su, sv) plus (0, 0, u0,
        // v0): the same values (x * 1 + 0 is x), four at a time.
        const Row4 scale = {1, 1, su, sv}, offset = {0, 0, u0, v0};
        for (int i = 0; i < 4; ++i) {
            const Row4 row = rowOf(q->v[i]) * scale + offset;
            std::memcpy(&out[i], &row, sizeof row);
        }
        if (!run->oneTint) {
            Tint* t = tints + (out - base);
            t[0] = t[1] = t[2] = t[3] = tint;
        }
        out += 4;
    }
    used_ = static_cast<std::size_t>(out - base);
}

// The pictures of a hidden fade's quads that lie on the canvas, noted while
// the fade is skipped, and whether each is on a page or decoded and waiting
// (the next screen's, prefetched while the one before showed).
void FramePlan::noteHidden(const engine::Quad* quads, std::uint32_t count, TextureStore& textures) {
    for (const engine::Quad* q = quads; q != quads + count; ++q) {
        if (!q->texture || !q->texture->valid()) continue;
        if (outside(boundsOf(*q), canvas_.minX(), canvas_.maxX(), canvas_.minY(), canvas_.maxY()))
            continue;
        hiddenReady_ =
            hiddenReady_ && (textures.holds(*q->texture) || textures.isStaged(*q->texture));
        hidden_.push_back(q->texture);
    }
}

// Where every picture of the hidden fade is ready, they are placed now, in
// its draw order, so that they are sent in this frame, which draws little,
// rather than in the next one, where the fade shows. Where one is not, none
// is: this frame would wait for its decode, and placing only some would
// split the screen's pictures between pages (the rest going where the next
// frame finds room), so that its draws take them in turn. Nothing is drawn.
void FramePlan::placeHidden(TextureStore& textures) {
    if (hiddenReady_)
        for (const engine::Texture* t : hidden_) entryOf(t, textures);
    hidden_.clear();
    hiddenReady_ = true;
}

// The composite quad of a group: its rectangle, sampling the group's surface
// pixel for pixel (surface rows run bottom-up, like the canvas).
engine::Color4B FramePlan::addCompositeQuad(const OpenGroup& g, engine::Size design) {
    const float x0 = g.rect.minX(), x1 = g.rect.maxX();
    const float y0 = g.rect.minY(), y1 = g.rect.maxY();
    const auto alpha = static_cast<std::uint8_t>(std::clamp(g.opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    auto vertex = [&](float x, float y) {
        return Vertex{x, y, x / design.width, y / design.height};
    };
    const std::size_t at = used_;
    Vertex* out = nextQuad();
    out[0] = vertex(x0, y0);
    out[1] = vertex(x1, y0);
    out[2] = vertex(x0, y1);
    out[3] = vertex(x1, y1);
    const engine::Color4B tint{255, 255, 255, alpha};
    std::fill_n(tints_.begin() + static_cast<std::ptrdiff_t>(at), 4, tintOf(tint));
    // The one quad has one tint: sent as a uniform but on the plain path.
    tintsUsed_ |= !shortcuts_;
    return tint;
}

void FramePlan::closeGroup(engine::Size design) {
    const OpenGroup g = groupStack_.back();
    groupStack_.pop_back();
    cull_ = groupStack_.empty() ? engine::Rect{0, 0, design.width, design.height}
                                : groupStack_.back().cull;
    if (g.scissored) {
        commands_.push_back(marker(Command::Kind::EndClip,
                                   groupStack_.empty() ? engine::Rect{} : groupStack_.back().cull));
        return;
    }
    Command end = marker(Command::Kind::EndGroup);
    end.firstQuad = quadCount();
    end.quadCount = 1;
    end.tint = addCompositeQuad(g, design);
    end.oneTint = shortcuts_;
    commands_.push_back(end);
}

// Whether the group starting at ops[opIndex] begins with upright quads that
// together cover all of `r`, each opaque wherever it is the first of them to
// cover a pixel (a background, or a sky and a background whose lower rows are
// opaque). Then every pixel of `r` is first written opaquely, and drawing the
// group straight into its parent inside `r` gives the same pixels as drawing
// it into a cleared surface and compositing that.
bool FramePlan::coversOpaquely(const engine::DrawList& list, std::size_t opIndex,
                               const engine::Rect& r, TextureStore& textures) const {
    if (opIndex + 1 >= list.ops().size()) return false;
    const engine::DrawOp& next = list.ops()[opIndex + 1];
    if (next.type != engine::DrawOp::Type::Quads) return false;
    // Each quad spans r's width, so what is covered is a band of it: [lo, hi].
    float lo = 0, hi = 0;
    bool any = false;
    constexpr std::uint32_t kLeadingQuads = 4;
    for (std::uint32_t i = 0; i < std::min(next.count, kLeadingQuads); ++i) {
        const engine::Quad& q = list.quads()[next.first + i];
        if (!upright(q) || q.color.a != 255 || q.blend != engine::BlendMode::Normal) return false;
        const Bounds b = boundsOf(q);
        if (b.x0 > r.minX() || b.x1 < r.maxX()) return false;
        const TextureStore::Entry& e = textures.resolve(q.texture);
        if (e.texture < 0) return false;
        // The quad's opaque bands in design points, a texel in from where
        // linear sampling starts to reach rows that are not opaque.
        float opaqueBelow = b.y0, opaqueAbove = b.y1;  // opaque: [y0, below] and [above, y1]
        if (e.opaque) {
            opaqueBelow = b.y1;
        } else if (q.texture && q.v[0].v == 1 && q.v[1].v == 1 && q.v[2].v == 0 && q.v[3].v == 0 &&
                   q.texture->height() > 0) {
            const float texel = (b.y1 - b.y0) / static_cast<float>(q.texture->height());
            if (e.opaqueBottomRows > 0) opaqueBelow = b.y0 + (e.opaqueBottomRows - 1) * texel;
            if (e.opaqueTopRows > 0) opaqueAbove = b.y1 - (e.opaqueTopRows - 1) * texel;
        }
        // Whether [from, to] lies in the opaque bands.
        const auto opaqueOver = [&](float from, float to) {
            return to <= opaqueBelow || from >= opaqueAbove || opaqueBelow >= opaqueAbove;
        };
        // It is the first to cover all of itself, or what lies below lo and above hi.
        if (!any) {
            if (!opaqueOver(b.y0, b.y1)) return false;
        } else {
            if (b.y0 > hi || b.y1 < lo) return false;  // the bands would not join
            if (b.y0 < lo && !opaqueOver(b.y0, lo)) return false;
            if (b.y1 > hi && !opaqueOver(hi, b.y1)) return false;
        }
        const float newLo = any ? std::min(lo, b.y0) : b.y0;
        const float newHi = any ? std::max(hi, b.y1) : b.y1;
        lo = newLo;
        hi = newHi;
        any = true;
        if (lo <= r.minY() && hi >= r.maxY()) return true;
    }
    return false;
}

// The part of the canvas left uncovered by `r` when that is one rectangle (r
// spans the canvas's width or height from one of its edges); null otherwise.
// An empty result means r covers the whole canvas.
std::optional<engine::Rect> FramePlan::uncovered(const engine::Rect& r, engine::Size design) {
    const float w = design.width, h = design.height;
    const bool fullHeight = r.minY() <= 0 && r.maxY() >= h;
    const bool fullWidth = r.minX() <= 0 && r.maxX() >= w;
    if (fullHeight && r.minX() <= 0)
        return engine::Rect{r.maxX(), 0, std::max(0.0f, w - r.maxX()), h};
    if (fullHeight && r.maxX() >= w) return engine::Rect{0, 0, std::max(0.0f, r.minX()), h};
    if (fullWidth && r.minY() <= 0)
        return engine::Rect{0, r.maxY(), w, std::max(0.0f, h - r.maxY())};
    if (fullWidth && r.maxY() >= h) return engine::Rect{0, 0, w, std::max(0.0f, r.minY())};
    return std::nullopt;
}

// Where the list starts with plain quads and then opens a group that will be
// drawn through a scissor box (an opaque cover over its rectangle, as the
// incoming scene of a wipe), the quads before it can only show outside that
// box: when that is one rectangle, they are culled to it and drawn inside a
// scissor box of their own, which leaves out the fill hidden under the group.
// Returns that rectangle.
std::optional<engine::Rect> FramePlan::hiddenUnderFirstGroup(const engine::DrawList& list,
                                                             engine::Size design,
                                                             TextureStore& textures) const {
    if (!shortcuts_) return std::nullopt;
    const engine::Rect canvas{0, 0, design.width, design.height};
    for (std::size_t index = 0; index < list.ops().size(); ++index) {
        const engine::DrawOp& op = list.ops()[index];
        if (op.type == engine::DrawOp::Type::Quads) continue;
        if (op.type != engine::DrawOp::Type::BeginGroup || op.opacity < 1) return std::nullopt;
        const engine::Rect r = op.clipped ? intersection(canvas, op.clip) : canvas;
        if (empty(r) || !coversOpaquely(list, index, r, textures)) return std::nullopt;
        return uncovered(r, design);
    }
    return std::nullopt;
}

void FramePlan::build(const engine::DrawList& list, engine::Size design, TextureStore& textures) {
    commands_.clear();
    groupStack_.clear();
    used_ = 0;
    for (Looked& slot : looked_) slot.valid = false;
    last_ = nullptr;
    // At most every quad of the list and one composite quad a group.
    const std::size_t most = (list.quads().size() + list.ops().size()) * 4;
    if (vertices_.size() < most) {
        vertices_.resize(most);
        tints_.resize(most);
    }
    tintsUsed_ = false;
    extraTintRuns_ = 0;
    const engine::Rect canvas{0, 0, design.width, design.height};
    canvas_ = canvas;
    surfacesAhead_ = 0;
    cull_ = canvas;
    coverable_ = true;
    if (const std::optional<engine::Rect> shown = hiddenUnderFirstGroup(list, design, textures)) {
        cull_ = *shown;  // empty: the group covers the canvas, and every quad before it is culled
        if (!empty(*shown)) commands_.push_back(marker(Command::Kind::BeginClip, *shown));
        coverable_ = false;
    }
    largeArea_ = design.width * design.height * 0.25f;
    int skipping = 0;         // depth inside a group that shows nothing
    bool hiddenFade = false;  // that group fades in from no opacity
    for (std::size_t index = 0; index < list.ops().size(); ++index) {
        const engine::DrawOp& op = list.ops()[index];
        switch (op.type) {
            case engine::DrawOp::Type::Quads:
                if (skipping) {
                    if (hiddenFade) noteHidden(list.quads().data() + op.first, op.count, textures);
                    break;
                }
                addQuads(list.quads().data() + op.first, op.count, textures);
                break;
            case engine::DrawOp::Type::BeginGroup: {
                if (skipping) {
                    ++skipping;
                    break;
                }
                // The quads before the first group were culled to what it leaves uncovered.
                if (groupStack_.empty()) cull_ = canvas;
                const engine::Rect r = op.clipped ? intersection(canvas, op.clip) : canvas;
                if (op.opacity <= 0 || empty(r)) {
                    skipping = 1;
                    // Fading in, it will need a surface at its depth. (A wipe
                    // at no width places its pictures as it uncovers them.)
                    hiddenFade = op.opacity < 1;
                    if (hiddenFade) {
                        const auto depth = static_cast<std::size_t>(
                            std::count_if(groupStack_.begin(), groupStack_.end(),
                                          [](const OpenGroup& g) { return !g.scissored; }));
                        surfacesAhead_ = std::max(surfacesAhead_, depth + 1);
                    }
                    break;
                }
                coverable_ = false;
                const engine::Rect cull = intersection(cull_, r);
                const bool scissored =
                    shortcuts_ && op.opacity >= 1 && coversOpaquely(list, index, r, textures);
                groupStack_.push_back({r, op.opacity, cull, scissored});
                cull_ = cull;
                if (scissored)
                    commands_.push_back(marker(Command::Kind::BeginClip, cull));
                else
                    commands_.push_back(marker(Command::Kind::BeginGroup));
                break;
            }
            case engine::DrawOp::Type::EndGroup:
                if (skipping) {
                    if (--skipping == 0) placeHidden(textures);
                } else if (!groupStack_.empty())
                    closeGroup(design);
                break;
        }
    }
    if (skipping) placeHidden(textures);  // a hidden group left open
    while (!groupStack_.empty()) closeGroup(design);
}

}  // namespace gles
