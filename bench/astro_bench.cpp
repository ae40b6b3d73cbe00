// The conversions the windows run every tick, each beside one bare clock read.
// Goal: every conversion under 1 us on the development machine.

#include <benchmark/benchmark.h>

#include "SystemClock.h"
#include "uTime.h"

// The baseline: one read of the system clock, nothing else.
static void BM_BareClockRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(toolkit::currentUnixMilliseconds());
}
BENCHMARK(BM_BareClockRead);

// The same read as the calendar record that the time base starts from.
static void BM_UtcCalendarRecord(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(toolkit::readUtcClock());
}
BENCHMARK(BM_UtcCalendarRecord);

static void BM_getCurrentJulian(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(getCurrentJulian());
}
BENCHMARK(BM_getCurrentJulian);

static void BM_GetLSiderealTime(benchmark::State& state) {
    float lon = -117.14901f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lon);
        benchmark::DoNotOptimize(GetLSiderealTime(lon));
    }
}
BENCHMARK(BM_GetLSiderealTime);

static void BM_RaDecToAzEl(benchmark::State& state) {
    float ra = 6.0f, dec = 20.0f, lat = 33.0f, lon = -117.14901f, az, el;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ra);
        RaDecToAzEl(ra, dec, lat, lon, az, el);
        benchmark::DoNotOptimize(az);
        benchmark::DoNotOptimize(el);
    }
}
BENCHMARK(BM_RaDecToAzEl);

static void BM_AzElToRaDec(benchmark::State& state) {
    float az = 135.0f, el = 45.0f, lat = 33.0f, lon = -117.14901f, ra, dec;
    for (auto _ : state) {
        benchmark::DoNotOptimize(az);
        AzElToRaDec(az, el, lat, lon, ra, dec);
        benchmark::DoNotOptimize(ra);
        benchmark::DoNotOptimize(dec);
    }
}
BENCHMARK(BM_AzElToRaDec);

static void BM_HrsToSex(benchmark::State& state) {
    float h = 18.697376f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(HrsToSex(h));
    }
}
BENCHMARK(BM_HrsToSex);

BENCHMARK_MAIN();
