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
// of its own. A page is made on the GPU without pixels of its own, only as
// tall as its pictures need (growing as more are placed); only the
// rectangles of the pictures placed on it are sent, each once. Every picture
// keeps its premultiplied CPU copy (its rectangle, not the whole page), so
// after a context loss all of them are sent again without asking the engine
// for pixels; a picture's own decoded pixels are let go once copied. Atlas
// space is not reused: the picture cache keeps every picture anyway.
class TextureStore {
  public:
    // Where one picture lives: a texture and the mapping of the picture's own
    // UVs into it (uv' = origin + uv * scale).
    struct Entry {
        int texture = -1;  // index into the textures; -1: nothing to draw
        float u0 = 0, v0 = 0, su = 1, sv = 1;
        bool opaque = false;  // every pixel of the picture has full alpha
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

    // Sends what changed since the last call to the GPU: a texture the first
    // time (or after a context loss) with every picture on it, afterwards only
    // the rectangles of the pictures placed since.
    void uploadPending();
    // Whether a page grew since the last call: the UVs of entries resolved
    // before that are out of date, so a frame planned meanwhile is planned again.
    bool takeLayoutChanged();
    GLuint glTexture(int index) const { return textures_[static_cast<std::size_t>(index)].id; }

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
        std::vector<std::uint8_t> pixels;
    };
    struct GpuTexture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::vector<Piece> pieces;              // an own texture: one piece, the whole of it
        std::unique_ptr<SkylinePacker> packer;  // atlas pages only
        std::size_t sent = 0;                   // pieces already on the GPU
        int madeHeight = 0;                     // the height the GL texture was made at
    };
    static constexpr int kMinPageHeight = 256;

    Entry place(const engine::Image& image, const std::string& name);
    Entry placeOnPage(const engine::Image& image);
    Entry makeEntry(const engine::Texture& texture);
    int newPage();
    void growPage(int page, int bottom);
    static void upload(GpuTexture& t);

    engine::LogSink* log_;
    std::uint32_t id_;  // tells this store's slots in a picture from another renderer's
    int border_;
    int requestedPageSize_;
    int pageSize_;
    int maxTextureSize_ = 2048;
    std::vector<Entry> entries_;
    std::vector<GpuTexture> textures_;
    int whiteEntry_ = -1;
    bool layoutChanged_ = false;
};

// Linear or nearest sampling, clamped at the edges, for the bound texture.
void setSampling(GLint filter);

}  // namespace gles
