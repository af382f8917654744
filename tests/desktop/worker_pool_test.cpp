// The worker threads that decode a screen's new pictures, and the renderer
// drawing with them: every task runs once, at the same time as others, and
// the frame is the same as one whose pictures were decoded one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "DesktopTestSupport.h"
#include "engine/render/Texture.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/threads/WorkerPool.h"

using namespace desktop_test;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Ref;
using engine::Texture;

namespace {

struct BatchCase {
    unsigned workers;
    std::size_t count;
};

class WorkerPoolBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(WorkerPoolBatch, RunsEveryTaskOnce) {
    const BatchCase c = GetParam();
    threads::WorkerPool pool(c.workers);
    // Two batches in a row: the threads wait for the second between them.
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<std::atomic<int>> runs(c.count);
        pool.run(c.count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "task " << i << " of batch " << batch;
    }
    EXPECT_LE(pool.threadsStarted(), c.workers);
}

INSTANTIATE_TEST_SUITE_P(WorkerPool, WorkerPoolBatch,
                         ::testing::Values(BatchCase{0, 5}, BatchCase{3, 0}, BatchCase{3, 1},
                                           BatchCase{3, 2}, BatchCase{3, 500}, BatchCase{1, 64}));

TEST(WorkerPool, StartsNoThreadForBatchesOfOneTask) {
    threads::WorkerPool pool(3);
    std::thread::id ranOn;
    pool.run(1, [&](std::size_t) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(pool.threadsStarted(), 0u);
}

TEST(WorkerPool, RunsTasksAtTheSameTime) {
    threads::WorkerPool pool(3);
    // Every task waits until all four are running: a pool that ran them one
    // after the other would never get there.
    std::atomic<int> running{0};
    std::atomic<bool> allMet{true};
    std::mutex m;
    std::set<std::thread::id> threadsSeen;
    pool.run(4, [&](std::size_t) {
        {
            std::lock_guard<std::mutex> lock(m);
            threadsSeen.insert(std::this_thread::get_id());
        }
        running.fetch_add(1);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (running.load() < 4) {
            if (std::chrono::steady_clock::now() > give_up) {
                allMet = false;
                return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_TRUE(allMet);
    EXPECT_EQ(threadsSeen.size(), 4u);
    EXPECT_EQ(threadsSeen.count(std::this_thread::get_id()), 1u);
}

// Waits (at most ten seconds) until `flag` is set; false when it never was.
bool waitFor(const std::atomic<bool>& flag) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(WorkerPool, StartReturnsWhileTheTasksRun) {
    threads::WorkerPool pool(3);
    std::atomic<bool> callerGoesOn{false};
    std::atomic<int> sawCaller{0};
    // The tasks wait for the caller to go on after start(): a start() that ran
    // the batch itself would keep them waiting in vain.
    pool.start(3, [&](std::size_t) { sawCaller.fetch_add(waitFor(callerGoesOn) ? 1 : 0); });
    callerGoesOn = true;
    pool.wait();
    EXPECT_EQ(sawCaller.load(), 3);
}

// Once the threads run, a batch of one task goes to them too (a picture decoded
// ahead while the caller draws its frame): it runs before the caller waits.
TEST(WorkerPool, ABatchOfOneRunsBesideTheCallerOnceTheThreadsAreStarted) {
    threads::WorkerPool pool(3);
    pool.run(3, [](std::size_t) {});
    ASSERT_EQ(pool.threadsStarted(), 3u);
    std::atomic<bool> ran{false};
    pool.start(1, [&](std::size_t) { ran = true; });
    EXPECT_TRUE(waitFor(ran));
    pool.wait();
    EXPECT_EQ(pool.threadsStarted(), 3u);
}

TEST(WorkerPool, GoingAwayFinishesTheBatchUnderWay) {
    std::atomic<int> ran{0};
    {
        threads::WorkerPool pool(2);
        pool.start(50, [&](std::size_t) { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 50);
}

TEST(WorkerPool, AFailingTaskFailsItsBatchOnly) {
    threads::WorkerPool pool(2);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(20,
                          [&](std::size_t i) {
                              ran.fetch_add(1);
                              if (i == 7) throw std::runtime_error("task 7");
                          }),
                 std::runtime_error);
    // The other tasks still ran, and the pool takes the next batch.
    EXPECT_EQ(ran.load(), 20);
    ran = 0;
    pool.run(20, [&](std::size_t) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 20);
}

// ---- the renderer decoding a frame's new pictures on the workers --------------------------

constexpr int kW = 256;
constexpr int kH = 128;
constexpr engine::Size kDesign{kW, kH};

// A picture as the cache makes it from a file: encoded, decoded when drawn.
Ref<Texture> encoded(const std::string& name, const Image& image) {
    return Ref<Texture>(new Texture(name, image.width, image.height, engine::encodePng(image)));
}

class ParallelDecodeTest : public GlTest {
  protected:
    void SetUp() override { openWindow(kW, kH); }
};

TEST_F(ParallelDecodeTest, GivesTheSameFrameAsDecodingOneAtATime) {
    if (IsSkipped()) return;
    Image frames[2];
    std::uint64_t bytes[2] = {};
    std::vector<std::string> logs[2];
    for (int parallel = 0; parallel < 2; ++parallel) {
        LinesLog log;
        threads::WorkerPool pool(3);
        gles::GlesRenderer renderer(&log);
        renderer.setFramebufferSize(kW, kH);
        if (parallel) renderer.setTaskRunner(&pool);
        std::vector<Ref<Texture>> pictures;
        DrawList list;
        for (int i = 0; i < 12; ++i) {
            const Image image = makeImage(20 + i, 16 + 2 * i, [i](int x, int y) {
                return Color4B{static_cast<std::uint8_t>(x * 9 + i),
                               static_cast<std::uint8_t>(y * 7), static_cast<std::uint8_t>(40 * i),
                               static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 60 + x * 5)};
            });
            pictures.push_back(encoded("p" + std::to_string(i), image));
            // Each picture twice, so a batch must not decode one of them twice.
            list.addQuad(quad(pictures.back().get(), 6.0f + 20 * i, 4, 18, 30));
            list.addQuad(quad(pictures.back().get(), 6.0f + 20 * i, 60, 18, 30));
        }
        // A file whose bytes are no PNG: logged the same way, and drawn as nothing.
        pictures.push_back(Ref<Texture>(new Texture("broken.png", 8, 8, engine::Bytes(40, 7))));
        list.addQuad(quad(pictures.back().get(), 100, 100, 8, 8));
        // Off the canvas: never drawn, so never decoded.
        const Ref<Texture> offCanvas = encoded("off", solidImage(8, 8, {1, 2, 3, 255}));
        list.addQuad(quad(offCanvas.get(), kW + 40, 10, 8, 8));
        renderer.render(list, kDesign);
        EXPECT_FALSE(offCanvas->hasPixels());
        frames[parallel] = renderer.readPixels();
        bytes[parallel] = renderer.textureBytes();
        logs[parallel] = log.lines;
        // The decoded pixels go once the renderer has its copy.
        for (const auto& p : pictures) EXPECT_EQ(p->pixels(), nullptr) << p->path();
        if (parallel) {
            EXPECT_EQ(pool.threadsStarted(), 3u);
        }
    }
    // The pictures are on the frame: the first one's middle is not the cleared black.
    EXPECT_NE(pixelAt(frames[1], 15, kH - 1 - 19), (Color4B{0, 0, 0, 255}));
    const ImageDiff diff = compareImages(frames[0], frames[1], 0);
    EXPECT_EQ(diff.pixelsOver, 0u) << "largest difference " << diff.maxDifference;
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(std::count_if(
                  logs[1].begin(), logs[1].end(),
                  [](const std::string& l) { return l.find("broken.png") != std::string::npos; }),
              1);
}

}  // namespace
