// The generator's noise texels (each lattice value worked out once and
// shared by the nine texels that read it) against the formula evaluated
// nine times per texel.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Engine/Scene/GraphicsNoiseGen.h"

namespace {

// Unsigned arithmetic wraps modulo 2^32, which the hash relies on; signed overflow would be
// undefined. The mask keeps 31 bits, so k runs from 0 to 2147483647 and the result from 1.0 down
// to just above -1.0.
double Lattice(uint32_t a, uint32_t b, uint32_t index)
{
    const uint32_t h = a * 521u + b + index * 67777u;
    const uint32_t k = (h * (h * h * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    return 1.0 - static_cast<double>(k) * 9.31322574615e-10;
}

// Writes 32 * 32 = 1024 bytes row by row, so texels must have room for that many.
void MakeTexelsDirectly(int index, uint8_t* texels)
{
    const uint32_t s = static_cast<uint32_t>(index);
    for (uint32_t r = 0; r < 32; ++r)
        for (uint32_t x = 0; x < 32; ++x)
        {
            // Neighbours wrap on a lattice of period 31, not 32: r = 30 reads rows 29, 30 and 0,
            // and r = 31 reads rows 30, 0 and 1.
            const uint32_t rm = (r - 1u) % 31u, r0 = r % 31u, rp = (r + 1u) % 31u;
            const uint32_t xm = (x - 1u) % 31u, x0 = x % 31u, xp = (x + 1u) % 31u;
            // The weights add up to one (4 * 0.125 + 4 * 0.0625 + 0.25), so the sum stays within
            // the range of a single lattice value.
            const double sum = (Lattice(r0, xm, s) + Lattice(r0, xp, s) + Lattice(rm, x0, s) + Lattice(rp, x0, s)) * 0.125 +
                               (Lattice(rm, xm, s) + Lattice(rm, xp, s) + Lattice(rp, xm, s) + Lattice(rp, xp, s)) * 0.0625 +
                               Lattice(r0, x0, s) * 0.25;
            // Maps -1..1 onto 0..254 and truncates: a sum of 0 gives 127 and a sum of 1 gives 254,
            // so the byte cannot overflow.
            texels[r * 32 + x] = static_cast<uint8_t>(static_cast<int>((sum + 1.0) * 127.0));
        }
}

void NoiseTexels_Ours(benchmark::State& state)
{
    uint8_t texels[32 * 32];
    for (auto _ : state)
        for (int index = 0; index < state.range(0); ++index)
        {
            GAME::GraphicsNoiseGen::MakeNoiseTexels(index, texels);
            benchmark::DoNotOptimize(texels);
        }
    // An item is one whole set of 1024 texels, not one texel.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NoiseTexels_Baseline(benchmark::State& state)
{
    uint8_t texels[32 * 32];
    for (auto _ : state)
        for (int index = 0; index < state.range(0); ++index)
        {
            MakeTexelsDirectly(index, texels);
            benchmark::DoNotOptimize(texels);
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(NoiseTexels_Ours)->Name("NoiseTexels/Ours")->Arg(256);
BENCHMARK(NoiseTexels_Baseline)->Name("NoiseTexels/Baseline")->Arg(256);
