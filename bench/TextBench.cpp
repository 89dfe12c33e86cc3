// Cost of text: laying out and drawing a three-line label (a main-menu tip, wrapped, with an orange span)
// with an empty glyph cache, with no font open yet, and with everything cached; and the LED board's width
// measurement.
#include <benchmark/benchmark.h>

#include "platform/ui/RichText.h"

using namespace korvalo;

namespace {

const char* kTip =
    "After time-out, if score is equal, a winner will be determined with <color=orange>GOLDEN GOAL</color> "
    "rule";

TextStyle tipStyle() {
    TextStyle style;
    style.fontSize = 40;
    style.wrapWidth = 760;
    style.alignment = TextAlign::MiddleCenter;
    return style;
}

void layoutAndRender(benchmark::State& state) {
    TextLayout layout = layoutText(kTip, tipStyle(), static_cast<float>(state.range(0)) / 100);
    Image image = renderTextInRect(layout, layout.pixelWidth, layout.pixelHeight);
    benchmark::DoNotOptimize(image.rgba.data());
    state.counters["lines"] = static_cast<double>(layout.lines.size());
    state.counters["glyphs"] = static_cast<double>(layout.glyphs.size());
}

void BM_TipLabel_ColdGlyphs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FontLibrary::instance().clearGlyphCache();
        state.ResumeTiming();
        layoutAndRender(state);
    }
}

void BM_TipLabel_ColdFonts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FontLibrary::instance().closeFonts();
        state.ResumeTiming();
        layoutAndRender(state);
    }
}

void BM_TipLabel_Warm(benchmark::State& state) {
    layoutAndRender(state);
    for (auto _ : state) layoutAndRender(state);
}

void BM_TipLayoutOnly_Warm(benchmark::State& state) {
    float scale = static_cast<float>(state.range(0)) / 100;
    layoutText(kTip, tipStyle(), scale);
    for (auto _ : state) benchmark::DoNotOptimize(layoutText(kTip, tipStyle(), scale).pixelHeight);
}

void BM_BoardPreferredWidth_Warm(benchmark::State& state) {
    TextStyle style;
    style.fontSize = 60;
    preferredWidth("Team Name - Backyard Team ", style);
    for (auto _ : state) benchmark::DoNotOptimize(preferredWidth("Team Name - Backyard Team ", style));
}

}  // namespace

// The argument is the window's scale in percent: 100 at 1080 x 1920, 50 at 540 x 960.
BENCHMARK(BM_TipLabel_ColdGlyphs)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipLabel_ColdFonts)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipLabel_Warm)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipLayoutOnly_Warm)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardPreferredWidth_Warm)->Unit(benchmark::kMicrosecond);
