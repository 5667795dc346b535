#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Render/Particles/EmitterBone.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Effect;
class EffectResource;

// The world object that plays a particle effect: one shared effect resource
// (one per file name) and the running effect made from it once the resource
// is ready. It can be anchored between two points, fade its light, and end
// itself once its effect has played out.
class EffectEntity : public Entity
{
    GAME_DECLARE_CLASS(EffectEntity)

public:
    static constexpr float kUnknownBoxHalfExtent = 3.0f;

    EffectEntity();
    ~EffectEntity() override;

    // "effectFile", "emitterType", "Anchored", "localOrientFix", "boneList".
    void Load(const LoadTable& table) override;
    // The shared resource of that file, then ReLoad.
    void Load(const std::string& effectFile);
    // Makes the effect anew from the resource, loading it now when needed.
    void ReLoad();
    void Reset();
    // Into the world at the coordinates; with selfRemove the entity ends
    // itself once its effect is complete.
    void AddToWorld(const WorldCoords& coords, bool selfRemove);
    void SetSelfRemove(bool value) { selfRemove = value; }
    bool GetSelfRemove() const { return selfRemove; }
    // Marks an effect spawned onto a parent: it is detached and destroyed
    // once its effect is complete.
    void MakeSelfDeletingChild() { selfDeletingChild = true; }
    bool IsSelfDeletingChild() const { return selfDeletingChild; }

    void StartEmitting();
    void StopEmitting();
    bool IsEmitting() const { return emitting; }
    bool HasActiveParticles() const;
    // The lights fade out over one second.
    void FadeLight() { lightTarget = 0.0f; }
    float GetLightMultiplier() const { return lightMultiplier; }
    void SetAnchored(bool value);
    void SetAnchor1(const WorldVec3& position) { anchor1 = position; }
    void SetAnchor2(const WorldVec3& position) { anchor2 = position; }
    // One segment to emit along per line, active as the flags say.
    void SetDynamicLines(const std::vector<SimpleSeg>& lines, const std::vector<bool>& active);
    // The segments from the bones of the parent actor's mesh (by the bone
    // names, or all of them) to their parent bones; false, out untouched,
    // without an actor parent with a mesh.
    bool PullParentBones(std::vector<EmitterBone>& out) const;

    bool PreLoad(int elapsedMs, bool force) override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    void UpdateBoundingBox() override;
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;

    Effect* GetEffect() const { return effect; }
    const EffectResource* GetResource() const { return resource; }
    const std::vector<EmitterBone>& GetBoneList() const { return boneList; }
    const std::vector<std::string>& GetBoneNames() const { return boneNames; }
    bool GetUseBones() const { return useBones; }
    bool GetAllBones() const { return allBones; }
    bool GetAnchored() const { return anchored; }
    bool GetLocalOrientFix() const { return localOrientFix; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void MakeEffect();
    // The effect can never play: the file is missing or would not load.
    bool HasNoEffectToPlay() const;
    void ReleaseResource();

    ABBox effectBox;
    std::vector<EmitterBone> boneList;
    std::vector<std::string> boneNames;
    bool dynamicLines = false;
    bool allBones = false;
    bool useBones = false;
    bool selfRemove = false;
    bool emitting = true;
    bool anchored = false;
    bool boxValid = false;
    bool anchoredByCaller = false;
    bool selfDeletingChild = false;
    float lightMultiplier = 1.0f;
    float lightTarget = 1.0f;
    const EffectResource* resource = nullptr;
    Effect* effect = nullptr;
    bool localOrientFix = false;
    WorldVec3 anchor1;
    WorldVec3 anchor2;
};

} // namespace GAME
