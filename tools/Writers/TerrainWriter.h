#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

// Writes the run-time terrain (the body of a level's terrain chunk of kind 2,
// after the kind word) and its plug records, whole or damaged: cut after any
// field, or with counts that reach past the data.
class TerrainWriter
{
public:
    // Three corners of six floats each: X, Z, height, normal X, Y, Z.
    using PlugTriangle = std::array<float, 18>;

    struct Plug
    {
        std::vector<PlugTriangle> triangles;
        std::vector<uint32_t> layers;
        // Written in place of the true counts when set.
        std::optional<uint32_t> declaredTriangles;
        std::optional<uint32_t> declaredLayers;
    };

    struct RunTime
    {
        uint32_t version = 1;
        uint32_t numX = 0;
        uint32_t numY = 0;
        // numX * numY, row by row; missing ones are written as 0.
        std::vector<float> heights;
        // (layers / 8 + 1) bytes a sample; when empty every sample is visible
        // and holds every layer.
        std::vector<uint8_t> bits;
        // Record paths, one a layer ("" for no type).
        std::vector<std::string> layerTypes;
        // One byte a cell for every layer but the first; missing layers or
        // bytes are written as 255.
        std::vector<std::vector<uint8_t>> opacities;
        std::vector<Plug> plugs;
        std::optional<uint32_t> declaredLayers;
        std::optional<uint32_t> declaredPlugs;
    };

    // The editable form (the body of a terrain chunk of kind 0).
    struct Editable
    {
        uint32_t numX = 0;
        uint32_t numY = 0;
        // Record paths, one a layer ("" for no type).
        std::vector<std::string> layerTypes;
        // One byte a cell for every layer but the first; missing ones are 0.
        std::vector<std::vector<uint8_t>> opacities;
        // numX * numY each, row by row; missing ones are written as 0.
        std::vector<float> heights;
        std::vector<uint8_t> invisible;
        std::vector<std::array<float, 3>> offsets;
        // One a cell; written only when `withImpassable` (level version 13 on).
        std::vector<uint8_t> impassable;
        bool withImpassable = true;
        std::optional<uint32_t> declaredLayers;
    };

    static std::vector<uint8_t> RunTimeTerrain(const RunTime& terrain);
    static std::vector<uint8_t> EditableTerrain(const Editable& terrain);
    // The offsets at which each field of the body ends, in order: cutting the
    // body at any of them (but the last) leaves a damaged body.
    static std::vector<std::size_t> FieldEnds(const RunTime& terrain);
    static std::vector<uint8_t> PlugRecord(const Plug& plug);

    // A flat-topped terrain of the given heights: all samples visible, no
    // layers, no plugs.
    static RunTime Heights(uint32_t numX, uint32_t numY, std::vector<float> heights);
    // The per-sample byte count of a layer count.
    static uint32_t BytesPerSample(uint32_t layers) { return layers / 8 + 1; }
};

} // namespace GAME
