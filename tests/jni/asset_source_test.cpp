// The packaged assets through the NDK's asset manager, over the desktop's
// folder-backed stand-in of the few functions the source calls: reading by
// relative path, and refusing names that could reach other files even where
// the manager underneath would open them.

#include <android/asset_manager_jni.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/jni/LocalRef.h"
#include "platform/android/NdkAssets.h"
#include "support/JniTest.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path top =
        fs::temp_directory_path() / ("glintwick-ndk-assets-" + std::to_string(::getpid()));
    fs::path root = top / "assets";
    Folder() {
        fs::create_directories(root / "main page");
        write(root / "main page" / "play button.png", "play");
        write(root / "bg.png", "background");
        write(root / "empty.txt", "");
        write(top / "secret.txt", "not an asset");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

class NdkAssetsTest : public jnitest::JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        JNIEnv* e = jnitest::env();
        jnihost::LocalRef<jclass> type(e, e->FindClass("android/content/res/AssetManager"));
        ASSERT_TRUE(type);
        jmethodID make = e->GetMethodID(type.get(), "<init>", "(Ljava/lang/String;)V");
        jnihost::LocalRef<jstring> root(e, e->NewStringUTF(folder.root.c_str()));
        javaManager = jnihost::LocalRef<jobject>(e, e->NewObject(type.get(), make, root.get()));
        assets.setManager(AAssetManager_fromJava(e, javaManager.get()));
        ASSERT_NE(assets.manager(), nullptr);
    }
    void TearDown() override {
        javaManager = {};
        JniTest::TearDown();
    }

    Folder folder;
    jnihost::LocalRef<jobject> javaManager;
    androidglue::NdkAssets assets;
};

TEST_F(NdkAssetsTest, ReadsByRelativePathAndRefusesWhatCouldLeaveTheRoot) {
    struct Case {
        const char* path;
        std::optional<std::string> content;
    };
    const Case cases[] = {
        {"bg.png", "background"},
        {"main page/play button.png", "play"},  // spaces in folder and file names
        {"empty.txt", ""},
        {"missing.png", std::nullopt},
        {"main page", std::nullopt},  // a folder is no asset
        {"", std::nullopt},
        {"../secret.txt", std::nullopt},  // there, but outside the assets
        {"main page/../../secret.txt", std::nullopt},
        {"main page/../bg.png", std::nullopt},  // climbing is refused even when it comes back
        {"/etc/hostname", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto bytes = assets.read(c.path);
        EXPECT_EQ(assets.exists(c.path), c.content.has_value());
        ASSERT_EQ(bytes.has_value(), c.content.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.content);
        }
    }
}

TEST_F(NdkAssetsTest, WithoutAManagerNothingIsRead) {
    assets.setManager(nullptr);
    EXPECT_FALSE(assets.read("bg.png"));
    EXPECT_FALSE(assets.exists("bg.png"));
}

}  // namespace
