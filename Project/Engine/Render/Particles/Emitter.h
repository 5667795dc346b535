#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Render/Particles/EmitterBone.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Render/Particles/Particle.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class EffectEntity;
class EmitterData;
class EmitterLight;
class Frustum;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
class Region;
class RenderVertexDeclaration;

// The running instance of one emitter's settings inside a running effect: a
// fixed array of particles emitted from a shape, between two moving anchors
// or along bones, moved and aged on game time by the settings' curves, and
// drawn as camera-facing quads grouped by texture frame. The settings are not
// held: every call that needs them is handed them, so one effect file serves
// any number of emitters.
class Emitter : public GraphicsRenderable
{
public:
    static constexpr int kMaxParticles = 10000;
    // Spare slots a resized array gets, and the slack it keeps before it
    // shrinks.
    static constexpr int kSpareParticles = 100;
    static constexpr int kShrinkSlack = 200;
    static constexpr int kMaxAnchorHistory = 4;
    // Bytes of one particle vertex; four vertices a particle.
    static constexpr int kVertexBytes = 68;
    // The longest step of emission, in seconds.
    static constexpr float kMaxFrameStep = 0.1f;

    explicit Emitter(const EmitterData* data);
    ~Emitter() override;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Starts the emitter's time again, keeping its live particles.
    void Reset(const EmitterData* data);
    // One frame: time, emission and particles; writes the emitter's box into
    // box (emitter-relative when emitting locally, else region-relative).
    void Update(const WorldCoords& placement, ABBox& box, const EmitterData* data,
                const std::vector<EmitterBone>* bones);

    void StartEmitting();
    void StopEmitting();
    void SetPause(bool value) { paused = value; }
    void SetAnchored(bool value) { anchored = value; }
    void SetParentEntity(EffectEntity* entity) { parentEntity = entity; }
    void SetEditorRegion(Region* region) { editorRegion = region; }
    void SetLocalOrientFix(bool value) { localOrientFix = value; }
    void SetLightMultiplier(float value) { lightMultiplier = value; }
    void SetBoundingBox(const ABBox& box) { boundingBox = box; }
    void SetAnchor1(const WorldVec3& position);
    void SetAnchor2(const WorldVec3& position);

    EmitterLight* GetLight() const { return light.get(); }
    int GetNumParticles() const { return particleCount; }
    int GetCapacity() const { return capacity; }
    const Particle& GetParticle(int index) const { return particles[static_cast<std::size_t>(index)]; }
    Particle& GetParticle(int index) { return particles[static_cast<std::size_t>(index)]; }
    bool GetIsEmitLocally() const { return emitLocally; }
    bool HasActiveParticles() const { return particleCount > 0; }
    bool HasEmittedParticles() const { return emittedTotal > 0; }
    bool IsComplete() const { return particleCount == 0 && (finished || stopped); }
    bool IsFinished() const { return finished; }
    float GetEmitterTime() const { return emitterTime; }
    float GetAccumulatedTime() const { return accumulatedTime; }
    const Vec3& GetOffset() const { return offset; }
    const Coords& GetRotation() const { return rotation; }
    const ABBox& GetBoundingBox() const { return boundingBox; }
    float GetAnchorDistance() const { return anchorDistance; }
    const std::vector<EmitterBone>& GetBoneList() const { return boneList; }
    const std::array<Vec3, kMaxAnchorHistory>& GetAnchorControlPoints(int anchor) const
    {
        return anchor == 1 ? anchor1Points : anchor2Points;
    }
    // The point at t on the Catmull-Rom segment between an anchor's control
    // points 1 and 2, in the anchor region.
    WorldVec3 PickAnchor(int anchor, float t) const;
    // 0 when looping, else the share of the emission rate curve's domain
    // the emitter time has reached.
    float GetProgress(const EmitterData* data) const;
    float GetFrameScore();
    std::size_t CalculateMemoryUsage() const;

    void IncrementXRot(float radians);
    void IncrementYRot(float radians);
    void IncrementZRot(float radians);

    // Drawing (the renderable and its scene part).
    bool PreLoad(int elapsedMs, bool queue);
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum);
    void UpdateTexture(const EmitterData* data);
    void UpdateShader(const EmitterData* data);
    bool RebuildFaceGroup();
    void UpdateLight(const EmitterData* data, float step);
    void DrawDebugLines(const EmitterData* data);
    const GraphicsTexture* GetLoadedTexture() const { return texture; }
    GraphicsShader2* GetLoadedShader() const { return shader; }
    bool GetOrientVertically() const { return orientVertically; }
    const RenderVertexDeclaration* GetVertexDeclaration() const { return vertexDeclaration; }

    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override;
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override;

private:
    struct FaceGroup
    {
        std::vector<uint32_t> firstVertices;
        int count = 0;
    };

    void AllocateParticleArray(const EmitterData& data);
    void UpdateBoneList(const std::vector<EmitterBone>* bones);
    void EmitParticles(const EmitterData& data, const std::vector<EmitterBone>* bones);
    void EmitBoneParticles(const EmitterData& data, int count);
    void EmitParticle(const Coords& frame, const EmitterData& data);
    void EmitAnchoredParticle(const WorldVec3& a, const WorldVec3& b, const EmitterData& data);
    // Velocity, target and spin of a particle emitted between anchors or on
    // a bone, into a slot already taken.
    void StartLooseParticle(Particle& particle, const Vec3& position, const EmitterData& data);
    void UpdateParticles(const EmitterData& data);
    void AddAnchor(std::vector<WorldVec3>& history, std::array<Vec3, kMaxAnchorHistory>& points,
                   const WorldVec3& position);
    Region* GetRenderRegion() const;

    float lightMultiplier = 1.0f;
    EffectEntity* parentEntity = nullptr;
    int32_t capacity = 0;
    int32_t particleCount = 0;
    uint32_t updateTicks = 0;
    float frameScore = 0.0f;
    bool firstUpdate = true;
    bool paused = false;
    bool enabled = false;
    bool alignToVelocity = false;
    bool nightLight = false;
    bool stopped = false;
    bool finished = false;
    bool rendered = true;
    bool localOrientFix = false;
    float frameStep = 0.0f;
    float accumulatedTime = 0.0f;
    float emitterTime = 0.0f;
    // Kept in double precision so a long-running emitter keeps emitting.
    double emissionAccumulator = 0.0;
    int64_t emittedTotal = 0;
    Vec3 offset;
    std::array<Vec3, kMaxAnchorHistory> anchor1Points{};
    std::array<Vec3, kMaxAnchorHistory> anchor2Points{};
    Region* anchorRegion = nullptr;
    std::vector<WorldVec3> anchor1History;
    std::vector<WorldVec3> anchor2History;
    bool anchored = false;
    float anchorDistance = 0.0f;
    WorldVec3 currentPosition;
    WorldVec3 previousPosition;
    ABBox boundingBox;
    std::vector<EmitterBone> boneList;
    WorldCoords placement;
    Coords rotation;
    bool orientVertically = false;
    GameTimer timer;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    std::vector<FaceGroup> faceGroups;
    bool faceGroupsBuilt = false;
    std::unique_ptr<EmitterLight> light;
    float lightFade = 0.0f;
    const GraphicsTexture* texture = nullptr;
    GraphicsShader2* shader = nullptr;
    std::string loadedTextureName;
    std::string loadedShaderName;
    Region* editorRegion = nullptr;
    std::vector<Particle> particles;
    bool emitLocally = false;
};

} // namespace GAME
