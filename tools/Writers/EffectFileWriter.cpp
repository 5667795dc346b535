/*
 * Turns emitter settings into the bytes of a particle effect file, with each block in a current or
 * an old form. The block writers append little-endian words, float bit patterns and
 * length-prefixed strings to a byte vector, and WriteEffectFile joins the version word with each
 * emitter's name and block. A stated length or count replaces only the word written; the data
 * behind it stays complete.
 */
#include "Writers/EffectFileWriter.h"

#include <cstring>

namespace GAME {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    Put32(out, word);
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    Put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void PutCurve(std::vector<uint8_t>& out, const EffectCurve& curve)
{
    PutFloat(out, curve.domain);
    PutFloat(out, curve.range);
    Put32(out, static_cast<uint32_t>(curve.points.size()));
    for (const auto& [x, y] : curve.points)
    {
        PutFloat(out, x);
        PutFloat(out, y);
    }
}

// A missing value reads as T{}, which is zero or an empty string here. The old form has fixed
// slots without counts, so each slot must be filled even when an emitter's lists are short.
template <class T>
T At(const std::vector<T>& values, std::size_t index)
{
    return index < values.size() ? values[index] : T{};
}

} // namespace

EffectCurve FlatEffectCurve(float y, float range, float domain)
{
    return EffectCurve{domain, range, {{0.0f, y}, {domain, y}}};
}

EffectEmitter DefaultEffectEmitter(const std::string& name)
{
    // Range and value of each curve; curves 12 and 13 keep the ramp from 0 to
    // the range.
    static const float kCurves[26][2] = {
        {1, 1},   {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {720, 360}, {0.5f, 0.25f}, {200, 80}, {10, 0}, {10, 5},
        {10, 5},  {10, 5},   {10, 5},   {1, -1},   {1, -1},    {360, 10},     {1, 0.5f}, {50, 25}, {4, 0},
        {6, 3},   {6, 3},    {6, 3},    {1, 0},    {1, 0.5f},  {1, 0.5f},     {1, 0.5f}, {15, 5},
    };
    EffectEmitter emitter;
    emitter.name = name;
    emitter.strings = {"Effects/Default/particletest.tex", "Shaders/Particle/ParticleAdditive.ssh"};
    emitter.booleans.assign(12, 0);
    emitter.integers = {0, 0};
    emitter.floats = {10.0f, 0.0f, 0.0f, 0.0f};
    // A negative value in the table only marks a ramp: {1, -1} becomes the points (0, 0) and (10,
    // 1). Zero is an ordinary value, so {10, 0} is a flat line at 0.
    for (const auto& [range, value] : kCurves)
        emitter.curves.push_back(value < 0 ? EffectCurve{10.0f, range, {{0.0f, 0.0f}, {10.0f, range}}}
                                           : FlatEffectCurve(value, range));
    return emitter;
}

std::vector<uint8_t> WriteEmitterBlock(const EffectEmitter& emitter)
{
    // The body is built first because its length goes in front of it. That length leaves out the
    // 12 bytes of tag, id and length: an emitter with empty lists has five zero counts, so it
    // states 20 and the block takes 32 bytes.
    std::vector<uint8_t> body;
    Put32(body, static_cast<uint32_t>(emitter.strings.size()));
    for (const std::string& text : emitter.strings)
        PutString(body, text);
    Put32(body, static_cast<uint32_t>(emitter.booleans.size()));
    for (uint32_t value : emitter.booleans)
        Put32(body, value);
    Put32(body, static_cast<uint32_t>(emitter.integers.size()));
    for (int32_t value : emitter.integers)
        Put32(body, static_cast<uint32_t>(value));
    Put32(body, static_cast<uint32_t>(emitter.floats.size()));
    for (float value : emitter.floats)
        PutFloat(body, value);
    Put32(body, static_cast<uint32_t>(emitter.curves.size()));
    for (const EffectCurve& curve : emitter.curves)
        PutCurve(body, curve);

    std::vector<uint8_t> out = {'P', 'F', 'X', '1'};
    Put32(out, 0);
    Put32(out, emitter.statedChunkLength.value_or(static_cast<uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Only the first string and the first six booleans have a place in this form. It carries no tag
// and no length, so the end of the block follows only from the curve count and the point count of
// each curve.
std::vector<uint8_t> WriteOldEmitterBlock(const EffectEmitter& emitter)
{
    std::vector<uint8_t> out;
    PutString(out, At(emitter.strings, 0));
    Put32(out, emitter.blendSource);
    Put32(out, emitter.blendDestination);
    for (std::size_t i : {0, 1, 2, 3})
        Put32(out, At(emitter.booleans, i));
    Put32(out, static_cast<uint32_t>(At(emitter.integers, 0)));
    Put32(out, At(emitter.booleans, 4));
    Put32(out, static_cast<uint32_t>(At(emitter.integers, 1)));
    Put32(out, At(emitter.booleans, 5));
    for (std::size_t i = 0; i < 4; ++i)
        PutFloat(out, At(emitter.floats, i));
    Put32(out, emitter.statedCurveCount.value_or(static_cast<uint32_t>(emitter.curves.size())));
    for (const EffectCurve& curve : emitter.curves)
        PutCurve(out, curve);
    return out;
}

std::vector<uint8_t> WriteEffectFile(const std::vector<EffectEmitter>& emitters, uint32_t version,
                                     const std::vector<bool>& oldForm)
{
    std::vector<uint8_t> out;
    Put32(out, version);
    for (std::size_t i = 0; i < emitters.size(); ++i)
    {
        PutString(out, emitters[i].name);
        // Emitters beyond the end of `oldForm` get the current form, and the index test must come
        // first because it guards the lookup. The file holds no emitter count.
        const std::vector<uint8_t> block =
            i < oldForm.size() && oldForm[i] ? WriteOldEmitterBlock(emitters[i]) : WriteEmitterBlock(emitters[i]);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

} // namespace GAME
