#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Scene/CurveData.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// The complete settings of one particle emitter: two resource names, twelve
// switches, two integers, four floats and 26 curves read over emitter time or
// particle age. Indexes out of range read as false, 0 or null and are not
// written.
class EmitterData
{
public:
    static constexpr int kStringCount = 2;
    static constexpr int kBooleanCount = 12;
    static constexpr int kIntegerCount = 2;
    static constexpr int kFloatCount = 4;
    static constexpr int kCurveCount = 26;

    // Strings.
    static constexpr int kTextureString = 0;
    static constexpr int kShaderString = 1;

    // Booleans.
    static constexpr int kLoop = 0;
    static constexpr int kEmitLocally = 1;
    static constexpr int kAlignToVelocity = 2;
    // Particles head for the centre of the emission shape.
    static constexpr int kAimAtTarget = 3;
    static constexpr int kRandomSpin = 4;
    static constexpr int kFlat = 5;
    static constexpr int kLight = 6;
    static constexpr int kLightShadows = 7;
    static constexpr int kNightLight = 8;
    static constexpr int kOrientVertically = 10;
    static constexpr int kLightSimpleMode = 11;

    // Integers.
    static constexpr int kShapeInteger = 0;
    static constexpr int kFrameRateInteger = 1;

    // Floats.
    static constexpr int kLifetimeFloat = 0;
    static constexpr int kRotationXFloat = 1;

    // Curves.
    static constexpr int kAlphaCurve = 0;
    static constexpr int kRedCurve = 1;
    static constexpr int kGreenCurve = 2;
    static constexpr int kBlueCurve = 3;
    static constexpr int kSpinCurve = 4;
    static constexpr int kSizeCurve = 5;
    static constexpr int kRateCurve = 6;
    static constexpr int kSpeedCurve = 7;
    static constexpr int kGravityCurve = 8;
    static constexpr int kOffsetXCurve = 9;
    static constexpr int kSpreadCurve = 14;
    static constexpr int kRadiusCurve = 15;
    static constexpr int kStretchCurve = 17;
    static constexpr int kSpinXCurve = 18;
    static constexpr int kDragCurve = 21;
    static constexpr int kLightRedCurve = 22;
    static constexpr int kLightRadiusCurve = 25;

    static constexpr const char* kDefaultTexture = "Effects/Default/particletest.tex";
    static constexpr const char* kDefaultShader = "Shaders/Particle/ParticleAdditive.ssh";
    static constexpr const char* kCombineShader = "Shaders/Particle/ParticleCombine.ssh";
    static constexpr const char* kAdditiveSmoothShader = "Shaders/Particle/ParticleAdditiveSmooth.ssh";
    static constexpr const char* kBlockMagic = "PFX1";
    // Longest string the reader takes.
    static constexpr uint32_t kMaxStringLength = 1048576;

    // Every curve a flat line at its default value; not looping.
    EmitterData();
    // A deep copy; a null source gives the defaults.
    explicit EmitterData(const EmitterData* other);
    EmitterData(const EmitterData&) = delete;
    EmitterData& operator=(const EmitterData&) = delete;

    // The block in its current form: "PFX1", a chunk, the counted settings.
    void BinaryWrite(BinaryWriter& writer) const;
    // Reads a block in either form, the current one within its chunk. Values
    // beyond the record's slots are read and dropped. False when the block,
    // one of its strings or curves runs past its chunk or the data, or a
    // curve cannot be taken; the record is then partly read and the caller
    // drops it.
    bool BinaryRead(BinaryReader& reader);

    const std::string& GetString(int index) const;
    void SetString(int index, const std::string& value);
    const std::string& GetTextureName() const { return strings[kTextureString]; }
    void SetTextureName(const std::string& value) { strings[kTextureString] = value; }
    const std::string& GetShaderName() const { return strings[kShaderString]; }
    void SetShaderName(const std::string& value) { strings[kShaderString] = value; }

    bool GetBoolean(int index) const { return IsIndex(index, kBooleanCount) && booleans[index]; }
    void SetBoolean(int index, bool value)
    {
        if (IsIndex(index, kBooleanCount))
            booleans[index] = value;
    }
    int GetInteger(int index) const { return IsIndex(index, kIntegerCount) ? integers[index] : 0; }
    void SetInteger(int index, int value)
    {
        if (IsIndex(index, kIntegerCount))
            integers[index] = value;
    }
    float GetFloat(int index) const { return IsIndex(index, kFloatCount) ? floats[index] : 0.0f; }
    void SetFloat(int index, float value)
    {
        if (IsIndex(index, kFloatCount))
            floats[index] = value;
    }

    bool GetLoop() const { return booleans[kLoop]; }
    // Also sets the loop flag of every curve read over emitter time.
    void SetLoop(bool value);

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    bool GetDebugLines() const { return debugLines; }
    void SetDebugLines(bool value) { debugLines = value; }

    const CurveData* GetCurve(int index) const { return IsIndex(index, kCurveCount) ? &curves[index] : nullptr; }
    CurveData* GetCurve(int index) { return IsIndex(index, kCurveCount) ? &curves[index] : nullptr; }
    // A curve by an index the caller knows is valid.
    const CurveData& Curve(int index) const { return curves[static_cast<std::size_t>(index)]; }
    // The curve at x with a centred curve's half range taken off.
    float GetCentred(int index, float x) const
    {
        const CurveData& curve = Curve(index);
        return curve.GetYFast(x) - curve.GetRange() * 0.5f;
    }

    // Whether the curve is read over emitter time (and follows the loop).
    static bool IsEmitterTimeCurve(int index);

    std::size_t GetAllocatedSize() const;

private:
    static bool IsIndex(int index, int count) { return index >= 0 && index < count; }
    bool ReadCurrentForm(BinaryReader& block);
    bool ReadOldForm(BinaryReader& reader);

    bool debugLines = true;
    bool enabled = true;
    std::array<std::string, kStringCount> strings;
    std::array<bool, kBooleanCount> booleans{};
    std::array<int32_t, kIntegerCount> integers{};
    std::array<float, kFloatCount> floats{10.0f, 0.0f, 0.0f, 0.0f};
    std::array<CurveData, kCurveCount> curves;
};

} // namespace GAME
