#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

// Writes a level's water data (the body of its water chunk) from plain
// values, whole or damaged: cut after any field, with counts that reach past
// the data, or with another magic or version. Version 1 has no wave-set
// count and no wave sets.
class WaterWriter
{
public:
    static constexpr uint32_t kMagic = 0xFEEDCBA9;

    struct Type
    {
        std::string name;
        float minDepthOpacity = 0.0f;
        float maxDepthOpacity = 0.8f;
        float minDepth = 0.0f;
        float maxDepth = 5.0f;
        float scrollSpeed = 1.0f;
        float smoothness = 4.0f;
        float specularity = 100.0f;
        float reflectivity = 1.0f;
        float direction = 0.0f;
        float scaleX = 16.0f;
        float scaleZ = 16.0f;
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
        std::string skyMap = "Effects/EnvironmentMaps/SkyBright.tex";
        std::string noiseTexture = "Records/WaterType/NoiseTextures/defaultWaves.dbr";
        // Written in place of the name's true byte count when set.
        std::optional<uint32_t> declaredNameLength;
    };

    // A control point: position, tangent, normal (X and Z each) and width.
    struct Point
    {
        float x = 0.0f;
        float z = 0.0f;
        float tangentX = 0.0f;
        float tangentZ = 0.0f;
        float normalX = 0.0f;
        float normalZ = 0.0f;
        float width = 0.0f;
    };

    struct Block
    {
        uint32_t index = 0;
        // Sample (i, j) at j * 10 + i; 0 dry.
        std::array<uint8_t, 100> mask{};
    };

    struct Layer
    {
        std::string type;
        float height = 0.0f;
        float sizeX = 0.0f;
        float sizeZ = 0.0f;
        std::vector<Block> blocks;
        std::optional<uint32_t> declaredBlocks;
    };

    struct Path
    {
        std::string type;
        float height = 0.0f;
        std::vector<Point> points;
        std::optional<uint32_t> declaredPoints;
    };

    struct WaveSet
    {
        float height = 0.0f;
        float speed = 1.0f;
        float textureDrift = 0.5f;
        uint32_t flags = 3;
        float spacing = 1.0f;
        std::vector<Point> points;
        std::optional<uint32_t> declaredPoints;
    };

    struct Data
    {
        uint32_t magic = kMagic;
        uint32_t version = 2;
        std::vector<Type> types;
        std::vector<Layer> layers;
        std::vector<Path> paths;
        std::vector<WaveSet> waveSets;
        std::optional<uint32_t> declaredTypes;
        std::optional<uint32_t> declaredLayers;
        std::optional<uint32_t> declaredPaths;
        std::optional<uint32_t> declaredWaveSets;
    };

    static std::vector<uint8_t> WaterData(const Data& data);
    // The offsets at which each field of the data ends, in order: cutting
    // the data at any of them but the last leaves a damaged body.
    static std::vector<std::size_t> FieldEnds(const Data& data);

    // A block whose samples are all `value`.
    static Block FilledBlock(uint32_t index, uint8_t value = 255);
    // A straight point at (x, z) whose tangent runs along +X with that length.
    static Point StraightPoint(float x, float z, float tangent, float width);
};

} // namespace GAME
