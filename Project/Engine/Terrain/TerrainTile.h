#pragma once

#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Terrain/PlanarGraphVertex.h"
#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

class GraphicsMesh;

// A placed mesh cut into the ground: it lives in the terrain's object space,
// answers rays through its mesh's physics mesh, and draws itself with the
// terrain's layers. Made and destroyed by the terrain for tile actors.
class TerrainTile : public TerrainObject, public GraphicsRenderable
{
    GAME_DECLARE_CLASS(TerrainTile)

public:
    // How far the editable terrain marks ground around a tile.
    static constexpr float kMaxDistance = 5.0f;

    TerrainTile() = default;
    ~TerrainTile() override = default;

    void SetTerrain(TerrainBase* owner) { terrain = owner; }
    bool IsAttached() const { return attached; }
    void SetAttached(bool value) { attached = value; }
    const Coords& GetCoords() const { return coords; }
    float GetMaxDistance() const { return maxDistance; }
    const GraphicsMesh* GetMesh() const { return mesh; }
    const std::vector<unsigned>& GetLayers() const { return layers; }
    // Both recompute the box; the caller re-places the tile in the space.
    void SetCoords(const Coords& value);
    void SetMesh(const GraphicsMesh* value);

    virtual int GetNumContours() const;
    // One vertex per contour point: the point placed by the tile (X, Z and
    // height) and its normal turned with it. Empty for a bad index.
    virtual void GetContour(std::vector<PlanarGraphVertex>& out, int index) const;

    // TerrainObject
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const override;
    void AddToScene(GraphicsSceneRenderer& renderer, TerrainBase* owner) override;
    void Unload() override {}
    void PreLoad(int value, bool inFirst) override;
    void UpdateLayers() override;

    // GraphicsRenderable
    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return box; }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int /*pass*/, const Name& /*style*/) const override { return nullptr; }
    float GetOpacity(int /*pass*/, const Name& /*style*/) const override { return 1.0f; }
    bool GetCastsShadows() const override { return false; }
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override;
    // The layer a pass draws: reflection passes draw the layers in order, the
    // others (from pass 1) from the top down; -1 for pass 0 and past the end.
    int GetPassLayer(int pass, bool reflection) const;

private:
    void ComputeBoundingBox();

    TerrainBase* terrain = nullptr;
    bool attached = false;
    Coords coords = Coords::Identity();
    float maxDistance = kMaxDistance;
    std::vector<unsigned> layers;
    const GraphicsMesh* mesh = nullptr;
};

} // namespace GAME
