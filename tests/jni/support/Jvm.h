#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>
#include <vector>

// The test process's Java VM and small helpers for calling into it.
namespace jnitest {

// The process's one VM, made on first use with the test classes on its class
// path; `checked` (the default for tests) turns on -Xcheck:jni, which reports
// JNI misuse and local-reference overflows on stdout. Later calls return the
// same VM whatever they ask for.
JavaVM* vm(bool checked = true);
// The calling thread's environment (the thread that made the VM).
JNIEnv* env();

jvalue arg(bool b);
jvalue arg(jint i);
jvalue arg(jfloat f);
jvalue arg(jobject o);

// Static calls by class path, method name and signature. A missing class or
// method, or an exception thrown by the call, fails the current test (the
// exception is described and cleared).
void callVoid(const char* className, const char* method, const char* signature,
              std::initializer_list<jvalue> args = {});
bool callBool(const char* className, const char* method, const char* signature,
              std::initializer_list<jvalue> args = {});
std::vector<int> callInts(const char* className, const char* method, const char* signature,
                          std::initializer_list<jvalue> args = {});
std::string callString(const char* className, const char* method, const char* signature,
                       std::initializer_list<jvalue> args = {});
std::vector<std::string> callStrings(const char* className, const char* method,
                                     const char* signature,
                                     std::initializer_list<jvalue> args = {});

// A Java string as UTF-8 (supplementary characters as four bytes).
std::string utf8(JNIEnv* env, jstring s);

// The host calls the stand-in host classes recorded since the last time.
std::vector<std::string> takeHostCalls();

}  // namespace jnitest
