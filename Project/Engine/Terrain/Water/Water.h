#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Terrain/Water/WaterCurve.h"
#include "Engine/Terrain/Water/WaterElement.h"
#include "Engine/Terrain/Water/WaterRenderInterface.h"
#include "Engine/Terrain/Water/WaterRippleSet.h"
#include "Engine/World/SplashType.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Entity;
class Frustum;
class GraphicsPrimitiveDrawer;
class GraphicsReflectionManager;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
class GridRegion;
class Region;
class RenderDevice;
class RenderIndexBuffer;
class TerrainBase;
class WaterLayer;
class WaterPath;
class WaterType;
class WaterWaveSet;
class WorldCoords;

// All the water of one level: layers (flat water painted block by block),
// paths (rivers along Bézier segments) and wave sets (surf along a coast),
// each in a fixed slot, their drawable elements in one loose quadtree, the
// ripples and the splash effects of disturbances.
//
// The water data (the body of a level's water chunk), little-endian: magic
// 0xFEEDCBA9, version (2), type, layer and path counts (u32), the wave-set
// count (u32, from version 2), then the water-type, layer, path and wave-set
// records. At most 128 layers, 128 paths and 256 wave sets; a chunk with
// more, or cut short, does not load.
//
// Loading may run on the level-loading thread; everything else runs on the
// main thread.
class Water
{
public:
    static constexpr uint32_t kMagic = 0xFEEDCBA9;
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kMaxLayers = 128;
    static constexpr uint32_t kMaxPaths = 128;
    static constexpr uint32_t kMaxWaveSets = 256;
    static constexpr float kBlockSize = 9.0f;
    static constexpr int kBlockIndexCount = 1280;
    static constexpr int kWavesIndexCount = 1008;
    static constexpr const char* kInteractionRecord = "Records/WaterType/WaterInteraction.dbr";
    static constexpr const char* kWavesShader = "Shaders/Water/WaterWaves.ssh";
    static constexpr const char* kWaterShader = "Shaders/Water/WaterBasic.ssh";

    explicit Water(Region* region);
    virtual ~Water();

    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    void Initialize(unsigned sizeX, unsigned sizeZ, const TerrainBase* terrain, const GridRegion* grid);
    bool Load(BinaryReader& reader);
    void Save(BinaryWriter& writer);
    void PreDeviceReset();
    void PostDeviceReset();

    void Update(int ms);
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum);
    void UpdateWaterTypes();

    // The nearest surface of a layer or path along the ray (a layer wins a
    // tie); surfaces 0 and 7 see no water.
    bool GetIntersection(const Ray& ray, Intersection& result, PhysicsSurface surface) const;
    // The surface straight above the point and the flow there.
    bool GetWaterPointInfo(const Vec3& point, Vec3& surfacePoint, Vec3& velocity) const;
    int FindCollisions(const OBBox& box, CollisionContact* contacts, int maxContacts, PhysicsSurface surface) const;
    int FindCollisions(const Entity* entity, CollisionContact* contacts, int maxContacts, PhysicsSurface surface) const;
    void FindCollisions(std::vector<CollisionBox>& boxes, const ABBox& box, PhysicsSurface surface) const;
    // A disturbance at a region position: a ripple and a splash effect.
    virtual void CreateRipple(const Vec3& position, float radius, float strength, SplashType type);
    void GetBlocksInFrustum(std::vector<WaterElement*>& out, const Frustum* frustums, unsigned count) const;
    // The elements of a view for the reflection renderer, each once.
    void GetReflectionElements(std::vector<WaterElement*>& out, const Frustum& frustum) const;
    // Hands the manager the plane of every layer and path with an element in
    // the view, once each, with the bounds of those elements; the planes are
    // placed in `region`. Wave sets have no plane.
    void AddReflectionPlanes(GraphicsReflectionManager& manager, Region* region, const Frustum& frustum);

    // Editing.
    WaterLayer* AddWaterLayer(const char* type, float height);
    WaterPath* AddWaterPath(const char* type, float height, const ControlPoint& first);
    WaterWaveSet* AddWaveSet(float height, const ControlPoint& first);
    WaterCurve* AddWaterCurve(const char* type, float height, const ControlPoint& first, WaterCurve::CurveType kind);
    void RemoveWaterLayer(WaterLayer*& layer);
    void RemoveWaterCurve(WaterCurve* curve);
    void RemoveWaterType(const WaterType* type);
    void Cleanup();
    WaterLayer* FindLayer(const char* type, float height) const;
    bool IsWaterTypeUsed(const WaterType* type) const;
    bool UpdateWaterType(const WaterType* type);
    WaterCurve* SelectCurve(const Ray& ray, WaterCurve::SelectionType& selection, const WorldCoords& camera);
    void DrawCurveSelectionPoints(GraphicsPrimitiveDrawer& drawer, const Vec3& offset, WaterCurve::CurveType kind);
    void Mirror(const Vec3& centre, bool mirrorX, bool mirrorZ, bool swapXZ);

    RenderIndexBuffer* GetBlockIndexBuffer() const { return blockIndexBuffer; }
    RenderIndexBuffer* GetWavesIndexBuffer() const { return wavesIndexBuffer; }
    const TerrainBase* GetTerrain() const { return terrain; }
    const GridRegion* GetGridRegion() const { return gridRegion; }
    Region* GetRegion() const { return region; }
    RenderDevice* GetDevice() const { return device; }
    uint32_t GetSizeX() const { return sizeX; }
    uint32_t GetSizeZ() const { return sizeZ; }
    uint32_t GetNumBlocksX() const { return numBlocksX; }
    uint32_t GetNumBlocksZ() const { return numBlocksZ; }
    uint32_t GetNumLayers() const { return numLayers; }
    uint32_t GetNumPaths() const { return numPaths; }
    uint32_t GetNumWaveSets() const { return numWaveSets; }
    WaterLayer* GetLayer(uint32_t i) const;
    WaterPath* GetPath(uint32_t i) const;
    WaterWaveSet* GetWaveSet(uint32_t i) const;
    GraphicsShader2* GetWaterShader() const { return waterShader; }
    GraphicsShader2* GetWavesShader() const { return wavesShader; }
    const GraphicsTexture* GetWavesTexture(unsigned i) const;
    Name GetWavesStyle(unsigned i) const;
    const WaterSpace* GetSpace() const { return space.get(); }
    WaterRenderInterface& GetRenderInterface() { return renderInterface; }
    WaterRippleSet& GetRippleSet() { return rippleSet; }
    const std::string& GetSplashEffect(SplashType type) const;
    void LogInfo() const;

    void CreateBlockIndexBuffer();
    void CreateWavesIndexBuffer();

private:
    void DestroyResources();
    void DestroyObjects();
    void DestroyIndexBuffers();
    void StartSplash(const std::string& effect, const Vec3& at);
    // The nearest hit of a layer or path; which one through the pointers.
    float NearestSurface(const Ray& ray, const WaterLayer** layer, const WaterPath** path, unsigned& segment,
                         float& t) const;

    uint32_t sizeX = 0;
    uint32_t sizeZ = 0;
    uint32_t numBlocksX = 0;
    uint32_t numBlocksZ = 0;
    float blockSize = kBlockSize;
    RenderIndexBuffer* blockIndexBuffer = nullptr;
    RenderIndexBuffer* wavesIndexBuffer = nullptr;
    WaterRenderInterface renderInterface;
    uint32_t numLayers = 0;
    uint32_t numPaths = 0;
    uint32_t numWaveSets = 0;
    std::unique_ptr<WaterLayer> layers[kMaxLayers];
    std::unique_ptr<WaterPath> paths[kMaxPaths];
    std::unique_ptr<WaterWaveSet> waveSets[kMaxWaveSets];
    std::unique_ptr<WaterSpace> space;
    RenderDevice* device = nullptr;
    const TerrainBase* terrain = nullptr;
    const GridRegion* gridRegion = nullptr;
    Region* region;
    WaterRippleSet rippleSet;
    GraphicsShader2* wavesShader = nullptr;
    GraphicsShader2* waterShader = nullptr;
    const GraphicsTexture* wavesTextures[3] = {};
    Name wavesStyles[3];
    std::string wakeSplashEffect;
    std::string objectSplashEffect;
    std::string bodySplashEffect;
    std::vector<WaterElement*> reflectionElements;
};

} // namespace GAME
