// The sky map's full redraw against one bare copy of the chart bitmap, in the same run.
// Goal: a full redraw costs at most 5 times the bare copy. Also one second of search
// mode: ten search ticks and two redraws of the refresh tick.

#include <cstdlib>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Application.h"
#include "Canvas.h"
#include "SystemClock.h"
#include "uAbout.h"
#include "uClock.h"
#include "uMount.h"
#include "uSkyMap.h"

namespace {

void startProgram() {
    static bool started = false;
    if (started) return;
    started = true;
    auto& app = toolkit::Application::instance();
    app.createForm(frmClock);
    app.createForm(frmAbout);
    app.createForm(frmMount);
    app.createForm(frmSkyMap);
    frmSkyMap->swSearch->setChecked(true); // the lock test reads the beam width as well
}

void BM_BareChartCopy(benchmark::State& state) {
    startProgram();
    const toolkit::Picture& clean = frmSkyMap->imgTemp->picture();
    toolkit::Picture shown(clean.image());
    toolkit::Canvas canvas(shown);
    for (auto _ : state) {
        canvas.draw(0, 0, clean);
        benchmark::DoNotOptimize(shown.image().constBits());
    }
}
BENCHMARK(BM_BareChartCopy);

// Argument: the zone width. Each edge of the zone stops after one full turn, so a width of
// 1e9 costs what 360 does, and a redraw converts at most about 2400 chart points.
void BM_DrawSearchArea(benchmark::State& state) {
    startProgram();
    frmMount->nsZoneWidth->setValue(double(state.range(0)));
    for (auto _ : state) frmSkyMap->DrawSearchArea();
    state.counters["chart_points"] = frmSkyMap->chartPointsInLastRedraw();
    frmMount->nsZoneWidth->setValue(10);
}
BENCHMARK(BM_DrawSearchArea)->Arg(10)->Arg(360)->Arg(1000000000);

void BM_SearchModeSecond(benchmark::State& state) {
    startProgram();
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) frmClock->tmrSearchTimer(frmClock->tmrSearch);
        frmSkyMap->DrawSearchArea();
        frmSkyMap->DrawSearchArea();
    }
}
BENCHMARK(BM_SearchModeSecond)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config; // the windows read and write their settings here, not the user's
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    toolkit::QtApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
