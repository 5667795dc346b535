// A particle's life along one curve, as an emitter evaluates it every frame:
// CurveData::GetY with its cached segment against a plain scan of the segments.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Scene/CurveData.h"

namespace {

// Spreads the points evenly over x from 0 to 10 while y cycles through 0, 0.4 and 0.8: four points
// give x of 0, 3.33, 6.67 and 10 with y of 0, 0.4, 0.8 and 0. pointCount must be at least 2, as it
// is divided by pointCount - 1.
GAME::CurveData MakeCurve(int pointCount)
{
    GAME::CurveData curve;
    std::vector<GAME::Vec2>& points = curve.GetPointList();
    points.clear();
    for (int i = 0; i < pointCount; ++i)
        points.push_back(GAME::Vec2(10.0f * static_cast<float>(i) / static_cast<float>(pointCount - 1),
                                    static_cast<float>(i % 3) * 0.4f));
    // The points were pushed straight into the curve's own list, so the segments have to be
    // rebuilt from them before the first evaluation.
    curve.UpdateSegmentList();
    return curve;
}

// At 0.01 a step this sweeps x from 0 to 9.99, just short of the last point at 10.
constexpr int kSteps = 1000;

void CurveEvaluate_Ours(benchmark::State& state)
{
    GAME::CurveData curve = MakeCurve(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int step = 0; step < kSteps; ++step)
            benchmark::DoNotOptimize(curve.GetY(static_cast<float>(step) * 0.01f));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void CurveEvaluate_Baseline(benchmark::State& state)
{
    const GAME::CurveData curve = MakeCurve(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int step = 0; step < kSteps; ++step)
            benchmark::DoNotOptimize(curve.GetYFast(static_cast<float>(step) * 0.01f));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

} // namespace

BENCHMARK(CurveEvaluate_Ours)->Name("CurveEvaluate/Ours")->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(CurveEvaluate_Baseline)->Name("CurveEvaluate/Baseline")->Arg(4)->Arg(16)->Arg(64);
