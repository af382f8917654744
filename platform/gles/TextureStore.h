#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "platform/gles/Atlas.h"

namespace engine {
class LogSink;
class Texture;
}  // namespace engine

namespace gles {

// The bytes of a width x height RGBA8 rectangle (a picture, a page, a surface).
inline std::uint64_t rgbaBytes(int width, int height) {
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
}

// Where the renderer's pictures live on the GPU. Each picture is decoded
// once, premultiplied and packed into an atlas page (with a border of
// repeated edge pixels) or, when it is too large for a page, given a texture
// of its own. A page is made on the GPU without pixels of its own, covering
// only the box round its pictures (its sides in steps of 32 pixels, growing
// as more are placed); only the rectangles of the pictures placed on it are
// sent, each once. A picture's premultiplied copy (its rectangle, not the
// whole page) goes once it is on the GPU; only pictures that cannot be
// decoded again (made from pixels in memory, and the white square) keep it.
// A page that grows or is packed again is made anew on the GPU and its
// pictures copied over from the old texture there (through a framebuffer);
// pictures move from one page to another the same way. A large picture a
// frame draws starts a page rather than make a large page on the GPU anew
// (the screen coming in gathers there, see placeOnPage and
// gatherFirstDrawn), and after a release pages that fit on one are merged.
// After a context loss each picture is decoded again from its file when it
// is next drawn. A released picture's rectangle is given up at once; a page
// that lost a quarter of its pictures' area is packed again (and made only
// as large as what is left needs), and a page with nothing left goes.
class TextureStore {
  public:
    // Where one picture lives: a texture and the mapping of the picture's own
    // UVs into it (uv' = origin + uv * scale).
    struct Entry {
        int texture = -1;  // index into the textures; -1: nothing to draw
        float u0 = 0, v0 = 0, su = 1, sv = 1;
        bool opaque = false;  // every pixel of the picture has full alpha
        // Rows of full alpha from the picture's top and from its bottom edge.
        int opaqueTopRows = 0, opaqueBottomRows = 0;
        int piece = -1;  // its rectangle among the texture's pieces
    };

    TextureStore(engine::LogSink* log, int pageSize, int border);

    // A page's side for pictures reaching `extent` pixels: in steps of
    // kPageStep, at most the page size, and not a power of two (see the
    // .cpp file) where the page size leaves room for that.
    int pageSide(int extent) const;
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // A context is current: new pages follow its texture size limit (pages
    // already filled keep their size).
    void setMaxTextureSize(int maxTextureSize);

    // The entry of a picture (nullptr: the solid white square that untextured
    // quads sample), placing the picture the first time it is asked for.
    const Entry& resolve(const engine::Texture* texture);
    // resolve() for a prefetched picture, placed ahead of its first draw: it
    // may grow a page that is on the GPU by more than a frame's own pictures
    // may (kGrowOnGpuBytes), as sendCost() counts it.
    const Entry& resolveAhead(const engine::Texture& texture);
    // A frame's draws start (not an overlay's): what resolve() gives from now
    // on is drawn in this frame.
    void beginFrame();
    // Where the frame's first large picture started a page of its own rather
    // than grow one on the GPU (see placeOnPage), the pictures on that other
    // page that this frame draws for the first time (placed there ahead of
    // their first draw) move to the new page too, so that the screen coming
    // draws from one page (they are copied there on the GPU at the upload).
    // Once the frame is planned, before packPagesMadeAnew().
    void gatherFirstDrawn();
    // Whether the picture has been placed here (resolve() will not decode it).
    bool holds(const engine::Texture& texture) const;
    // Bytes that placing the picture now would send to the GPU: its own
    // rectangle, or the whole page when the page must grow for it (a grown
    // page is sent again whole).
    struct SendCost {
        std::uint64_t bytes = 0;
        bool growsPage = false;
    };
    SendCost sendCost(const engine::Texture& texture) const;
    // Pages that the next upload makes anew anyway (new, grown or packed
    // again) are made large enough for the pictures still to come, in the
    // order given (the order they will be placed in), while that makes them
    // larger by at most `maxBytes` in all: placing those later sends only
    // their rectangles, where a page made anew for each would cost its whole
    // size each time. A picture that would grow a page not made anew now, or
    // go past `maxBytes`, is given no room (nor is one that needs a texture
    // or a page of its own). The pictures are not placed: room is only left
    // for them.
    void makeRoomFor(const std::vector<const engine::Texture*>& coming, std::uint64_t maxBytes);
    // Pages that the next upload makes anew anyway are packed again, tallest
    // picture first, where that makes them smaller: pictures placed one by one
    // in the order a frame first draws them (a background, then what stands
    // on it) leave gaps a page made anew need not keep, as its pictures are
    // sent or copied to it whole either way. Before makeRoomFor(), which then
    // leaves room on the page as packed.
    void packPagesMadeAnew();
    // While set, resolve() places no new picture: it adds the picture to
    // `pictures` and gives an entry that draws nothing, so a frame planned
    // meanwhile names the pictures it would place (null: placing again).
    void collectNewPictures(std::vector<const engine::Texture*>* pictures) {
        collecting_ = pictures;
    }

    // A batch of new pictures made ready to place on other threads: first
    // stagePictures() on this thread (it makes the room for their pixels),
    // then preparePicture(i) for each, on any thread (each touches only its
    // own picture: decoded straight into that room, premultiplied, given its
    // border); resolve() then places what was prepared, and unstage() lets go
    // of a prepared picture that is not to be placed after all. The pixels are
    // the same on any thread, and without the batch (resolve() then prepares
    // each picture itself). Staged pictures stay until placed, unstaged or
    // released, so a batch may be prepared while later frames are drawn; a
    // new batch is staged only once the tasks of the one before are done.
    void stagePictures(const std::vector<const engine::Texture*>& pictures);
    void preparePicture(std::size_t index);
    // Whether the picture is staged (prepared, or being prepared).
    bool isStaged(const engine::Texture& texture) const;
    void unstage(const engine::Texture& texture);

    // Sends what changed since the last call to the GPU: a texture the first
    // time (or after a context loss) with every picture on it, afterwards only
    // the rectangles of the pictures placed since. A page that grew or was
    // packed again is made anew and the pictures already on the GPU copied
    // into it there. Leaves the framebuffer binding as it found it.
    void uploadPending();
    // Whether a page grew since the last call: the UVs of entries resolved
    // before that are out of date, so a frame planned meanwhile is planned again.
    bool takeLayoutChanged();
    GLuint glTexture(int index) const { return textures_[static_cast<std::size_t>(index)].id; }

    // The picture is going away: its copy goes now, and its page (or its own
    // texture) once nothing on it is left. A texture it never placed is ignored.
    void release(const engine::Texture& texture);
    // Packs the pages that released much of their space again (before a frame
    // is planned: the pictures on them move; they are copied on the GPU at the
    // next upload).
    void repackReleased();

    // The context is gone: every texture is made again on the next upload,
    // each picture decoded again when next drawn (or sent from the copy it
    // keeps).
    void forgetGlObjects();
    // Deletes the GL textures (the context is current and stays).
    void deleteGlObjects();

    std::size_t atlasPageCount() const;
    std::size_t ownTextureCount() const;
    std::uint64_t bytes() const;
    // Bytes of the premultiplied CPU copies held now (sent or not).
    std::uint64_t cpuCopyBytes() const;
    // Bytes of the prepared pictures not placed yet (being prepared, or
    // waiting for their place or their first draw).
    std::uint64_t stagedBytes() const;

  private:
    // A rectangle of a texture: premultiplied RGBA8, top row first.
    struct Piece {
        int x = 0, y = 0, width = 0, height = 0;
        // The premultiplied copy: until it is sent, or for good when `keep`.
        engine::PixelBuffer pixels;
        int entry = -1;         // the entry of the picture it holds; -1: released
        bool keep = false;      // the picture cannot be decoded again: its copy stays
        bool onGpu = false;     // in the GL texture gpuTexture, at (gpuX, gpuY)
        GLuint gpuTexture = 0;  // its page's own, or another page's it moves from
        int gpuX = 0, gpuY = 0;
        std::uint32_t firstDrawn = 0;  // the frame that first drew it; 0: none yet
        // Neither on the GPU nor in memory (after a context loss): decoded
        // again when next drawn.
        bool lost() const { return entry >= 0 && !onGpu && pixels.empty(); }
    };
    // A picture made ready to place: its pixels as its piece holds them
    // (with its border when it goes on a page) and how opaque it is.
    struct Prepared {
        const engine::Texture* texture = nullptr;
        int width = 0, height = 0;  // the picture's own size
        int border = 0;             // 0: a texture of its own
        bool fits = false;          // false: larger than this GPU allows
        bool decoded = false;
        Entry opacity;  // its opaque, opaqueTopRows and opaqueBottomRows
        engine::PixelBuffer pixels;
    };
    struct GpuTexture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::vector<Piece> pieces;              // an own texture: one piece, the whole of it
        std::unique_ptr<SkylinePacker> packer;  // atlas pages only
        bool pending = true;                    // something to make, copy or send
        int madeWidth = 0;                      // the size the GL texture was made at
        int madeHeight = 0;
        int live = 0;                    // pictures on it not released
        std::uint64_t releasedArea = 0;  // of pictures released since it was packed
    };
    static constexpr int kPageStep = 32;
    // A page on the GPU grows for a picture a frame draws while the grown page
    // is at most this much larger than a page of the picture's own.
    static constexpr std::uint64_t kGrowOnGpuBytes = 4u << 20;
    // ... when the picture is at least this large (a screen's background).
    static constexpr std::uint64_t kOwnPageMinBytes = 1u << 20;
    // The largest page for a page size of `size`.
    static int usablePageSize(int size);
    struct Sides {
        int width = 0, height = 0;
    };
    // The sides of a page at least width x height that holds what `packer`
    // placed.
    Sides sidesFor(const SkylinePacker& packer, int width = 0, int height = 0) const {
        return {std::max(width, pageSide(packer.extentWidth())),
                std::max(height, pageSide(packer.extentHeight()))};
    }
    static std::uint64_t bytesOf(Sides s) { return rgbaBytes(s.width, s.height); }
    // Room made ahead keeps a page at least this full (its pictures' area,
    // borders included, over the page's), so that with the borders a page
    // holds at most about 1.25 times its pictures' bytes.
    static constexpr double kRoomAheadFill = 5.0 / 6.0;

    // Sizes the picture's piece (on this thread: its memory comes from this
    // thread's heap, so no other thread's keeps it once freed).
    Prepared makeRoom(const engine::Texture* texture, int width, int height) const;
    // Fills the room from `decode` (straight-alpha rows at a stride); any thread.
    static void fill(Prepared& p, const std::function<bool(std::uint8_t*, std::size_t)>& decode);
    // The picture made ready to place: the one the frame's batch prepared
    // (taken from the staged ones), or prepared now on this thread.
    Prepared takePrepared(const engine::Texture& texture);
    Entry place(Prepared& picture, const std::string& name);
    Entry placeOnPage(Prepared& picture);
    Entry makeEntry(const engine::Texture& texture);
    int newPage();
    void growPage(int page);
    // Whether the next upload makes the texture anew (new, grown or packed again).
    static bool madeAnewAtUpload(const GpuTexture& t);
    // Where each live piece goes (indexed as the pieces are) on a new packer.
    struct Layout {
        std::unique_ptr<SkylinePacker> packer;
        std::vector<PackedRect> at;
    };
    // Where each of the pieces goes (as they are indexed), tallest first, on a
    // new packer or on a copy of `onto`; nullopt when they do not all fit.
    std::optional<Layout> layTallestFirst(const std::vector<Piece*>& pieces,
                                          const SkylinePacker* onto = nullptr) const;
    static std::vector<Piece*> livePieces(GpuTexture& t);
    // The page holds these pieces from now on, where the layout puts them,
    // made anew at the next upload at the size they need.
    void setPieces(int page, std::vector<Piece> pieces, Layout layout);
    // Packs the page's live pictures again, tallest first (only when that makes
    // the page smaller, if `onlyIfSmaller`); true when it did.
    bool repack(int page, bool onlyIfSmaller);
    void pointEntryAt(int page, std::size_t piece);
    // The pieces (of other pages) go onto the page where the layout, made on
    // a copy of its packer, puts them; their old places are left free.
    void moveOnto(int page, const std::vector<Piece*>& pieces, Layout layout);
    // The texture is gone from the store; its GL texture after the next upload.
    void dropPage(GpuTexture& t);
    // Moves the live pictures of the page `from` onto the page `to` when the
    // page that makes is no larger than the two are now; true when it did.
    bool merge(int from, int to);
    void mergePages();
    void upload(GpuTexture& t);
    void copyOnGpu(GpuTexture& to);
    void sent(Piece& p, GLuint texture);
    void restore(int texture, Piece& p, const engine::Texture& picture);

    engine::LogSink* log_;
    std::uint32_t id_;  // tells this store's slots in a picture from another renderer's
    int border_;
    int requestedPageSize_;
    int pageSize_;
    int maxTextureSize_ = 2048;
    std::vector<Entry> entries_;
    std::vector<GpuTexture> textures_;  // width 0: a free slot
    std::vector<GLuint> doomed_;        // GL textures to delete at the next upload
    std::vector<std::size_t> freeEntries_;
    std::vector<int> toRepack_;
    int whiteEntry_ = -1;
    bool layoutChanged_ = false;
    bool releasedSinceMerge_ = false;  // pictures went since the pages were last merged
    bool placingAhead_ = false;        // resolve() is placing a prefetched picture
    std::uint32_t frame_ = 1;
    // This frame's large picture skipped the page gatherFrom_ for the page
    // gatherTo_ (-1: none did).
    int gatherFrom_ = -1, gatherTo_ = -1;
    std::size_t lost_ = 0;     // pieces to decode again when next drawn
    bool keepCopies_ = false;  // pages cannot be copied on this GPU: every copy stays
    std::vector<const engine::Texture*>* collecting_ = nullptr;
    // Prepared pictures waiting to be placed; each at an address of its own,
    // which the batch's tasks (batch_, by index) use while others are placed.
    std::vector<std::unique_ptr<Prepared>> staged_;
    std::vector<Prepared*> batch_;
    std::vector<std::unique_ptr<Prepared>>::iterator findStaged(const engine::Texture& texture);
};

// Linear or nearest sampling, clamped at the edges, for the bound texture.
void setSampling(GLint filter);

}  // namespace gles
