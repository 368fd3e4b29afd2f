// Placeholder until the first measured path lands: keeps the bench build wired.
#include <benchmark/benchmark.h>

static void BM_Noop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Noop);
BENCHMARK_MAIN();
