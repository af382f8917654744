#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "platform/gles/Atlas.h"

namespace engine {
class LogSink;
class Texture;
}  // namespace engine

namespace gles {

// Where the renderer's pictures live on the GPU. Each picture is decoded
// once, premultiplied and packed into an atlas page (with a border of
// repeated edge pixels) or, when it is too large for a page, given a texture
// of its own. A page is made on the GPU without pixels of its own, covering
// only the box round its pictures (its sides in steps of 32 pixels, growing
// as more are placed); only the rectangles of the pictures placed on it are
// sent, each once. Every picture keeps its premultiplied CPU copy (its
// rectangle, not the whole page), so after a context loss, a repack or a page
// that grew, all of them are sent again without asking the engine for pixels;
// a picture's own decoded pixels are let go once copied. A released picture's
// copy goes at once; a page that lost a quarter of its
// pictures' area is packed again (and made only as large as what is left
// needs), and a page with nothing left goes.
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
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // A context is current: new pages follow its texture size limit (pages
    // already filled keep their size).
    void setMaxTextureSize(int maxTextureSize);

    // The entry of a picture (nullptr: the solid white square that untextured
    // quads sample), placing the picture the first time it is asked for.
    const Entry& resolve(const engine::Texture* texture);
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
    // While set, resolve() places no new picture: it adds the picture to
    // `pictures` and gives an entry that draws nothing, so a frame planned
    // meanwhile names the pictures it would place (null: placing again).
    void collectNewPictures(std::vector<const engine::Texture*>* pictures) {
        collecting_ = pictures;
    }

    // Sends what changed since the last call to the GPU: a texture the first
    // time (or after a context loss) with every picture on it, afterwards only
    // the rectangles of the pictures placed since.
    void uploadPending();
    // Whether a page grew since the last call: the UVs of entries resolved
    // before that are out of date, so a frame planned meanwhile is planned again.
    bool takeLayoutChanged();
    GLuint glTexture(int index) const { return textures_[static_cast<std::size_t>(index)].id; }

    // The picture is going away: its copy goes now, and its page (or its own
    // texture) once nothing on it is left. A texture it never placed is ignored.
    void release(const engine::Texture& texture);
    // Packs the pages that released much of their space again, from their
    // CPU copies (before a frame is planned: the pictures on them move).
    void repackReleased();

    // The context is gone: every texture is sent again on the next upload.
    void forgetGlObjects();
    // Deletes the GL textures (the context is current and stays).
    void deleteGlObjects();

    std::size_t atlasPageCount() const;
    std::size_t ownTextureCount() const;
    std::uint64_t bytes() const;

  private:
    // A rectangle of a texture: premultiplied RGBA8, top row first.
    struct Piece {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<std::uint8_t> pixels;  // empty: released
        int entry = -1;                    // the entry of the picture it holds
    };
    struct GpuTexture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::vector<Piece> pieces;              // an own texture: one piece, the whole of it
        std::unique_ptr<SkylinePacker> packer;  // atlas pages only
        std::size_t sent = 0;                   // pieces already on the GPU
        int madeWidth = 0;                      // the size the GL texture was made at
        int madeHeight = 0;
        int live = 0;                    // pictures on it not released
        std::uint64_t releasedArea = 0;  // of pictures released since it was packed
    };
    static constexpr int kPageStep = 32;

    Entry place(const engine::Image& image, const std::string& name);
    Entry placeOnPage(const engine::Image& image);
    Entry makeEntry(const engine::Texture& texture);
    int newPage();
    void growPage(int page);
    void repack(int page);
    void pointEntryAt(int page, std::size_t piece);
    static void upload(GpuTexture& t);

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
    std::vector<const engine::Texture*>* collecting_ = nullptr;
};

// Linear or nearest sampling, clamped at the edges, for the bound texture.
void setSampling(GLint filter);

}  // namespace gles
