#include "run/PasswordHash.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace orvel;

// One check of a typed password in the unlock dialog (Argon2id, interactive limits).
static void BM_PasswordVerify(benchmark::State& state) {
    const std::string stored = HashPassword("Geheim-42");
    for (auto _ : state) benchmark::DoNotOptimize(PasswordMatches("Geheim-41", stored));
    state.SetLabel("wrong password");
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

// Storing a new password in the set-password dialog.
static void BM_PasswordHash(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HashPassword("Geheim-42"));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond)->UseRealTime();
