#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/PhysicsSurface.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;

// The material of one terrain layer, made from its record: ground texture and
// bump map, grass blades, minimap colour, physical surface and actor name.
// Every texture it loads it unloads once, in ReloadBumpmaps or on deletion.
class TerrainType : public Object
{
    GAME_DECLARE_CLASS(TerrainType)

public:
    // Bump maps need pixel shaders of this version or later.
    static constexpr int kBumpMapShaderVersion = 5;

    TerrainType();
    ~TerrainType() override;

    TerrainType(const TerrainType&) = delete;
    TerrainType& operator=(const TerrainType&) = delete;

    void Load(const LoadTable& table) override;
    void LoadTextures();
    void ReloadBumpmaps();
    // Queues the loaded textures when true; false does nothing.
    void PreLoad(bool inFirst);
    void SetShaderParams(GraphicsShader2* shader, int unused) const;
    void SetGrassShaderParams(GraphicsShader2* shader) const;
    // The blade variation for a seed.
    int GetRandomTexture(int seed) const;

    unsigned GetNumTextures() const { return static_cast<unsigned>(textures.size()); }
    const GraphicsTexture* GetTexture(unsigned index) const { return textures[index]; }
    unsigned GetNumBumpMaps() const { return static_cast<unsigned>(bumpMaps.size()); }
    const GraphicsTexture* GetBumpMapTexture(unsigned index) const { return bumpMaps[index]; }
    const GraphicsTexture* GetBladeTexture() const { return bladeTexture; }
    unsigned GetNumBladeVariations() const { return bladeVariations; }
    unsigned GetBladeSpacing() const { return bladeSpacing; }
    float GetBladeWidth() const { return bladeWidth; }
    float GetBladeHeight() const { return bladeHeight; }
    // The opacity byte below which no blade grows.
    unsigned GetMinimumBladeOpacity() const;
    PhysicsSurface GetSurface() const { return surface; }
    const Color& GetMiniMapColor() const { return miniMapColor; }
    std::string GetActorName() const { return actorName; }

    // The surface named by a record's "surfaceType" (exact case); 100 else.
    static PhysicsSurface ParseSurface(const std::string& text);

private:
    void UnloadBumpMaps();

    std::vector<const GraphicsTexture*> textures;
    std::vector<const GraphicsTexture*> bumpMaps;
    Color miniMapColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<int32_t> variationProbability;
    std::vector<float> variationClumpiness;
    std::vector<float> noiseScale;
    const GraphicsTexture* bladeTexture = nullptr;
    int32_t minimumBladeOpacity = 0;
    uint32_t bladeSpacing = 0;
    uint32_t bladeVariations = 0;
    float bladeWidth = 0.0f;
    float bladeHeight = 0.0f;
    PhysicsSurface surface = PhysicsSurface::None;
    std::string textureFileName;
    std::string bumpMapFileName;
    std::string bladeTextureFileName;
    std::string actorName;
};

} // namespace GAME
