/*
 * Lets tests call static Java methods by name and get plain C++ values back. Each helper looks up
 * class and method, passes its jvalue array, and has clearFailure turn a Java exception into a
 * test failure. Object results go through callObject, stay in a LocalRef while they are read, and
 * are copied out as UTF-8 strings or ints. When the lookup fails, the helper skips the call and
 * returns an empty or false value.
 */
#include "support/Jvm.h"

#include <gtest/gtest.h>

#include "host/jni/LocalRef.h"

namespace jnitest {

namespace {

using jnihost::LocalRef;

// Fails the test on a pending exception, describing it on stderr.
bool clearFailure(JNIEnv* e, const char* what, const char* method) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionDescribe();
    // Few JNI functions may be called while an exception is pending, so it is cleared here and
    // later calls in the same test can go on.
    e->ExceptionClear();
    ADD_FAILURE() << what << " " << method << " threw";
    return true;
}

// Keeps the class reference together with the id, since the call needs both and the id is valid
// only while the class stays loaded.
struct StaticMethod {
    LocalRef<jclass> klass;
    jmethodID id = nullptr;
};

StaticMethod lookup(const char* className, const char* method, const char* signature) {
    JNIEnv* e = env();
    StaticMethod m{LocalRef<jclass>(e, e->FindClass(className)), nullptr};
    // Returning with a null id is the signal on which the callers skip the call.
    if (clearFailure(e, "FindClass", className) || !m.klass) return m;
    m.id = e->GetStaticMethodID(m.klass.get(), method, signature);
    clearFailure(e, "GetStaticMethodID", method);
    return m;
}

// Calls a static method returning an object; the result is a local reference.
LocalRef<jobject> callObject(const char* className, const char* method, const char* signature,
                             std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    StaticMethod m = lookup(className, method, signature);
    if (!m.id) return {};
    LocalRef<jobject> out(e, e->CallStaticObjectMethodA(m.klass.get(), m.id, std::data(args)));
    clearFailure(e, "call", method);
    return out;
}

// Writes one code point as one to four bytes. U+00E9 takes two: 0xC0 | 3 gives C3, and 0x80 | 0x29
// gives A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// jvalue is a union, so each overload must fill the member that the method's signature makes Java
// read: z for Z, i for I, f for F, l for references. Nothing here checks arguments against the
// signature.
jvalue arg(bool b) {
    jvalue v;
    v.z = b ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue arg(jint i) {
    jvalue v;
    v.i = i;
    return v;
}

jvalue arg(jfloat f) {
    jvalue v;
    v.f = f;
    return v;
}

// A jstring or jclass lands here and not in the bool overload, because conversion to a base class
// pointer ranks above conversion to bool.
jvalue arg(jobject o) {
    jvalue v;
    v.l = o;
    return v;
}

void callVoid(const char* className, const char* method, const char* signature,
              std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    StaticMethod m = lookup(className, method, signature);
    if (!m.id) return;
    e->CallStaticVoidMethodA(m.klass.get(), m.id, std::data(args));
    clearFailure(e, "call", method);
}

bool callBool(const char* className, const char* method, const char* signature,
              std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    StaticMethod m = lookup(className, method, signature);
    if (!m.id) return false;
    const jboolean answer = e->CallStaticBooleanMethodA(m.klass.get(), m.id, std::data(args));
    // After an exception the value in `answer` means nothing, but the test has then already been
    // failed.
    clearFailure(e, "call", method);
    return answer != JNI_FALSE;
}

std::vector<int> callInts(const char* className, const char* method, const char* signature,
                          std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    LocalRef<jobject> array = callObject(className, method, signature, args);
    if (!array) return {};
    auto ints = static_cast<jintArray>(array.get());
    std::vector<jint> values(static_cast<std::size_t>(e->GetArrayLength(ints)));
    e->GetIntArrayRegion(ints, 0, static_cast<jsize>(values.size()), values.data());
    return {values.begin(), values.end()};
}

std::string callString(const char* className, const char* method, const char* signature,
                       std::initializer_list<jvalue> args) {
    LocalRef<jobject> s = callObject(className, method, signature, args);
    return s ? utf8(env(), static_cast<jstring>(s.get())) : std::string();
}

std::vector<std::string> callStrings(const char* className, const char* method,
                                     const char* signature, std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    LocalRef<jobject> array = callObject(className, method, signature, args);
    std::vector<std::string> out;
    if (!array) return out;
    auto strings = static_cast<jobjectArray>(array.get());
    const jsize n = e->GetArrayLength(strings);
    for (jsize i = 0; i < n; ++i) {
        // Released at the end of each pass, so a long array does not pile up local references and
        // set off -Xcheck:jni.
        LocalRef<jstring> s(e, static_cast<jstring>(e->GetObjectArrayElement(strings, i)));
        out.push_back(utf8(e, s.get()));
    }
    return out;
}

// Reads the UTF-16 units and encodes them itself, because JNI's own UTF functions give modified
// UTF-8, where U+1F600 would be six bytes instead of four. The string must not be null.
std::string utf8(JNIEnv* e, jstring s) {
    const jsize n = e->GetStringLength(s);
    std::vector<jchar> units(static_cast<std::size_t>(n));
    e->GetStringRegion(s, 0, n, units.data());
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra ++i skips the second unit.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// Returns the recorded calls in order and leaves the record empty, which tests that read it once
// per round depend on.
std::vector<std::string> takeHostCalls() {
    return callStrings("org/quillmoor/glintwick/testing/HostLog", "drain", "()[Ljava/lang/String;");
}

}  // namespace jnitest
