#pragma once

#include <GLES2/gl2.h>

#include <climits>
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
// of its own. Every texture keeps its CPU copy, so after a context loss all of
// them are sent again without asking the engine for pixels; a picture's own
// decoded pixels are let go once copied. Atlas space is not reused: the
// picture cache keeps every picture anyway.
class TextureStore {
  public:
    // Where one picture lives: a texture and the mapping of the picture's own
    // UVs into it (uv' = origin + uv * scale).
    struct Entry {
        int texture = -1;  // index into the textures; -1: nothing to draw
        float u0 = 0, v0 = 0, su = 1, sv = 1;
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

    // Sends what changed since the last call to the GPU: whole textures the
    // first time (or after a context loss), afterwards only the band of rows
    // that changed.
    void uploadPending();
    GLuint glTexture(int index) const { return textures_[static_cast<std::size_t>(index)].id; }

    // The context is gone: every texture is sent again on the next upload.
    void forgetGlObjects();
    // Deletes the GL textures (the context is current and stays).
    void deleteGlObjects();

    std::size_t atlasPageCount() const;
    std::size_t ownTextureCount() const;
    std::uint64_t bytes() const;

  private:
    struct GpuTexture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;       // premultiplied RGBA8, top row first
        std::unique_ptr<SkylinePacker> packer;  // atlas pages only
        int dirtyTop = INT_MAX;                 // rows changed since the last upload
        int dirtyBottom = -1;
    };

    Entry place(const engine::Image& image, const std::string& name);
    Entry placeOnPage(const engine::Image& image);
    Entry makeEntry(const engine::Texture& texture);
    int newPage();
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
};

// Linear or nearest sampling, clamped at the edges, for the bound texture.
void setSampling(GLint filter);

}  // namespace gles
