#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// One curve of an emitter: domain, range, then the points.
struct EffectCurve
{
    float domain = 10.0f;
    float range = 1.0f;
    std::vector<std::pair<float, float>> points;
};

// One emitter of a particle effect file, with every value the block holds.
// The counted lists are written with their own sizes, so a test may give
// more or fewer values than an emitter has slots.
struct EffectEmitter
{
    std::string name = "Emitter";
    std::vector<std::string> strings;
    std::vector<uint32_t> booleans;
    std::vector<int32_t> integers;
    std::vector<float> floats;
    std::vector<EffectCurve> curves;
    // A chunk length that lies about the block; the true one when unset.
    std::optional<uint32_t> statedChunkLength;

    // The old form (no "PFX1"): the blend pair that picks the shader, and a
    // curve count that lies about the curves that follow.
    uint32_t blendSource = 6;
    uint32_t blendDestination = 0;
    std::optional<uint32_t> statedCurveCount;
};

// A new emitter's settings: the default texture and additive shader, all
// twelve switches off, shape 0 and frame rate 0, lifetime 10 and no initial
// rotation, and each of the 26 curves a flat line at its default value.
EffectEmitter DefaultEffectEmitter(const std::string& name = "Emitter");
// A flat line at y over [0, domain].
EffectCurve FlatEffectCurve(float y, float range, float domain = 10.0f);

// An emitter block in the current form: "PFX1", chunk id 0, the chunk length,
// then the counted strings, booleans, integers, floats and curves.
std::vector<uint8_t> WriteEmitterBlock(const EffectEmitter& emitter);
// An emitter block in the old form: texture, blend pair, the switches and
// numbers in their old order, the curve count and curves.
std::vector<uint8_t> WriteOldEmitterBlock(const EffectEmitter& emitter);
// A whole effect file: the version, then each emitter's name and block
// (old-form blocks for the emitters flagged in `oldForm`).
std::vector<uint8_t> WriteEffectFile(const std::vector<EffectEmitter>& emitters, uint32_t version = 101,
                                     const std::vector<bool>& oldForm = {});

} // namespace GAME
