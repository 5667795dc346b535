#pragma once

#include <cstddef>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Render/Particles/EmitterBone.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class EffectData;
class EffectEntity;
class Emitter;
class EmitterData;
class EmitterLight;
class Frustum;
class GraphicsSceneRenderer;
class Region;
class WorldCoords;

// One running instance of a particle effect: an emitter per emitter record
// of the effect data, in order. Commands go to every emitter; each update
// gathers their boxes into one. The data is not held: the caller hands in the
// one the effect was made from.
class Effect
{
public:
    // Null data makes an effect without emitters.
    explicit Effect(const EffectData* data);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    void AddEmitter(const EmitterData* data);
    // An index outside the list changes nothing.
    void RemoveEmitter(int index);
    // box is left alone when there are no emitters.
    void Update(const WorldCoords& placement, const EffectData* data, ABBox& box);
    void Reset(const EffectData* data);

    void StartEmitting();
    void StopEmitting();
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum);
    void PreLoad(int elapsedMs, bool queue);
    void SetEditorRegion(Region* region);
    void SetLocalOrientFix(bool value);
    void SetPause(bool value);
    void SetAnchored(bool value);
    void SetParentEntity(EffectEntity* entity);
    void SetLightMultiplier(float value);
    void SetBoundingBox(const ABBox& box);
    void SetAnchor1(const WorldVec3& position);
    void SetAnchor2(const WorldVec3& position);
    void SetBoneList(const std::vector<EmitterBone>& bones) { boneList = bones; }

    bool IsComplete() const;
    bool HasActiveParticles() const;
    int GetNumParticles() const;
    float GetFrameScore();
    float GetProgress(const EffectData* data) const;
    int GetNumEmitters() const { return static_cast<int>(emitters.size()); }
    Emitter* GetEmitter(int index) const;
    EmitterLight* GetLight(int index) const;
    const Coords& GetPlacement() const { return placement; }
    std::size_t CalculateMemoryUsage() const;

private:
    bool paused = false;
    bool anchored = false;
    std::vector<EmitterBone> boneList;
    Coords placement;
    EffectEntity* parentEntity = nullptr;
    std::vector<Emitter*> emitters;
    ABBox boundingBox;
    WorldVec3 anchor1;
    WorldVec3 anchor2;
    float lightMultiplier = 1.0f;
};

} // namespace GAME
