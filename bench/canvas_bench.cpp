// The sky map's full redraw against a bare copy: one copy of the chart-sized picture, and
// the widest overlay, an arc across nearly the whole chart.

#include <benchmark/benchmark.h>

#include "Canvas.h"

namespace {
constexpr int chartWidth = 942, chartHeight = 485;
}

// The baseline: copying the chart onto the shown picture.
static void BM_DrawChartPicture(benchmark::State& state) {
    const toolkit::Picture chart(chartWidth, chartHeight, QColor(0, 0, 64));
    toolkit::Picture shown(chartWidth, chartHeight);
    toolkit::Canvas canvas(shown);
    for (auto _ : state) {
        canvas.draw(0, 0, chart);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawChartPicture);

static void BM_ArcNearlyFullWidth(benchmark::State& state) {
    toolkit::Picture shown(chartWidth, chartHeight);
    toolkit::Canvas canvas(shown);
    canvas.setPenMode(toolkit::PenMode::White);
    for (auto _ : state) {
        canvas.arc(1, 200, chartWidth - 1, 231, 0, 0, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArcNearlyFullWidth);

BENCHMARK_MAIN();
