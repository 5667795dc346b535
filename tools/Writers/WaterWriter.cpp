/*
 * Serialises water data into one byte stream: magic, version and counts first, then types, layers,
 * paths and, from version 2, wave sets. Write is the single walk over the data, and Out does the
 * low-level writing while optionally noting where each field stops. WaterData keeps the bytes and
 * FieldEnds keeps the offsets, so the two agree for the same input. Declared counts and lengths
 * change only the number written, not the items that follow.
 */
#include "Writers/WaterWriter.h"

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

class Out
{
public:
    explicit Out(std::vector<std::size_t>* ends) : ends(ends) {}

    // Records the current size as a field end; the magic ends at 4 and the version at 8. Does
    // nothing when no list was given.
    void Mark()
    {
        if (ends != nullptr)
            ends->push_back(writer.GetBytes().size());
    }
    void UInt(uint32_t value)
    {
        writer.WriteUInt32(value);
        Mark();
    }
    void Float(float value)
    {
        writer.WriteFloat(value);
        Mark();
    }
    // Prefix and text count as one field with a single end. With "abc" and a declared length of
    // 10, the prefix says 10 but three bytes follow.
    void String(const std::string& value, std::optional<uint32_t> declaredLength = std::nullopt)
    {
        writer.WriteUInt32(declaredLength.value_or(static_cast<uint32_t>(value.size())));
        writer.WriteBytes(value.data(), static_cast<uint32_t>(value.size()));
        Mark();
    }
    void Zeros(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            writer.WriteUInt8(0);
        Mark();
    }
    void Bytes(const uint8_t* bytes, uint32_t count)
    {
        writer.WriteBytes(bytes, count);
        Mark();
    }
    void Points(const std::vector<WaterWriter::Point>& points, std::optional<uint32_t> declared)
    {
        UInt(declared.value_or(static_cast<uint32_t>(points.size())));
        for (const WaterWriter::Point& p : points)
        {
            // Written without marks: the seven floats and the zeros after them form one field of
            // 28 + 36 = 64 bytes, whose end is marked by Zeros.
            for (float value : {p.x, p.z, p.tangentX, p.tangentZ, p.normalX, p.normalZ, p.width})
                writer.WriteFloat(value);
            Zeros(36);
        }
    }
    std::vector<uint8_t> Bytes() const { return writer.GetBytes(); }

private:
    BinaryWriter writer{1024u};
    // Borrowed, may be null; the list must outlive this object.
    std::vector<std::size_t>* ends;
};

std::vector<uint8_t> Write(const WaterWriter::Data& data, std::vector<std::size_t>* ends)
{
    Out out(ends);
    out.UInt(data.magic);
    out.UInt(data.version);
    out.UInt(data.declaredTypes.value_or(static_cast<uint32_t>(data.types.size())));
    out.UInt(data.declaredLayers.value_or(static_cast<uint32_t>(data.layers.size())));
    out.UInt(data.declaredPaths.value_or(static_cast<uint32_t>(data.paths.size())));
    // Must use the same version test as the wave-set loop below, or the count and the records
    // would disagree.
    if (data.version >= 2)
        out.UInt(data.declaredWaveSets.value_or(static_cast<uint32_t>(data.waveSets.size())));
    for (const WaterWriter::Type& t : data.types)
    {
        out.UInt(1);
        for (float value : {t.minDepthOpacity, t.maxDepthOpacity, t.minDepth, t.maxDepth, t.scrollSpeed, t.smoothness,
                            t.specularity, t.reflectivity, t.direction, t.scaleX, t.scaleZ, t.red, t.green, t.blue})
            out.Float(value);
        out.String(t.name, t.declaredNameLength);
        out.String(t.skyMap);
        out.String(t.noiseTexture);
    }
    for (const WaterWriter::Layer& layer : data.layers)
    {
        out.String(layer.type);
        out.Float(layer.height);
        out.Float(layer.sizeX);
        out.Float(layer.sizeZ);
        out.UInt(layer.declaredBlocks.value_or(static_cast<uint32_t>(layer.blocks.size())));
        for (const WaterWriter::Block& block : layer.blocks)
        {
            out.UInt(block.index);
            out.Bytes(block.mask.data(), static_cast<uint32_t>(block.mask.size()));
        }
    }
    for (const WaterWriter::Path& path : data.paths)
    {
        out.String(path.type);
        out.Float(path.height);
        out.Points(path.points, path.declaredPoints);
    }
    if (data.version >= 2)
        for (const WaterWriter::WaveSet& set : data.waveSets)
        {
            out.Float(set.height);
            out.Float(set.speed);
            out.Float(set.textureDrift);
            out.UInt(set.flags);
            out.Float(set.spacing);
            // Five 4-byte values, these 40 bytes and the point count put the first point 64 bytes
            // into the set.
            out.Zeros(40);
            out.Points(set.points, set.declaredPoints);
        }
    return out.Bytes();
}

} // namespace

std::vector<uint8_t> WaterWriter::WaterData(const Data& data)
{
    return Write(data, nullptr);
}

std::vector<std::size_t> WaterWriter::FieldEnds(const Data& data)
{
    std::vector<std::size_t> ends;
    // The bytes are dropped; only the recorded offsets matter here.
    Write(data, &ends);
    return ends;
}

WaterWriter::Block WaterWriter::FilledBlock(uint32_t index, uint8_t value)
{
    Block block;
    block.index = index;
    block.mask.fill(value);
    return block;
}

WaterWriter::Point WaterWriter::StraightPoint(float x, float z, float tangent, float width)
{
    Point point;
    point.x = x;
    point.z = z;
    point.tangentX = tangent;
    // Only the sign of the tangent counts: 4 gives a normal of +1 along Z, -4 gives -1, and 0
    // gives no normal. The tangent's Z and the normal's X keep their zero defaults.
    point.normalZ = tangent > 0.0f ? 1.0f : (tangent < 0.0f ? -1.0f : 0.0f);
    point.width = width;
    return point;
}

} // namespace GAME
