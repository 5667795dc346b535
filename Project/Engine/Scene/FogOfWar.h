#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vec3.h"

namespace GAME {

class RenderTexture;

// How much of a region the player has seen: one byte a cell over the
// region's ground plane, 255 fogged and 0 revealed, mirrored in an 8-bit
// texture for the map windows and kept in a ".fow" file. Row 0 is the far
// (largest z) edge of the region.
class FogOfWar
{
public:
    // The radius around a viewer within which fog clears.
    static constexpr float FOWSize = 30.0f;

    FogOfWar() = default;
    virtual ~FogOfWar();

    FogOfWar(const FogOfWar&) = delete;
    FogOfWar& operator=(const FogOfWar&) = delete;

    // A fully fogged map of power-of-two cell counts (16 to 512) covering
    // width × depth world units; true when its texture was made.
    bool Initialize(int width, int depth);
    // Region-space position; anything off the map is in fog.
    bool IsInFog(const Vec3& position) const;
    void AddVisibility(const Vec3& position, int unused);
    // Clears two maps around one viewer at once.
    static void AddFogOfWarVisibility(FogOfWar* a, FogOfWar* b, const Vec3& position, int unused);

    void UpdateTexture();
    RenderTexture* GetTexture() const { return texture; }
    const uint8_t* GetData() const { return data.empty() ? nullptr : data.data(); }
    uint8_t* GetData() { return data.empty() ? nullptr : data.data(); }
    int GetXSize() const { return width; }
    int GetYSize() const { return height; }
    float GetXScale() const { return xScale; }
    float GetYScale() const { return yScale; }
    // Same sizes and scales.
    bool operator==(const FogOfWar& other) const;

    // Keeps the map as it was when the file is missing or not a sound map.
    void Read(const std::string& path);
    void Write(const std::string& path) const;

    bool CreateTexture();
    void DestroyTexture();
    void Destroy();
    void PreDeviceReset();
    void PostDeviceReset();

private:
    struct CellRange
    {
        int firstColumn, endColumn, firstRow, endRow;
    };
    CellRange RangeAround(const Vec3& position) const;

    RenderTexture* texture = nullptr;
    std::vector<uint8_t> data;
    int width = 0;
    int height = 0;
    float xScale = 0.0f;
    float yScale = 0.0f;
};

} // namespace GAME
