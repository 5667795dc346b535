#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/OnePassRenderable.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class Region;
class RenderVertexDeclaration;

// One sample of a trail, or one point of its smoothed ribbon.
struct TrailEffectPoint
{
    Vec3 upper; // the anchor 1 side, region-relative
    Vec3 lower; // the anchor 2 side
    float u = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// A ribbon left behind by two moving anchor points: each frame they are
// recorded as a sample, old samples shrink toward their middle and fade, and
// the ribbon through the samples is smoothed with Catmull-Rom curves and drawn
// as one strip of quads. Samples stay in the frame of one region and move with
// the entity into the next, so a crossing leaves the ribbon where it was.
class TrailEffect : public Entity, public OnePassRenderable
{
    GAME_DECLARE_CLASS(TrailEffect)

public:
    static constexpr const char* kDefaultTexture = "System/Textures/White.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/TrailAdditive.ssh";
    static constexpr int kVertexBytes = 24;
    static constexpr int kMaxVertices = 1002;
    static constexpr int kMaxIndices = 3000;
    // Of more smoothed points only the oldest are drawn.
    static constexpr int kMaxDrawnPoints = 500;
    static constexpr int kSortOrder = 1050;
    static constexpr int kPointBudget = 16;
    static constexpr int kLowEfficiencyPointBudget = 200;
    // A longer frame breaks the trail instead of stretching it.
    static constexpr int kLongFrameMs = 250;
    // Sample pairs further apart than this are not joined.
    static constexpr float kMaxJoinedDistance = 2.0f;

    TrailEffect();
    ~TrailEffect() override;

    // Entity.
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    bool PreLoad(int elapsedMs, bool queue) override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    void UpdateBoundingBox() override;
    void LogInfo() const override;

    void SetDefaultAnchors();
    // Region-relative to the entity's region; nothing changes outside one.
    void SetAnchorPoints(const WorldVec3& first, const WorldVec3& second);
    void Start();
    void Stop() { started = false; }
    // No new samples; the trail destroys itself once fewer than 2 remain.
    void Liberate() { liberated = true; }
    void SetLowEfficiencyMode() { pointBudget = kLowEfficiencyPointBudget; }
    // Until the next update replaces it.
    void SetBBox(const ABBox& box);

    const std::vector<TrailEffectPoint>& GetSamples() const { return samples; }
    const std::vector<TrailEffectPoint>& GetPoints() const { return points; }
    const Vec3& GetAnchor1() const { return anchor1; }
    const Vec3& GetAnchor2() const { return anchor2; }
    Region* GetTrailRegion() const { return trailRegion; }
    int GetPointBudget() const { return pointBudget; }
    bool IsStarted() const { return started; }
    bool IsLiberated() const { return liberated; }
    float GetShrinkSpeed() const { return shrinkSpeed; }
    int GetFadeTime() const { return fadeTime; }
    float GetTextureDistance() const { return textureDistance; }
    bool GetFadeAlpha() const { return fadeAlpha; }
    bool GetTextureRepeat() const { return textureRepeat; }
    bool GetDragTexture() const { return dragTexture; }
    const std::string& GetTextureName() const { return textureName; }
    const std::string& GetShaderName() const { return shaderName; }

    // Renderable: one pass for every style.
    ABBox GetRenderPassBoundingBox() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;

protected:
    void UpdateSelf(int elapsedMs) override;
    void SetAnchors(const Vec3& first, const Vec3& second);

private:
    void MoveIntoRegion(Region* region);
    void InternalUpdate(int elapsedMs, const Coords& regionCoords);
    void CleanSegmentList();
    void FillPoints();
    void GetUpperPoints(std::size_t i, Vec3 (&out)[4]) const;
    void GetLowerPoints(std::size_t i, Vec3 (&out)[4]) const;

    int32_t pointBudget = kPointBudget;
    std::vector<TrailEffectPoint> points;
    std::vector<TrailEffectPoint> samples;
    float textureDistance = 1.0f;
    bool started = false;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    bool unattachedUpdateSkipped = false;
    bool fadeAlpha = true;
    float shrinkSpeed = 7.0f;
    int32_t fadeTime = 500;
    std::string textureName;
    std::string shaderName;
    Vec3 anchor1;
    Vec3 anchor2{0.0f, 0.0f, -1.0f};
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    bool textureRepeat = true;
    bool dragTexture = true;
    bool liberated = false;
    Region* trailRegion = nullptr;
};

// A trail whose anchors follow two attach points of the entity that carries
// it, for swung weapons.
class WeaponTrail : public TrailEffect
{
    GAME_DECLARE_CLASS(WeaponTrail)

public:
    WeaponTrail() = default;

    // 0 follows "Anchor1" and "Anchor2", any other value "Anchor3" and
    // "Anchor4".
    void SetPointSetIndex(int value) { pointSetIndex = value; }
    int GetPointSetIndex() const { return pointSetIndex; }
    void GetAnchorPoints();

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    int32_t pointSetIndex = 0;
};

} // namespace GAME
