/*
 * Gives an emitter's settings their defaults, copies them, and moves them to and from binary. Both
 * constructors start from the default table, and reading overwrites slots in place, so whatever a
 * block does not hold keeps the value the record had before. BinaryRead picks one of two layouts
 * by the leading magic; BinaryWrite produces the newer one, so its order and that of
 * ReadCurrentForm must change together. The loop switch lives in a boolean and in flags on the
 * emitter time curves, and SetLoop sets both.
 */
#include "Engine/Render/Particles/EmitterData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

struct CurveDefault
{
    float range;
    float value; // NaN: the curve keeps its points (0, 0) and (10, 1) scaled to the range
    bool halfGraph;
    PSColor color;
};

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

// Entry i sets up curve i, so the order must follow the curve indexes. Half-graph entries start at
// half their range, which GetCentred takes off again: the spin curve, entry 4, holds 360 of 720
// and so reads as 360 - 720 * 0.5 = 0.
constexpr CurveDefault kCurveDefaults[EmitterData::kCurveCount] = {
    {1, 1, false, 4},        {1, 0.5f, false, 5},   {1, 0.5f, false, 2},   {1, 0.5f, false, 3},
    {720, 360, true, 1},     {0.5f, 0.25f, false, 1}, {200, 80, false, 1}, {10, 0, false, 1},
    {10, 5, true, 1},        {10, 5, true, 1},      {10, 5, true, 1},      {10, 5, true, 1},
    {1, kNoValue, false, 1}, {1, kNoValue, false, 1}, {360, 10, false, 1}, {1, 0.5f, false, 1},
    {50, 25, true, 1},       {4, 0, false, 1},      {6, 3, true, 1},       {6, 3, true, 1},
    {6, 3, true, 1},         {1, 0, false, 1},      {1, 0.5f, false, 5},   {1, 0.5f, false, 2},
    {1, 0.5f, false, 3},     {15, 5, false, 1},
};

// Indexes of the curves that follow the loop switch; SetLoop and IsEmitterTimeCurve both go by
// this list, so a curve newly read over emitter time has to be added here.
constexpr int kEmitterTimeCurves[] = {6, 7, 9, 10, 11, 14, 15, 18, 19, 20, 22, 23, 24, 25};

// The strings of a block: a length above the limit leaves the slot as it was
// and only its length word is read; one running past the data fails.
enum class StringRead
{
    Read,
    Skipped,
    Failed,
};

StringRead ReadBoundedString(BinaryReader& reader, std::string& out)
{
    const uint32_t length = reader.ReadUInt32();
    if (!reader.IsValid())
        return StringRead::Failed;
    // Tested before the data is checked for room, so an oversized length gives Skipped even when
    // the data is too short to hold it. A length of exactly the limit is still taken.
    if (length > EmitterData::kMaxStringLength)
        return StringRead::Skipped;
    if (!reader.CanRead(length))
        return StringRead::Failed;
    // Copies by length, so the text needs no terminator and may hold zero bytes.
    out.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
    reader.Skip(length);
    return StringRead::Read;
}

} // namespace

EmitterData::EmitterData()
{
    strings[kTextureString] = kDefaultTexture;
    strings[kShaderString] = kDefaultShader;
    for (int i = 0; i < kCurveCount; ++i)
    {
        const CurveDefault& d = kCurveDefaults[i];
        CurveData& curve = curves[static_cast<std::size_t>(i)];
        curve.SetColor(d.color);
        curve.SetHalfGraph(d.halfGraph);
        if (i == kDragCurve)
            curve.SetRange(6.0f);
        curve.SetRange(d.range);
        // NaN compares unequal even to itself, so a plain comparison with kNoValue would never
        // match. Curves 12 and 13 take this way out and keep their slope.
        if (!std::isnan(d.value))
            curve.SetFirstLastY(d.value, d.value);
    }
    SetLoop(false);
}

EmitterData::EmitterData(const EmitterData* other) : EmitterData()
{
    if (other == nullptr)
        return;
    debugLines = other->debugLines;
    enabled = other->enabled;
    strings = other->strings;
    booleans = other->booleans;
    integers = other->integers;
    floats = other->floats;
    for (int i = 0; i < kCurveCount; ++i)
        curves[static_cast<std::size_t>(i)].Copy(&other->curves[static_cast<std::size_t>(i)]);
    // Comes after the curves are copied, so the emitter time curves end up with the copied switch
    // whatever flag they held.
    SetLoop(booleans[kLoop]);
}

bool EmitterData::IsEmitterTimeCurve(int index)
{
    for (int curve : kEmitterTimeCurves)
        if (curve == index)
            return true;
    return false;
}

// Setting kLoop through SetBoolean changes the switch alone and leaves the curves' flags behind.
void EmitterData::SetLoop(bool value)
{
    booleans[kLoop] = value;
    for (int curve : kEmitterTimeCurves)
        curves[static_cast<std::size_t>(curve)].SetLoop(value);
}

const std::string& EmitterData::GetString(int index) const
{
    // Static, so the reference returned for a bad index outlives the call.
    static const std::string kEmpty;
    return IsIndex(index, kStringCount) ? strings[static_cast<std::size_t>(index)] : kEmpty;
}

void EmitterData::SetString(int index, const std::string& value)
{
    if (IsIndex(index, kStringCount))
        strings[static_cast<std::size_t>(index)] = value;
}

std::size_t EmitterData::GetAllocatedSize() const
{
    std::size_t size = 0;
    for (const std::string& text : strings)
        size += text.capacity() - 1;
    for (const CurveData& curve : curves)
        size += curve.GetAllocatedSize();
    return size;
}

// Each group is preceded by its count, which lets a reader with more or fewer slots stay in step.
// The enabled and debug line flags are not written.
void EmitterData::BinaryWrite(BinaryWriter& writer) const
{
    writer.WriteBytes(kBlockMagic, 4);
    writer.BeginChunk(0);
    writer.WriteUInt32(kStringCount);
    for (const std::string& text : strings)
        writer.WriteString(text);
    writer.WriteUInt32(kBooleanCount);
    for (bool value : booleans)
        writer.WriteBool(value);
    writer.WriteUInt32(kIntegerCount);
    for (int32_t value : integers)
        writer.WriteInt32(value);
    writer.WriteUInt32(kFloatCount);
    for (float value : floats)
        writer.WriteFloat(value);
    writer.WriteUInt32(kCurveCount);
    for (const CurveData& curve : curves)
        curve.BinaryWrite(writer);
    writer.EndChunk();
}

bool EmitterData::BinaryRead(BinaryReader& reader)
{
    const uint32_t start = reader.GetPosition();
    // An old block opens with a string length instead. Read as one, these four bytes exceed 800
    // million in either byte order, far above kMaxStringLength, so they cannot be the length of a
    // texture name the reader would take.
    if (reader.CanRead(4) && std::memcmp(reader.GetCurrent(), kBlockMagic, 4) == 0)
    {
        reader.Skip(4);
        reader.ReadUInt32(); // chunk id
        const uint32_t length = reader.ReadUInt32();
        if (!reader.CanRead(length))
            return false;
        BinaryReader block = reader.ReadSubReader(length);
        return ReadCurrentForm(block);
    }
    reader.SetPosition(start);
    return ReadOldForm(reader);
}

bool EmitterData::ReadCurrentForm(BinaryReader& block)
{
    const uint32_t stringCount = block.ReadUInt32();
    for (uint32_t i = 0; i < stringCount; ++i)
    {
        // Takes a string beyond the slots, which must still be read to reach what follows it.
        std::string dropped;
        std::string& slot = i < kStringCount ? strings[i] : dropped;
        if (ReadBoundedString(block, slot) == StringRead::Failed)
            return false;
    }

    // Counted values: those beyond the slots are read and dropped.
    auto readValues = [&block](auto&& store, int slots) {
        const uint32_t count = block.ReadUInt32();
        // Checked before the loop, so a huge count fails at once. With 14 booleans in the block,
        // 12 are stored and the last two words are read without being kept.
        if (!block.CanReadElements(count, 4))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t word = block.ReadUInt32();
            if (i < static_cast<uint32_t>(slots))
                store(i, word);
        }
        return true;
    };
    if (!readValues([this](uint32_t i, uint32_t word) { booleans[i] = word != 0; }, kBooleanCount))
        return false;
    // The loop above writes the switch directly; this passes it on to the curves.
    SetLoop(booleans[kLoop]);
    if (!readValues([this](uint32_t i, uint32_t word) { integers[i] = static_cast<int32_t>(word); },
                    kIntegerCount) ||
        !readValues([this](uint32_t i, uint32_t word) { floats[i] = std::bit_cast<float>(word); }, kFloatCount))
        return false;

    const uint32_t curveCount = block.ReadUInt32();
    if (!block.IsValid())
        return false;
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        CurveData dropped;
        CurveData& slot = i < kCurveCount ? curves[i] : dropped;
        if (!slot.BinaryRead(block))
            return false;
    }
    return true;
}

bool EmitterData::ReadOldForm(BinaryReader& reader)
{
    if (ReadBoundedString(reader, strings[kTextureString]) == StringRead::Failed)
        return false;
    // The blend pair chooses the shader.
    const uint32_t source = reader.ReadUInt32();
    // A pair not listed below leaves the shader name as it was, which is the default in a new
    // record.
    const uint32_t destination = reader.ReadUInt32();
    if (source == 6 && destination == 0)
        strings[kShaderString] = kDefaultShader;
    else if (source == 6 && destination == 8)
        strings[kShaderString] = kCombineShader;
    else if (source == 9 && destination == 0)
        strings[kShaderString] = kAdditiveSmoothShader;
    SetLoop(reader.ReadUInt32() != 0);
    booleans[kEmitLocally] = reader.ReadUInt32() != 0;
    booleans[kAlignToVelocity] = reader.ReadUInt32() != 0;
    booleans[kAimAtTarget] = reader.ReadUInt32() != 0;
    integers[kShapeInteger] = reader.ReadInt32();
    booleans[kRandomSpin] = reader.ReadUInt32() != 0;
    integers[kFrameRateInteger] = reader.ReadInt32();
    booleans[kFlat] = reader.ReadUInt32() != 0;
    // This form stores no count for the floats, so kFloatCount is part of its layout.
    for (float& value : floats)
        value = reader.ReadFloat();
    const uint32_t curveCount = reader.ReadUInt32();
    if (!reader.IsValid())
        return false;
    // More curves than slots is not a failure: none are read and the curves stay as they were.
    // With a count of 20, the first 20 are read and the other six keep their state.
    if (curveCount > kCurveCount)
        return true;
    for (uint32_t i = 0; i < curveCount; ++i)
        if (!curves[i].BinaryRead(reader))
            return false;
    return true;
}

} // namespace GAME
