#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Tasks.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "platform/gles/ProgramBinaries.h"

namespace engine {
class LogSink;
}  // namespace engine

namespace gles {

class FramePlan;
class GroupSurfaces;
class QuadPipeline;
class TextureStore;

// Draws the engine's draw lists with OpenGL ES 2.0 into the current context,
// on any platform that has one (the desktop window, the Android surface).
//
// Its parts: the TextureStore packs pictures into atlas pages (so a screen of
// many pictures needs few draw calls), the FramePlan turns a draw list into
// batched quads and group markers without touching GL, the GroupSurfaces are
// the framebuffers layer groups are drawn into and composited from with their
// opacity and clip rectangle, and the QuadPipeline is the shader program and
// buffers. A quad without a picture is drawn as a solid rectangle of its tint
// colour.
//
// After a context loss everything is rebuilt from the CPU copies the store
// keeps, without asking the engine for pixels again.
class GlesRenderer final : public engine::Renderer {
  public:
    struct Options {
        // The largest atlas page side in pixels, capped by the GL limit; a power
        // of two is taken a step smaller (see TextureStore::pageSide).
        int pageSize = 2048;
        int border = 2;  // repeated edge pixels around each picture
        // Opaque backgrounds without blending, wipes through a scissor box and
        // the like (see FramePlan); off only to compare with the plain path.
        bool shortcuts = true;
        // Bytes a frame sends to the GPU for prefetched pictures ahead of their
        // first draw, a page grown for one counted whole (a picture larger than
        // this that grows no page goes alone); 0: nothing is prefetched.
        std::uint64_t aheadBytesPerFrame = 2u << 20;
        // Bytes by which a page made anew anyway (a screen's first pictures
        // placed, a page packed again) may be made larger still, so that the
        // prefetched pictures not placed yet (the tools and pop-ups a room
        // shows later) fit without making it anew again; 0: none.
        std::uint64_t roomAheadBytes = 4u << 20;
        // Prepared copies kept, in bytes, of prefetched pictures that wait for
        // their first draw because their page would grow by more than a frame's
        // budget (a screen shown while the next one's pictures get ready); the
        // ones past this are dropped and prepared again at their first draw.
        std::uint64_t aheadWaitingBytes = 8u << 20;
        // The platform draws solid quads over every frame (renderOverlay: a
        // banner strip, an ad): the white square they sample is placed by
        // the first frame, after its pictures, and sent with them, rather
        // than sent by the overlay into a page the frame's draws read (a
        // send that waits for those draws).
        bool solidOverlay = false;
        // Where linked shader programs are kept for the next start, and how
        // the driver's extension functions are found; with both, a start
        // after the first takes its programs from there (see QuadPipeline).
        // The store outlives the renderer.
        ProgramBinaryStore* programBinaries = nullptr;
        GlProcAddress glProcAddress = nullptr;
    };

    explicit GlesRenderer(engine::LogSink* log = nullptr);
    GlesRenderer(engine::LogSink* log, Options options);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // The size of the surface drawn into, in pixels.
    void setFramebufferSize(int width, int height);
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }

    // Clears the surface and draws the list, the design canvas stretched over it.
    void render(const engine::DrawList& list, engine::Size designSize) override;
    // Asked at the start of each frame: true when the platform will draw
    // something opaque over the whole surface after the frame (a full-screen
    // ad), so the frame's own quads need not be drawn.
    void setCoveredQuery(std::function<bool()> covered) { covered_ = std::move(covered); }
    // The pictures a frame shows for the first time are decoded as one batch
    // of these tasks before the frame is planned (several at once on a
    // platform's worker threads); without, each is decoded when it is placed.
    // The runner outlives the renderer.
    void setTaskRunner(engine::TaskRunner* tasks) { tasks_ = tasks; }
    // Draws the list over what is on the surface now (platform overlays); these
    // draws are not counted in lastFrameStats(), but in lastOverlayStats().
    // Each of the overlay's colours may be a run of its own (more than a
    // scene's frame may have), so its solid quads are drawn by the program the
    // scene's runs of one tint use.
    void renderOverlay(const engine::DrawList& list, engine::Size designSize);
    engine::RenderStats lastFrameStats() const override { return stats_; }
    engine::RenderStats lastOverlayStats() const { return overlayStats_; }
    void releaseTexture(const engine::Texture& texture) override;
    // Decodes the picture on the task runner's threads from the end of this
    // frame on, and places and sends it in a later frame once decoded, within
    // the budget (Options::aheadBytesPerFrame), in the order the pictures were
    // made. A frame that draws it first waits for what is left of its decode.
    // Where a picture lands on the atlas pages can then depend on how fast the
    // threads are; the pixels drawn do not.
    void prefetch(const engine::Texture& texture) override;
    // Pictures prefetched and not yet placed.
    std::size_t aheadCount() const { return ahead_.size(); }

    // The pixels on the surface now, top row first.
    engine::Image readPixels() const;

    // A context is current: makes the shaders and buffers now, which the
    // first frame would make otherwise, while that frame's pictures decode
    // on the task runner's threads. Called before the first scene, it takes
    // the compile out of that scene's first frame but adds it to the start.
    void prepareGlObjects();
    // The context is gone: forget every GL object without deleting it.
    void onContextLost();
    // A new context is current: rebuild shaders, buffers and textures.
    void onContextRestored();

    std::size_t atlasPageCount() const;
    std::size_t ownTextureCount() const;
    // Shader programs the renderer's GL objects took from Options::programBinaries
    // when last made (the rest were compiled).
    int programsFromBinaries() const;
    // GPU memory held by pictures and offscreen surfaces, in bytes.
    std::uint64_t textureBytes() const;
    // Bytes of the pictures' CPU copies the renderer holds (those not yet sent,
    // and those of pictures that cannot be decoded again).
    std::uint64_t cpuCopyBytes() const;
    // Bytes of prefetched pictures prepared and not placed yet.
    std::uint64_t preparedBytes() const;

  private:
    void createGlObjects();
    void forgetGlObjects();
    void draw(const engine::DrawList& list, engine::Size design, bool clear,
              engine::RenderStats& stats);
    void execute(engine::Size design, bool clear, engine::RenderStats& stats);
    void reportGlError();
    void startDecoding(const engine::DrawList& list, engine::Size design);
    void startBatch(std::vector<const engine::Texture*> pictures);
    void finishDecoding();
    bool inBatch(const engine::Texture* texture) const;
    // In the batch under way, and its decode not done yet.
    bool decodingUnder(const engine::Texture* texture) const;
    bool batchDone() const;
    void placeAhead();
    void makeRoomAhead();
    void decodeAhead();
    void warmUpDrawStates(engine::Size design);

    engine::LogSink* log_;
    std::unique_ptr<TextureStore> textures_;
    std::unique_ptr<GroupSurfaces> surfaces_;
    std::unique_ptr<QuadPipeline> pipeline_;
    std::unique_ptr<FramePlan> plan_;
    engine::RenderStats stats_;
    engine::RenderStats overlayStats_;
    int fbWidth_ = 960;
    int fbHeight_ = 640;
    int screenFramebuffer_ = 0;
    bool loggedGlError_ = false;
    bool warmedUp_ = false;  // the draw states were drawn once in this context
    std::function<bool()> covered_;
    engine::TaskRunner* tasks_ = nullptr;
    std::vector<const engine::Texture*> newPictures_;
    std::vector<const engine::Texture*> batch_;
    std::vector<const engine::Texture*> framePictures_;  // staged by this frame for itself
    std::vector<const engine::Texture*> drawnFirst_;     // placed by this frame's draws, sorted
    std::unique_ptr<std::atomic<bool>[]> batchDone_;     // per picture of batch_: decoded
    bool decoding_ = false;                              // a batch decoding batch_ is under way
    bool finishDecodingFirst_ = false;                   // the batch is this frame's own pictures
    struct Ahead {
        const engine::Texture* texture = nullptr;
        bool submitted = false;  // given to a decoding batch (or no runner to give it to)
    };
    std::deque<Ahead> ahead_;  // prefetched, not placed yet, in the order they were made
    std::uint64_t aheadBytesPerFrame_;
    std::uint64_t roomAheadBytes_;
    std::vector<const engine::Texture*> coming_;  // reused from frame to frame
    std::uint64_t aheadWaitingBytes_;
    bool solidOverlay_;
    // A batch of pictures decoded ahead holds about this many frames' budget.
    static constexpr std::uint64_t kAheadFramesPerBatch = 3;
};

// The pixels of a framebuffer of the current context (0: the surface's own),
// top row first.
engine::Image readFramebuffer(unsigned framebuffer, int width, int height);

}  // namespace gles
