#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class GraphicsShader2;
class GraphicsTexture;
class NoiseTexture;

// The look and flow of water, shared by name among every layer and path of
// every loaded level (see WaterTypeManager). Saved inside the water data as
// one record: u32 record version (1), nine floats (MinDepthOpacity,
// MaxDepthOpacity, MinDepth, MaxDepth, ScrollSpeed, Smoothness, Specularity,
// Reflectivity, Direction), TextureScale x and y, WaterColor red, green and
// blue (alpha is not stored), then TypeName, SkyMapFilename and
// NoiseTextureName as strings.
//
// Its sky map and noise texture are loaded on the main thread: a type that
// enters the manager on the level-loading thread loads them at its first
// Update.
class WaterType
{
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr const char* kDefaultSkyMap = "Effects/EnvironmentMaps/SkyBright.tex";
    static constexpr const char* kDefaultNoiseTexture = "Records/WaterType/NoiseTextures/defaultWaves.dbr";

    WaterType();
    explicit WaterType(const std::string& name);
    // Values, scroll offset and names; the copy holds no resources and has
    // lastUpdateFrame 0.
    WaterType(const WaterType& other);
    // Values, scroll offset and names; the target's resources stay as they were.
    WaterType& operator=(const WaterType& other);
    ~WaterType();

    // Every value and both file names back to their defaults; the name stays.
    void SetDefaultValues();

    // Always true: a record cut short, or a name longer than the bytes left,
    // leaves the reader failed, which the caller checks.
    bool Load(BinaryReader& reader);
    void Save(BinaryWriter& writer) const;

    void LoadResources();
    void ReloadSkyMap();
    void ReloadNoise();
    bool HasLoadedResources() const { return resourcesLoaded; }

    // The scroll phase for this frame, once per frame.
    void Update();
    // The same for a given frame and game time (milliseconds).
    void UpdateScroll(uint32_t frame, int gameTimeMs);
    void SetShaderParams(GraphicsShader2* shader, const IntVec3& regionOffset) const;
    float CalculateOpacity(float depth) const;
    // (x, z) in region units per second.
    Vec2 CalculateVelocity() const;

    float MinDepthOpacity() const { return minDepthOpacity; }
    float& MinDepthOpacity() { return minDepthOpacity; }
    float MaxDepthOpacity() const { return maxDepthOpacity; }
    float& MaxDepthOpacity() { return maxDepthOpacity; }
    float MinDepth() const { return minDepth; }
    float& MinDepth() { return minDepth; }
    float MaxDepth() const { return maxDepth; }
    float& MaxDepth() { return maxDepth; }
    float ScrollSpeed() const { return scrollSpeed; }
    float& ScrollSpeed() { return scrollSpeed; }
    float Smoothness() const { return smoothness; }
    float& Smoothness() { return smoothness; }
    float Specularity() const { return specularity; }
    float& Specularity() { return specularity; }
    float Reflectivity() const { return reflectivity; }
    float& Reflectivity() { return reflectivity; }
    float Direction() const { return direction; }
    float& Direction() { return direction; }
    const Vec2& TextureScale() const { return textureScale; }
    Vec2& TextureScale() { return textureScale; }
    const Color& WaterColor() const { return waterColor; }
    Color& WaterColor() { return waterColor; }
    const std::string& TypeName() const { return typeName; }
    std::string& TypeName() { return typeName; }
    const std::string& SkyMapFilename() const { return skyMapFilename; }
    std::string& SkyMapFilename() { return skyMapFilename; }
    const std::string& NoiseTextureName() const { return noiseTextureName; }
    std::string& NoiseTextureName() { return noiseTextureName; }

    float GetScrollOffset() const { return scrollOffset; }
    const GraphicsTexture* GetSkyMap() const { return skyMap; }
    NoiseTexture* GetNoiseTexture() const { return noiseTexture; }

private:
    void CopyValues(const WaterType& other);
    void ReleaseResources();

    float minDepthOpacity = 0.0f;
    float maxDepthOpacity = 0.8f;
    float minDepth = 0.0f;
    float maxDepth = 5.0f;
    float scrollSpeed = 1.0f;
    float smoothness = 4.0f;
    float specularity = 100.0f;
    float reflectivity = 1.0f;
    float direction = 0.0f;
    Vec2 textureScale{16.0f, 16.0f};
    Color waterColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string typeName;
    std::string skyMapFilename = kDefaultSkyMap;
    std::string noiseTextureName = kDefaultNoiseTexture;
    float scrollOffset = 0.0f;
    uint32_t lastUpdateFrame = 0;
    const GraphicsTexture* skyMap = nullptr;
    NoiseTexture* noiseTexture = nullptr;
    bool resourcesLoaded = false;
};

} // namespace GAME
