/*
 * Turns a class name, a method name and a signature into a static Java call on the current thread.
 * A public call gets the thread's JNIEnv, attaching the thread if need be, then asks callable for
 * a Method; that goes through findMethod and findClass, which remember each result, null for a
 * failure. clearThrown must follow the Java call directly, because few JNI functions may be used
 * while an exception is pending. Java code can call back into the bridge meanwhile; map entries
 * are never erased, so references to them stay valid.
 */
#include "host/jni/JniHostBridge.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/core/Log.h"
#include "host/jni/LocalRef.h"
#include "host/jni/Utf16.h"

namespace jnihost {

namespace {

constexpr std::string_view kLogTag = "host";

// utf8ToUtf16 yields std::uint16_t units and NewString takes jchar, so the decoded data can be
// passed on without a cast or a copy only while both are one type.
static_assert(std::is_same_v<jchar, std::uint16_t>, "Java strings are 16-bit code units");

// Detaches, when its thread ends, a thread that the bridge attached to the VM;
// a thread left attached would keep a Java thread object alive for ever.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment tAttachment;

JNIEnv* attachCurrentThread(JavaVM* vm) {
    static char threadName[] = "glintwick-native";
    JavaVMAttachArgs args{JNI_VERSION_1_6, threadName, nullptr};
    JNIEnv* env = nullptr;
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) return nullptr;
    // Set only after a successful attach. A thread that Java started gets its JNIEnv from GetEnv
    // and does not come here, so the bridge does not detach it.
    tAttachment.vm = vm;
    return env;
}

bool holdsNul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

std::string qualified(std::string_view className, std::string_view method) {
    std::string out(className);
    out += '.';
    out += method;
    return out;
}

// The exception's own description (Throwable.toString), for the log.
std::string describe(JNIEnv* env, jthrowable thrown) {
    // The caller must have cleared the exception already, since the calls below are not allowed
    // while one is pending. Each failure here clears its own exception and gives the fallback, so
    // describing one exception leaves no other behind.
    const std::string fallback = "an exception";
    LocalRef<jclass> klass(env, env->GetObjectClass(thrown));
    jmethodID toString = env->GetMethodID(klass.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return fallback;
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return fallback;
    }
    if (!text) return fallback;
    const char* chars = env->GetStringUTFChars(text.get(), nullptr);
    if (!chars) {
        env->ExceptionClear();
        return fallback;
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(text.get(), chars);
    return out;
}

}  // namespace

JniHostBridge::JniHostBridge(JavaVM* vm, std::vector<HostClass> classes, engine::LogSink* log)
    : vm_(vm), log_(log) {
    // When two entries share a name, the later path wins. The table does not change afterwards, so
    // a view of one of its paths stays valid throughout a lookup.
    for (auto& c : classes) paths_.insert_or_assign(std::move(c.name), std::move(c.path));
}

JniHostBridge::~JniHostBridge() {
    JNIEnv* e = env();
    if (!e) return;
    for (const auto& [path, klass] : classes_)
        if (klass) e->DeleteGlobalRef(klass);
}

JNIEnv* JniHostBridge::env() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got == JNI_EDETACHED) return attachCurrentThread(vm_);
    return nullptr;
}

// Misses are remembered too: if this runs where the app's class loader is out of reach, the
// classes it fails to find stay null for the bridge's lifetime.
void JniHostBridge::preloadClasses() {
    JNIEnv* e = env();
    if (!e) return;
    for (const auto& entry : paths_) findClass(e, entry.first);
}

// Entries are keyed by path, so a table name and the path it stands for share one global
// reference. The result belongs to classes_, and the caller must not delete it.
jclass JniHostBridge::findClass(JNIEnv* env, std::string_view className) {
    std::string_view path = className;
    if (auto named = paths_.find(className); named != paths_.end()) path = named->second;
    if (auto known = classes_.find(path); known != classes_.end()) return known->second;

    jclass global = nullptr;
    // A NUL would end the C string early and look up a different class, so such a path is
    // remembered as missing without asking Java.
    if (!path.empty() && !holdsNul(path)) {
        const std::string terminated(path);
        LocalRef<jclass> local(env, env->FindClass(terminated.c_str()));
        if (local)
            global = static_cast<jclass>(env->NewGlobalRef(local.get()));
        else
            env->ExceptionClear();  // NoClassDefFoundError
    }
    // A class initialiser run by FindClass may have called back into the
    // bridge and remembered this class already.
    auto [it, inserted] = classes_.emplace(std::string(path), global);
    // emplace keeps the entry made first, whose reference a Method may already hold, so the newer
    // duplicate is the one to delete.
    if (!inserted && global) env->DeleteGlobalRef(global);
    return it->second;
}

JniHostBridge::Method& JniHostBridge::findMethod(JNIEnv* env, std::string_view className,
                                                 std::string_view method,
                                                 std::string_view signature) {
    const MethodKeyView key{className, method, signature};
    if (auto known = methods_.find(key); known != methods_.end()) return known->second;

    Method found;
    if (!holdsNul(method) && !holdsNul(signature)) found.klass = findClass(env, className);
    if (found.klass) {
        const std::string name(method);
        const std::string sig(signature);
        found.id = env->GetStaticMethodID(found.klass, name.c_str(), sig.c_str());
        if (!found.id) env->ExceptionClear();  // NoSuchMethodError
    }
    auto it =
        methods_
            .emplace(MethodKey{std::string(className), std::string(method), std::string(signature)},
                     found)
            .first;
    return it->second;
}

JniHostBridge::Method* JniHostBridge::callable(JNIEnv* env, CallKind kind,
                                               std::string_view className, std::string_view method,
                                               std::string_view signature) {
    if (!env) return nullptr;
    // The lookup comes before the signature check, so a missing method stays silent even with a
    // wrong signature. An existing static "()I" method asked for through callStaticBool has an id
    // but differs from "()Z": it is warned about once and refused each time.
    Method& target = findMethod(env, className, method, signature);
    if (!target.id) return nullptr;
    const std::string_view expected = kind == CallKind::Void             ? "()V"
                                      : kind == CallKind::VoidWithString ? "(Ljava/lang/String;)V"
                                                                         : "()Z";
    if (signature != expected) {
        if (!target.reportedMisuse) {
            target.reportedMisuse = true;
            warn("host method " + qualified(className, method) + " not called: signature " +
                 std::string(signature) + " does not fit a call that passes " +
                 std::string(expected));
        }
        return nullptr;
    }
    return &target;
}

bool JniHostBridge::clearThrown(JNIEnv* env, Method& target, std::string_view className,
                                std::string_view method) {
    if (!env->ExceptionCheck()) return false;
    // The reference is taken before the clear, which would lose the exception; describe comes
    // after it because it calls Java. Without a log, toString is not run at all.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!target.reportedThrow && log_) {
        target.reportedThrow = true;
        warn("host method " + qualified(className, method) + " threw " +
             describe(env, thrown.get()));
    }
    return true;
}

void JniHostBridge::warn(const std::string& line) const {
    if (log_) log_->system(engine::LogPriority::Warn, kLogTag, line);
}

bool JniHostBridge::callStaticVoid(std::string_view className, std::string_view method,
                                   std::string_view signature) {
    JNIEnv* e = env();
    Method* target = callable(e, CallKind::Void, className, method, signature);
    if (!target) return false;
    e->CallStaticVoidMethod(target->klass, target->id);
    clearThrown(e, *target, className, method);
    return true;
}

bool JniHostBridge::callStaticVoidWithString(std::string_view className, std::string_view method,
                                             std::string_view signature, std::string_view arg) {
    JNIEnv* e = env();
    Method* target = callable(e, CallKind::VoidWithString, className, method, signature);
    if (!target) return false;
    // Checked after callable, so a bad argument for a missing method is not logged. Unlike a
    // signature mismatch, a bad argument is logged on each call.
    const auto units = utf8ToUtf16(arg);
    if (!units || units->size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        warn("host method " + qualified(className, method) +
             " not called: its argument is not a valid UTF-8 string without NUL");
        return false;
    }
    LocalRef<jstring> text(e, e->NewString(units->data(), static_cast<jsize>(units->size())));
    if (!text) {
        e->ExceptionClear();  // OutOfMemoryError
        return false;
    }
    e->CallStaticVoidMethod(target->klass, target->id, text.get());
    clearThrown(e, *target, className, method);
    return true;
}

std::optional<bool> JniHostBridge::callStaticBool(std::string_view className,
                                                  std::string_view method,
                                                  std::string_view signature) {
    JNIEnv* e = env();
    Method* target = callable(e, CallKind::Bool, className, method, signature);
    if (!target) return std::nullopt;
    const jboolean answer = e->CallStaticBooleanMethod(target->klass, target->id);
    // The returned value means nothing after a throw, so the exception is checked before the
    // answer is used.
    if (clearThrown(e, *target, className, method)) return std::nullopt;
    return answer != JNI_FALSE;
}

}  // namespace jnihost
