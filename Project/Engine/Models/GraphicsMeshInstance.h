#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Models/AnimChannel.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/SkeletalPose.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Frustum;
class GMIEffect;
class GraphicsEngine;
class GraphicsTexture;
class Region;
struct Intersection;
struct Ray;

// One placed, posed and drawable copy of a mesh: the mesh reference and its
// overrides (shader, textures, colour, highlight), the placement in its
// region, the pose with its animation channel and the skinning matrices made
// from them, boxes in object and region space, per-section opacities that fade
// parts out of the camera's way, dissolve and fade, and an installed effect.
// One render pass per face set.
class GraphicsMeshInstance : public GraphicsRenderable
{
public:
    struct DissolveState
    {
        bool dissolving = false;
        bool undissolving = false;
        int durationMs = 1;
        float value = 0.0f;
        Color color{1.0f, 0.0f, 0.0f, 1.0f};
        // The override shader the dissolve put on.
        GraphicsShader2* shader = nullptr;
        // Owned reference.
        const GraphicsTexture* texture = nullptr;
        bool dissolved = false;
    };

    struct FadeState
    {
        bool fading = false;
        bool unfading = false;
        int durationMs = 1;
        float value = 1.0f;
        bool faded = false;
    };

    // Dissolve shaders, by whether the mesh is skinned.
    static constexpr const char* kDissolveSkinnedShader = "Shaders/StandardDissolveSkinned.ssh";
    static constexpr const char* kDissolveStaticShader = "Shaders/StandardDissolveStatic.ssh";

    GraphicsMeshInstance();
    ~GraphicsMeshInstance() override;
    // Copies take references of their own to the other's resources.
    GraphicsMeshInstance(const GraphicsMeshInstance& other);
    GraphicsMeshInstance& operator=(const GraphicsMeshInstance& other);

    // ---- Resources and overrides ----
    // Releases the current mesh, loads the named one (null or empty: none).
    void SetMesh(const char* fileName);
    // The same with a mesh whose reference the caller hands over.
    void SetMesh(const GraphicsMesh* newMesh);
    const GraphicsMesh* GetMesh() const { return mesh; }
    const GraphicsTexture* GetBaseTexture() const { return baseTexture; }
    const GraphicsTexture* GetBumpTexture() const { return bumpTexture; }
    // The new override; a null name changes nothing and answers the current.
    GraphicsShader2* SetOverrideShader(const char* fileName);
    GraphicsShader2* GetOverrideShader() const { return overrideShader; }
    // Releases the override when `shader` is null or is the current one.
    void UnloadOverrideShader(const GraphicsShader2* shader);
    void SetBaseTexture(const char* fileName);
    void SetBumpTexture(const char* fileName);
    void SetDiffuseColor(const Color& color) { diffuseColor = color; }
    const Color& GetDiffuseColor() const { return diffuseColor; }
    void SetHighlight(float value) { highlight = value; }
    float GetHighlight() const { return highlight; }
    void SetCastsShadows(bool casts) { castsShadows = casts; }
    bool GetCastsShadows() const override { return castsShadows; }
    void SetShadowBias(float bias) { shadowBias = bias; }
    float GetShadowBias() const { return shadowBias; }
    void SetGlobalBlendAlphaMultiplier(float value) { globalBlendAlpha = value; }
    void SetMaxGlobalBlendAlphaMultiplier(float value) { maxGlobalBlendAlpha = value; }
    // The smaller of the multiplier and its maximum.
    float GetGlobalBlendAlphaMultiplier() const;
    // Queues the mesh (and with the flag its textures) on the resource loader.
    void PreLoad(int unused, bool withTextures);
    bool GetIsReadyToRender(bool includeVariants = false) const;
    bool IsSkinned() const;

    // ---- Transform and boxes ----
    void SetObjectToRegionCoords(const Coords& coords);
    const Coords& GetObjectToRegionCoords() const { return objectToRegion; }
    void SetScale(const Vec3& newScale);
    const Vec3& GetScale() const { return scale; }
    // The half-extent of the box while the mesh is not loaded.
    void SetUnloadedBoundingBoxExtents(float extent) { unloadedExtent = extent; }
    void UpdateBoundingBox(bool force);
    void UpdateRegionSpaceBoundingBox();
    const ABBox& GetObjectSpaceBoundingBox() const { return objectBox; }
    const OBBox& GetRegionSpaceOBBox() const { return regionOBBox; }
    const ABBox& GetRegionSpaceABBox() const { return regionBox; }

    // ---- Pose and animation ----
    const SkeletalPose& GetSkeletalPose() const { return pose; }
    SkeletalPose& GetSkeletalPose() { return pose; }
    void SetSkeletalPose(const SkeletalPose& newPose);
    // Takes a pose of object-space bone placements, stored as local ones.
    void SetPoseFromObjectSpace(const SkeletalPose& objectSpace);
    int GetNumAnimChannels() const { return 1; }
    AnimChannel& GetAnimChannel(int /*index*/) { return channel; }
    const AnimChannel& GetAnimChannel(int /*index*/) const { return channel; }
    bool GetIsPlayingAnimation() const { return channel.IsValid(); }
    // False only while an animation plays but no pose has been made yet.
    bool IsAnimationValid() const { return !channel.IsValid() || !pose.IsEmpty(); }
    // Advances the effect, dissolve, fade and animation; the root motion (in
    // units per second, object space, scaled) comes back in rootMotion.
    void Update(int milliseconds, Vec3& rootMotion, bool rootOnly);
    // Recomputes the skinning matrices, from another instance's skeleton when
    // this mesh is worn on it.
    void UpdatePose(const GraphicsMeshInstance* wornOn, bool force);
    void PrepareForRendering();
    // One per bone of the mesh once posed; null before.
    const Coords* GetSkinningMatrices() const { return skinning.empty() ? nullptr : skinning.data(); }
    int GetNumSkinningMatrices() const { return static_cast<int>(skinning.size()); }
    void SaveState(BinaryWriter& writer) const;
    // False (and nothing changed) when the data is not a saved state.
    bool RestoreState(BinaryReader& reader);

    // ---- Dissolve and fade ----
    void BeginDissolve(int red, int green, int blue, float seconds, const std::string& texture);
    void BeginUnDissolve(int red, int green, int blue, float seconds, const std::string& texture);
    float GetDissolveParam() const { return dissolve.value; }
    bool GetIsDissolved() const { return dissolve.dissolved; }
    void BeginFade(int red, int green, int blue, float seconds);
    void BeginUnFade(int red, int green, int blue, float seconds);
    float GetFadeValue() const { return fade.value; }
    bool GetIsFaded() const { return fade.faded; }
    bool GetIsDissolving() const { return dissolve.dissolving || fade.fading; }
    bool GetIsUnDissolving() const { return dissolve.undissolving || fade.unfading; }
    const DissolveState& GetDissolveState() const { return dissolve; }
    const FadeState& GetFadeState() const { return fade; }

    // ---- Sections ----
    unsigned GetNumSections() const { return static_cast<unsigned>(sectionOpacities.size()); }
    void SetSectionOpacity(float opacity, unsigned section);
    // What the section is drawn with: a "FadeIn" section shows the complement.
    float GetSectionOpacity(unsigned section) const;
    // Marks the sections whose boxes hide the frustum's view; the region and
    // colour are not used.
    void SetTransparency(const Frustum& frustum, Region* region, const Color& color, bool checkHitBoxes);
    // Fades marked sections toward the minimum, others back to 1, then clears
    // the marks.
    void UpdateSectionOpacities(int milliseconds, float minimumOpacity);
    bool IsSectionMarked(unsigned section) const
    {
        return section < sectionMarks.size() && sectionMarks[section];
    }

    // ---- Effects ----
    // Takes the effect over; a current one is retired.
    void InstallGMIEffect(GMIEffect* effect);
    // Cleans the effect's changes off the instance and deletes it at the end
    // of the next update.
    void RetireEffect(GMIEffect* effect);
    GMIEffect* GetGMIEffect() const { return effect; }

    // ---- Queries ----
    void GetAllAttachedPoints(std::vector<Name>& names) const;
    // The ray in object space; distance +infinity when nothing is hit.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const;
    void RenderBoundingBox(const Vec3& offset) const;
    void RenderHitBoxes(Region* region, const Vec3& offset) const;
    std::size_t GetSectionDataSize() const;
    std::size_t GetAllocatedMemory() const;

    // ---- Rendering ----
    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return regionBox; }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override;
    virtual void SetShaderParameters(GraphicsShader2* shader, int material, int pass,
                                     const GraphicsMesh::MeshRenderInfo& info);
    virtual void GetPassFaces(int pass, int& firstIndex, int& faceCount, const GraphicsMesh::MeshRenderInfo& info);

private:
    void ReleaseResources();
    void CopyFrom(const GraphicsMeshInstance& other);
    bool MeshLoaded() const;
    void StepDissolve(int milliseconds);
    void StepFade(int milliseconds);
    void BeginDissolveCommon(int red, int green, int blue, float seconds, const std::string& texture);
    int FaceSetSection(int pass) const;

    const GraphicsMesh* mesh = nullptr;
    GraphicsShader2* overrideShader = nullptr;
    float unloadedExtent = 0.0f;
    bool boxRestored = false;
    const GraphicsTexture* baseTexture = nullptr;
    const GraphicsTexture* bumpTexture = nullptr;
    Coords objectToRegion;
    AnimChannel channel;
    SkeletalPose pose;
    std::vector<Coords> skinning;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    ABBox objectBox;
    OBBox regionOBBox;
    ABBox regionBox;
    Color diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    float highlight = 0.0f;
    std::vector<float> sectionOpacities;
    std::vector<bool> sectionMarks;
    bool castsShadows = true;
    float shadowBias = 0.01f;
    std::vector<std::unique_ptr<GMIEffect>> retiredEffects;
    GMIEffect* effect = nullptr;
    float globalBlendAlpha = 1.0f;
    float maxGlobalBlendAlpha = 1.0f;
    DissolveState dissolve;
    FadeState fade;
};

} // namespace GAME
