// What one host call costs through the bridge, against looking the class and
// method up on every call, and what remembering a missing method saves.

#include <benchmark/benchmark.h>

#include "host/jni/JniHostBridge.h"
#include "host/jni/LocalRef.h"
#include "support/Jvm.h"

namespace {

// Times the same Java calls on the Quiet class in two ways: through one shared bridge object, and
// through raw JNI that finds the class and method afresh in each iteration. The tick and
// missing-method loops come as such pairs, to be read side by side; the string call has no raw
// partner.
constexpr const char* kQuiet = "org/quillmoor/glintwick/testing/Quiet";

// The function-local static is built on the first call and then serves each bridge benchmark, so
// whatever it remembers lasts across iterations and benchmarks. The map lets callers say "Quiet"
// for the full class path.
jnihost::JniHostBridge& bridge() {
    static jnihost::JniHostBridge b(jnitest::vm(false), {{"Quiet", kQuiet}});
    return b;
}

// One loading-screen tick: a void call and a boolean call.
void BM_BridgeTick(benchmark::State& state) {
    for (auto _ : state) {
        bridge().callStaticVoid("Quiet", "nothing", "()V");
        benchmark::DoNotOptimize(bridge().callStaticBool("Quiet", "answer", "()Z"));
    }
}
BENCHMARK(BM_BridgeTick);

void BM_LookupOnEveryCallTick(benchmark::State& state) {
    JNIEnv* env = jnitest::env();
    for (auto _ : state) {
        {
            // The inner scope drops this class reference before the second lookup, so the two
            // calls share nothing.
            jnihost::LocalRef<jclass> c(env, env->FindClass(kQuiet));
            env->CallStaticVoidMethod(c.get(), env->GetStaticMethodID(c.get(), "nothing", "()V"));
        }
        jnihost::LocalRef<jclass> c(env, env->FindClass(kQuiet));
        benchmark::DoNotOptimize(env->CallStaticBooleanMethod(
            c.get(), env->GetStaticMethodID(c.get(), "answer", "()Z")));
    }
}
BENCHMARK(BM_LookupOnEveryCallTick);

void BM_BridgeStringCall(benchmark::State& state) {
    for (auto _ : state)
        bridge().callStaticVoidWithString(
            "Quiet", "take", "(Ljava/lang/String;)V",
            "https://store.example/store/apps/details?id=com.quillmoor.glintwick");
}
BENCHMARK(BM_BridgeStringCall);

void BM_BridgeMissingMethod(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge().callStaticVoid("Quiet", "absent", "()V"));
}
BENCHMARK(BM_BridgeMissingMethod);

void BM_LookupMissingMethodEveryCall(benchmark::State& state) {
    JNIEnv* env = jnitest::env();
    for (auto _ : state) {
        jnihost::LocalRef<jclass> c(env, env->FindClass(kQuiet));
        benchmark::DoNotOptimize(env->GetStaticMethodID(c.get(), "absent", "()V"));
        // A failed lookup leaves a NoSuchMethodError pending, and FindClass must not be called
        // with an exception pending, so it is cleared before the next iteration.
        env->ExceptionClear();
    }
}
BENCHMARK(BM_LookupMissingMethodEveryCall);

}  // namespace

BENCHMARK_MAIN();
