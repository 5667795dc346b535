// The particle effect reader: untrusted bytes give an effect whose every
// emitter is whole, and the effect written back reads back the same.
#include "FuzzSupport.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Render/Particles/EffectData.h"
#include "Engine/Render/Particles/EmitterData.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    EffectData effect;
    effect.BufferLoad(data, static_cast<int>(size));
    for (int i = 0; i < effect.GetNumEmitters(); ++i) {
        const EmitterData* emitter = effect.GetEmitterData(i);
        FUZZ_CHECK(emitter != nullptr);
        for (int c = 0; c < EmitterData::kCurveCount; ++c) {
            // Reading every curve anywhere stays within its segments.
            const CurveData& curve = emitter->Curve(c);
            curve.GetYFast(curve.GetDomain() * 0.5f);
            FUZZ_CHECK(curve.GetDomain() > 0.0f && curve.GetRange() > 0.0f);
        }
    }

    BinaryWriter writer(1024u);
    effect.Write(writer);
    const std::vector<uint8_t> first = writer.GetBytes();
    EffectData again;
    again.BufferLoad(first.data(), static_cast<int>(first.size()));
    FUZZ_CHECK(again.GetNumEmitters() == effect.GetNumEmitters());
    BinaryWriter rewriter(1024u);
    again.Write(rewriter);
    FUZZ_CHECK(rewriter.GetBytes() == first);
    return 0;
}
