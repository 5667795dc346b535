/*
 * Collects a region's water one statement at a time and turns it into the body of the water chunk
 * at the end. Add checks a statement's words before it stores anything, so a refused statement
 * leaves `types` and `data` as they were. Source order matters: layers and paths need their type
 * first, a pool works on the latest layer, and a point joins the curve that lastCurve marks.
 * Layers and paths keep their type by name, and Build looks the names up again to write the full
 * records.
 */
#include "DataBuilder/WaterCompiler.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "DataBuilder/GroundCompiler.h"
#include "DataBuilder/SourceText.h"
#include "Engine/Core/Utility.h"

namespace GAME {
namespace {

// The engine's block: 10 × 10 samples one unit apart, 9 units a block.
constexpr int kSamples = 10;
// Neighbouring blocks share a line of samples: x = 9 is column 9 of block 0 and column 0 of block
// 1, so a pool reaching it marks both.
constexpr int kBlockSpan = 9;
// The shallowest water the depth colour tells from none.
constexpr float kWetDepth = 1.0f / 255.0f;

// A field of a type statement at w[at]; `at` moves past its values.
bool ReadTypeField(const std::vector<std::string>& w, std::size_t& at, WaterWriter::Type& type)
{
    const std::map<std::string, float WaterWriter::Type::*> singles = {
        {"MinDepthOpacity", &WaterWriter::Type::minDepthOpacity},
        {"MaxDepthOpacity", &WaterWriter::Type::maxDepthOpacity},
        {"MinDepth", &WaterWriter::Type::minDepth},
        {"MaxDepth", &WaterWriter::Type::maxDepth},
        {"ScrollSpeed", &WaterWriter::Type::scrollSpeed},
        {"Smoothness", &WaterWriter::Type::smoothness},
        {"Specularity", &WaterWriter::Type::specularity},
        {"Reflectivity", &WaterWriter::Type::reflectivity},
        {"Direction", &WaterWriter::Type::direction},
    };
    const std::string& field = w[at];
    if (auto found = singles.find(field); found != singles.end())
    {
        if (!SourceText::ToFloats(w, at + 1, 1, &(type.*(found->second))))
            return false;
        at += 2;
        return true;
    }
    if (field == "TextureScale")
    {
        float v[2];
        // Written as !(v > 0), the test refuses NaN as well, which v <= 0 would let through.
        if (!SourceText::ToFloats(w, at + 1, 2, v) || !(v[0] > 0.0f) || !(v[1] > 0.0f))
            return false;
        type.scaleX = v[0];
        type.scaleZ = v[1];
        at += 3;
        return true;
    }
    if (field == "WaterColor")
    {
        float v[3];
        if (!SourceText::ToFloats(w, at + 1, 3, v))
            return false;
        type.red = v[0];
        type.green = v[1];
        type.blue = v[2];
        at += 4;
        return true;
    }
    if ((field == "SkyMapFilename" || field == "NoiseTextureName") && at + 1 < w.size())
    {
        (field == "SkyMapFilename" ? type.skyMap : type.noiseTexture) = w[at + 1];
        at += 2;
        return true;
    }
    return false;
}

} // namespace

// Add takes whatever its other cases leave over for a point, so a word must pass here before its
// statement goes there.
bool WaterCompiler::IsWaterStatement(const std::string& word)
{
    return word == "watertype" || word == "waterlayer" || word == "pool" || word == "waterpath" ||
           word == "waves" || word == "point";
}

// Ignores ASCII case, so "Lake" and "LAKE" are one type and the second is refused. The pointer
// leads into `types` and is good only until another type is added.
const WaterWriter::Type* WaterCompiler::FindType(const std::string& name) const
{
    for (const WaterWriter::Type& type : types)
        if (EqualsNoCaseAscii(type.name, name))
            return &type;
    return nullptr;
}

bool WaterCompiler::Add(const std::vector<std::string>& w, const GroundCompiler& ground, std::string& error)
{
    const std::string& what = w[0];
    if (what == "watertype")
    {
        if (w.size() < 2 || FindType(w[1]) != nullptr)
        {
            error = "watertype NAME [FIELD VALUE ...], a name not given before";
            return false;
        }
        WaterWriter::Type type;
        type.name = w[1];
        // ReadTypeField moves `at` past a field and its values, but leaves it on the field when it
        // fails, so the message can quote w[at].
        for (std::size_t at = 2; at < w.size();)
            if (!ReadTypeField(w, at, type))
            {
                error = "watertype " + w[1] + ": \"" + w[at] + "\" is no field, or its values are wrong";
                return false;
            }
        types.push_back(type);
        return true;
    }
    if (what == "waterlayer" || what == "waterpath")
    {
        float height = 0.0f;
        if (w.size() != 3 || FindType(w[1]) == nullptr || !SourceText::ToFloats(w, 2, 1, &height))
        {
            error = what + " TYPE HEIGHT, of a water type given before";
            return false;
        }
        if (what == "waterlayer")
        {
            // The layer's size comes from the ground, 129 samples giving 128 units. Pools rely on
            // this check too, as they test only that a layer exists.
            if (!ground.HasTerrain())
            {
                error = "waterlayer: after the region's terrain";
                return false;
            }
            WaterWriter::Layer layer;
            layer.type = w[1];
            layer.height = height;
            layer.sizeX = layer.sizeZ = static_cast<float>(ground.GetSamples() - 1);
            data.layers.push_back(layer);
            return true;
        }
        WaterWriter::Path path;
        path.type = w[1];
        path.height = height;
        data.paths.push_back(path);
        lastCurve = 'p';
        return true;
    }
    if (what == "pool")
    {
        float v[3];
        if (data.layers.empty() || w.size() != 4 || !SourceText::ToFloats(w, 1, 3, v) || !(v[2] > 0.0f))
        {
            error = "pool X Z RADIUS, after a waterlayer";
            return false;
        }
        WaterWriter::Layer& layer = data.layers.back();
        // Rounds up so a partial last block is covered: 129 samples span 128 units, and (128 + 8)
        // / 9 gives 15 blocks where plain division gives 14.
        const uint32_t blocksAcross = (ground.GetSamples() - 1 + kBlockSpan - 1) / kBlockSpan;
        for (uint32_t r = 0; r < blocksAcross; ++r)
            for (uint32_t c = 0; c < blocksAcross; ++c)
            {
                const uint32_t index = c + r * blocksAcross;
                WaterWriter::Block block;
                block.index = index;
                // Starting from the block an earlier pool left keeps its mask, so overlapping
                // pools add up.
                for (const WaterWriter::Block& held : layer.blocks)
                    if (held.index == index)
                        block = held;
                bool wet = false;
                bool touched = false;
                for (int j = 0; j < kSamples; ++j)
                    for (int i = 0; i < kSamples; ++i)
                    {
                        const float x = static_cast<float>(c * kBlockSpan + i);
                        const float z = static_cast<float>(r * kBlockSpan + j);
                        const float dx = x - v[0], dz = z - v[1];
                        if (v[2] * v[2] > dx * dx + dz * dz)
                        {
                            block.mask[static_cast<std::size_t>(j * kSamples + i)] = 255;
                            touched = true;
                        }
                        // Looks at samples masked by earlier pools as well. With water at height
                        // 5, ground at 4.9 makes the block wet and ground at 5 does not.
                        if (block.mask[static_cast<std::size_t>(j * kSamples + i)] != 0 &&
                            layer.height - ground.HeightAt(x, z) >= kWetDepth)
                            wet = true;
                    }
                if (!touched)
                    continue;
                // The old copy goes out before the new one goes in, so an index is held at most
                // once. A touched block with nothing under water is dropped altogether.
                std::erase_if(layer.blocks, [index](const WaterWriter::Block& held) { return held.index == index; });
                if (wet)
                    layer.blocks.push_back(block);
            }
        // Changed blocks were appended at the end, so index order is restored after each pool.
        std::sort(layer.blocks.begin(), layer.blocks.end(),
                  [](const WaterWriter::Block& a, const WaterWriter::Block& b) { return a.index < b.index; });
        return true;
    }
    if (what == "waves")
    {
        float v[4];
        int64_t flags = 0;
        if (w.size() != 6 || !SourceText::ToFloats(w, 1, 3, v) || !SourceText::ToInt(w[4], flags) || flags < 0 || flags > 3 ||
            !SourceText::ToFloats(w, 5, 1, &v[3]))
        {
            error = "waves HEIGHT SPEED DRIFT FLAGS SPACING, FLAGS 0 to 3";
            return false;
        }
        WaterWriter::WaveSet waves;
        waves.height = v[0];
        waves.speed = v[1];
        waves.textureDrift = v[2];
        waves.flags = static_cast<uint32_t>(flags);
        waves.spacing = v[3];
        data.waveSets.push_back(waves);
        lastCurve = 'w';
        return true;
    }
    // point
    float v[5];
    // A nonzero lastCurve also means the list it marks has an entry, which back() below needs. A
    // waterlayer in between does not change it.
    if (lastCurve == 0 || w.size() != 6 || !SourceText::ToFloats(w, 1, 5, v) || v[4] < 0.0f)
    {
        error = "point X Z TX TZ WIDTH, after a waterpath or waves";
        return false;
    }
    WaterWriter::Point point;
    point.x = v[0];
    point.z = v[1];
    point.tangentX = v[2];
    point.tangentZ = v[3];
    // The normal is scaled to unit length while the tangent keeps its own: tangent (3, 4) gives
    // normal (-0.8, 0.6). A zero tangent would divide by zero, so the normal then keeps its
    // initial value.
    const float length = std::hypot(v[2], v[3]);
    if (length > 0.0f)
    {
        point.normalX = -v[3] / length;
        point.normalZ = v[2] / length;
    }
    point.width = v[4];
    (lastCurve == 'p' ? data.paths.back().points : data.waveSets.back().points).push_back(point);
    return true;
}

std::vector<uint8_t> WaterCompiler::Build() const
{
    WaterWriter::Data out = data;
    out.types.clear();
    // FindType finds a type here because Add refused layers and paths without one, and types are
    // not removed. A type used by two layers is written twice.
    for (const WaterWriter::Layer& layer : data.layers)
        out.types.push_back(*FindType(layer.type));
    for (const WaterWriter::Path& path : data.paths)
        out.types.push_back(*FindType(path.type));
    return WaterWriter::WaterData(out);
}

} // namespace GAME
