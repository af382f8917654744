/*
 * Starts the test process's one Java VM on first demand and looks up the calling thread's JNI
 * environment in it, aborting the process with a message on stderr if either step fails.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Jvm.h"

namespace jnitest {

namespace {

JavaVM* createVm(bool checked) {
    std::string classPath = std::string("-Djava.class.path=") + GLINTWICK_JNI_TEST_CLASSPATH;
    std::string check = "-Xcheck:jni";
    std::string noSignals = "-Xrs";  // leave Ctrl-C and SIGTERM to the test runner
    std::string noPerfFiles = "-XX:-UsePerfData";
    // The options point into the strings above, so those must stay alive and unmodified until
    // JNI_CreateJavaVM returns.
    std::vector<JavaVMOption> options = {
        {classPath.data(), nullptr}, {noSignals.data(), nullptr}, {noPerfFiles.data(), nullptr}};
    if (checked) options.push_back({check.data(), nullptr});
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(options.size());
    init.options = options.data();
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    JNIEnv* first = nullptr;
    if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&first), &init) != JNI_OK) {
        std::fprintf(stderr, "cannot create the Java VM\n");
        std::abort();
    }
    return made;
}

}  // namespace

JavaVM* vm(bool checked) {
    static JavaVM* const made = createVm(checked);
    return made;
}

JNIEnv* env() {
    void* e = nullptr;
    // If nothing has called vm() yet, this creates the VM with checking on and attaches this
    // thread; GetEnv itself never attaches one.
    if (vm()->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) {
        std::fprintf(stderr, "this thread is not attached to the Java VM\n");
        std::abort();
    }
    return static_cast<JNIEnv*>(e);
}

}  // namespace jnitest
