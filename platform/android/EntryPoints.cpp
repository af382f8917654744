// The native methods of org.quillmoor.glintwick.GameLib, which the host
// activity calls on its GL thread, and the library's load hook.

#include <android/asset_manager_jni.h>
#include <jni.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "host/jni/JniHostBridge.h"
#include "platform/android/GameLibrary.h"
#include "platform/android/HostClasses.h"
#include "platform/android/NativeGame.h"
#include "platform/android/NdkAssets.h"
#include "platform/android/SystemLog.h"

namespace {

JavaVM* gVm = nullptr;
// The APK's assets, and the global reference that keeps the host's Java
// AssetManager (and so the native one) alive while the game reads it.
androidglue::NdkAssets gAssets;
jobject gAssetManager = nullptr;
std::unique_ptr<androidglue::NativeGame> gGame;

std::uint64_t freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The game, made on the first call that needs it.
androidglue::NativeGame& game(JNIEnv* env) {
    if (!gGame) {
        JavaVM* vm = gVm;
        if (!vm) env->GetJavaVM(&vm);
        androidglue::Backends backends;
        backends.log = std::make_unique<androidglue::SystemLog>();
        auto host = std::make_unique<jnihost::JniHostBridge>(vm, androidglue::hostClasses(),
                                                             backends.log.get());
        // Here the call comes from Java, so the app's class loader is in reach.
        host->preloadClasses();
        backends.host = std::move(host);
        backends.assets = &gAssets;
        backends.seed = freshSeed();
        gGame = std::make_unique<androidglue::NativeGame>(std::move(backends),
                                                          &glintwickCreateApplication);
    }
    return *gGame;
}

engine::Size sizeOf(jint width, jint height) {
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Delivers the pointers of one touch event; arrays of unequal length count up
// to the shortest.
void deliverTouches(JNIEnv* env, engine::TouchPhase phase, jintArray ids, jfloatArray xs,
                    jfloatArray ys) {
    if (!gGame || !gGame->isRunning() || !ids || !xs || !ys) return;
    const jsize count =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    constexpr jsize kBatch = 16;
    std::array<jint, kBatch> id{};
    std::array<jfloat, kBatch> x{};
    std::array<jfloat, kBatch> y{};
    for (jsize first = 0; first < count; first += kBatch) {
        const jsize n = std::min(kBatch, count - first);
        env->GetIntArrayRegion(ids, first, n, id.data());
        env->GetFloatArrayRegion(xs, first, n, x.data());
        env->GetFloatArrayRegion(ys, first, n, y.data());
        for (jsize i = 0; i < n; ++i) gGame->touch(phase, id[i], {x[i], y[i]});
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    gVm = vm;
    return JNI_VERSION_1_6;
}

// The six GL surface attributes the game asks for: red, green, blue, alpha,
// depth and stencil bits. The host calls this before it makes the surface.
JNIEXPORT jintArray JNICALL
Java_org_quillmoor_glintwick_GameLib_nativeGetGLContextAttrs(JNIEnv* env, jclass) {
    const engine::GLContextAttrs a = game(env).contextAttributes();
    const std::array<jint, 6> values{a.redBits,   a.greenBits, a.blueBits,
                                     a.alphaBits, a.depthBits, a.stencilBits};
    jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
    if (!out) return nullptr;  // OutOfMemoryError stays pending for the caller
    env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
    return out;
}

// The packaged assets: the host's android.content.res.AssetManager. Called
// before the GL thread starts (see GameLib); a later call replaces it, and
// null forgets it.
JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeSetAssetManager(
    JNIEnv* env, jclass, jobject assetManager) {
    jobject held = assetManager ? env->NewGlobalRef(assetManager) : nullptr;
    if (assetManager && !held) return;  // OutOfMemoryError stays pending for the caller
    gAssets.setManager(held ? AAssetManager_fromJava(env, held) : nullptr);
    if (gAssetManager) env->DeleteGlobalRef(gAssetManager);
    gAssetManager = held;
}

// The GL surface exists (again), its context current: starts the game the
// first time, rebuilds the renderer's GL objects in the new context later.
JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeInit(JNIEnv* env, jclass,
                                                                       jint width, jint height) {
    game(env).surfaceCreated(sizeOf(width, height));
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    if (gGame) gGame->surfaceChanged(sizeOf(width, height));
}

// One frame, `dt` seconds after the previous one (the host's clock).
JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeDrawFrame(JNIEnv*, jclass,
                                                                            jfloat dt) {
    if (gGame) gGame->drawFrame(dt);
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                               jintArray ids,
                                                                               jfloatArray xs,
                                                                               jfloatArray ys) {
    deliverTouches(env, engine::TouchPhase::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeTouchesMove(JNIEnv* env, jclass,
                                                                              jintArray ids,
                                                                              jfloatArray xs,
                                                                              jfloatArray ys) {
    deliverTouches(env, engine::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                             jintArray ids,
                                                                             jfloatArray xs,
                                                                             jfloatArray ys) {
    deliverTouches(env, engine::TouchPhase::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                jintArray ids,
                                                                                jfloatArray xs,
                                                                                jfloatArray ys) {
    deliverTouches(env, engine::TouchPhase::Cancelled, ids, xs, ys);
}

// Android key codes; true when the game took the key.
JNIEXPORT jboolean JNICALL Java_org_quillmoor_glintwick_GameLib_nativeKeyPressed(JNIEnv*, jclass,
                                                                                 jint keyCode) {
    return gGame && gGame->keyPressed(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_org_quillmoor_glintwick_GameLib_nativeKeyReleased(JNIEnv*, jclass,
                                                                                  jint keyCode) {
    return gGame && gGame->keyReleased(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeOnPause(JNIEnv*, jclass) {
    if (gGame) gGame->pause();
}

JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeOnResume(JNIEnv*, jclass) {
    if (gGame) gGame->resume();
}

// The activity is going away for good: releases the game and every engine
// resource. A later nativeInit starts a fresh game in the same process.
JNIEXPORT void JNICALL Java_org_quillmoor_glintwick_GameLib_nativeShutdown(JNIEnv*, jclass) {
    gGame.reset();
}

}  // extern "C"
