#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/OnePassRenderable.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class RenderDevice;
class RenderVertexDeclaration;

// One face of a decal's geometry.
struct DecalFace
{
    struct Vertex
    {
        Vec3 position;
        Vec2 uv;
    };
    Vertex vertices[3];
};

// A decal placed as an entity of its own: it fades in over 100 ms, fades out
// between two times and then leaves the world. It keeps no geometry of its
// own (the placed decals that are drawn belong to the level's decal set), so
// it draws nothing; the editor can pick it.
class Decal : public Entity, public OnePassRenderable
{
    GAME_DECLARE_CLASS(Decal)

public:
    static constexpr const char* kDefaultTexture = "Sandbox/Tobrin/ParticleTest.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/DecalCombine.ssh";
    static constexpr int kSortOrder = 2000;
    static constexpr int kFadeInMs = 100;
    static constexpr int kVertexBytes = 24;

    Decal();
    ~Decal() override;

    // Entity.
    void Load(const LoadTable& table) override;
    void UpdateBoundingBox() override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    // Only the editor picks decals, with a surface given: the sphere of the
    // decal's size around it.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    void LogInfo() const override;

    // The record's opacity times the fade of the decal's age.
    float GetFadedOpacity() const;
    float GetSize() const { return size; }
    float GetOpacityValue() const { return opacity; }
    float GetBeginFadeSeconds() const { return beginFadeSeconds; }
    float GetEndFadeSeconds() const { return endFadeSeconds; }
    bool IsFading() const { return fading; }
    int GetAge() const { return age; }
    const std::string& GetTextureFileName() const { return textureFileName; }
    const std::vector<DecalFace>& GetFaces() const { return faces; }
    const WorldCoords& GetLastCoords() const { return lastCoords; }

    // Geometry: nothing is projected, so the face list stays empty.
    void CreateGeometry() {}
    void MapFace(DecalFace& /*face*/) {}

    // Renderable: one pass over the faces.
    ABBox GetRenderPassBoundingBox() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;

protected:
    void UpdateSelf(int elapsedMs) override;

    // What a projection onto the ground would draw; nothing fills it yet.
    std::vector<DecalFace> faces;

private:
    void ReleaseResources();
    // The declaration comes from the device that first draws the faces: a
    // decal may be made before any device exists, or outlive the one it
    // was made under. False when another device holds it.
    bool MakeVertexDeclaration(RenderDevice* drawDevice);

    WorldCoords lastCoords;
    bool fading = false;
    float size = 1.0f;
    float opacity = 1.0f;
    float beginFadeSeconds = 55.0f;
    float endFadeSeconds = 60.0f;
    std::string textureFileName;
    int age = 0;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    RenderDevice* declarationDevice = nullptr;
};

} // namespace GAME
