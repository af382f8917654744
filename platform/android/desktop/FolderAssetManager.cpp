// The few NDK asset-manager functions the native library calls, for the
// desktop, where there is no libandroid: an AAssetManager reads the folder
// named by the `root` field of the Java object handed to
// AAssetManager_fromJava (the JVM tests' stand-in for
// android.content.res.AssetManager). Like the real one, it trusts the names
// it is given: checking them is the caller's business.

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct AAssetManager {
    std::string root;
};

struct AAsset {
    std::FILE* file = nullptr;
    off64_t length = 0;
};

namespace {

std::string rootOf(JNIEnv* env, jobject javaManager) {
    jclass type = env->GetObjectClass(javaManager);
    jfieldID field = env->GetFieldID(type, "root", "Ljava/lang/String;");
    env->DeleteLocalRef(type);
    if (!field) {
        env->ExceptionClear();
        return {};
    }
    auto text = static_cast<jstring>(env->GetObjectField(javaManager, field));
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string root = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return root;
}

}  // namespace

extern "C" {

// One manager per folder, kept for the life of the process (as the app's own is).
AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<AAssetManager>> managers;
    if (!assetManager) return nullptr;
    const std::string root = rootOf(env, assetManager);
    if (root.empty()) return nullptr;
    const std::lock_guard<std::mutex> hold(lock);
    auto& slot = managers[root];
    if (!slot) slot = std::make_unique<AAssetManager>(AAssetManager{root});
    return slot.get();
}

AAsset* AAssetManager_open(AAssetManager* mgr, const char* filename, int) {
    if (!mgr || !filename) return nullptr;
    const std::filesystem::path path = std::filesystem::path(mgr->root) / filename;
    std::error_code ec;
    // Folders open as files on Linux but are no assets.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    return new AAsset{file, static_cast<off64_t>(length)};
}

off64_t AAsset_getLength64(AAsset* asset) {
    return asset ? asset->length : -1;
}

int AAsset_read(AAsset* asset, void* buf, size_t count) {
    if (!asset) return -1;
    const std::size_t n = std::fread(buf, 1, count, asset->file);
    return std::ferror(asset->file) ? -1 : static_cast<int>(n);
}

void AAsset_close(AAsset* asset) {
    if (!asset) return;
    std::fclose(asset->file);
    delete asset;
}

}  // extern "C"
