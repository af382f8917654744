#pragma once

#include <jni.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/host/HostBridge.h"

namespace engine {
class LogSink;
}

namespace jnihost {

// One entry of the class table: the name the game uses ("AppActivity") and
// the JNI path of the Java class it stands for ("org/quillmoor/glintwick/AppActivity").
struct HostClass {
    std::string name;
    std::string path;
};

// The host bridge over JNI: each call finds the Java class and static method
// and calls it on the calling thread.
//
// - A class name found in the class table is replaced by its path; any other
//   name is taken as a JNI class path as it stands.
// - A class or method that cannot be found is skipped silently, with no Java
//   exception left pending: false / nullopt.
// - A call whose signature does not fit the call ("()V" for the plain void
//   call, "(Ljava/lang/String;)V" for the string call, "()Z" for the boolean
//   call) is refused and logged once, since calling through a mismatched
//   signature is undefined behaviour in JNI.
// - A string argument that is not strict UTF-8, or holds a NUL, is refused
//   and logged: false.
// - A Java method that throws counts as called (true; nullopt for a boolean,
//   which then was not read); the exception is cleared and logged once per
//   method.
//
// Lookups are remembered for the bridge's lifetime, found or not: classes as
// global references, method ids per (class, method, signature). The host's
// classes do not change while the app runs, and a missing method asked for on
// every tick of the loading countdown would otherwise throw and clear a Java
// exception a hundred times a second. No call leaves a local reference behind.
//
// Threads: calls must not overlap (the engine makes them all from its main
// thread). A thread the VM does not know yet is attached on its first call and
// detached when it ends. Class lookup uses the class loader of the calling
// context: on Android a thread started natively sees only the system classes,
// so call preloadClasses() from inside a call that came from Java first.
class JniHostBridge final : public engine::HostBridge {
  public:
    JniHostBridge(JavaVM* vm, std::vector<HostClass> classes, engine::LogSink* log = nullptr);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    // Looks up every class of the table now, on the calling thread.
    void preloadClasses();

    bool callStaticVoid(std::string_view className, std::string_view method,
                        std::string_view signature) override;
    bool callStaticVoidWithString(std::string_view className, std::string_view method,
                                  std::string_view signature, std::string_view arg) override;
    std::optional<bool> callStaticBool(std::string_view className, std::string_view method,
                                       std::string_view signature) override;

  private:
    enum class CallKind { Void, VoidWithString, Bool };

    struct MethodKey {
        std::string className;
        std::string method;
        std::string signature;
    };
    struct MethodKeyView {
        std::string_view className;
        std::string_view method;
        std::string_view signature;
    };
    struct MethodKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
        // Both kinds compared as views: tuples of strings and of views have
        // no ordering in common.
        template <class K>
        static std::tuple<std::string_view, std::string_view, std::string_view> view(const K& k) {
            return {k.className, k.method, k.signature};
        }
    };
    struct Method {
        jclass klass = nullptr;  // owned by classes_
        jmethodID id = nullptr;  // null: missing
        bool reportedThrow = false;
        bool reportedMisuse = false;
    };

    JNIEnv* env() const;
    jclass findClass(JNIEnv* env, std::string_view className);
    Method& findMethod(JNIEnv* env, std::string_view className, std::string_view method,
                       std::string_view signature);
    Method* callable(JNIEnv* env, CallKind kind, std::string_view className,
                     std::string_view method, std::string_view signature);
    // Clears an exception thrown by the call just made; true if there was one.
    bool clearThrown(JNIEnv* env, Method& target, std::string_view className,
                     std::string_view method);
    void warn(const std::string& line) const;

    JavaVM* vm_;
    engine::LogSink* log_;
    std::map<std::string, std::string, std::less<>> paths_;
    std::map<std::string, jclass, std::less<>> classes_;  // by path; null: missing
    std::map<MethodKey, Method, MethodKeyLess> methods_;
};

}  // namespace jnihost
