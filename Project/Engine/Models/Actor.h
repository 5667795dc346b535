#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Math/Color.h"
#include "Engine/World/Entity.h"

namespace GAME {

class ActorConfigCommand;
class GraphicsAnim;
class GraphicsMeshInstance;
class SkeletalPose;

// Game event 7: a request to shake the camera.
constexpr uint32_t kCameraShakeEventId = 7;
struct GameEvent_CameraShake : GameEvent
{
    GameEvent_CameraShake() : GameEvent(kCameraShakeEventId) {}

    float durationMs = 0.0f;
    float amplitude = 0.0f;
    WorldVec3 position;
    uint32_t sourceId = 0;
};

// The engine's animated entity: it owns one mesh instance, drives its
// skeletal animation, adds it to the scene, answers collision, picking and
// bone queries from the mesh, spawns the mesh's attachments once it has
// loaded, keeps its pose over a level revisit and queues configuration
// commands that the network may carry.
class Actor : public Entity
{
    GAME_DECLARE_CLASS(Actor)

public:
    static constexpr const char* kDefaultMeshFile = "invalidMesh";
    static constexpr const char* kQuestEffectRecord = "Records/Effects/EnvironmentFX/NPCEffect.dbr";

    Actor();
    ~Actor() override;

    void Load(const LoadTable& table) override;
    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;

    // ---- Entity operations ----
    bool PreLoad(int elapsedMs, bool force) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;
    void OnAddToLevel(Level* level) override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    const PhysicsMesh* GetPhysicsMesh() const override;
    bool GetCollisionProxy(OBBox& box) const override;
    void UpdateBoundingBox() override;
    bool OccludesPathing() const override { return true; }
    int GetNumCollisionBoxes() const override;
    OBBox GetCollisionBox(int index) const override;
    Vec3 GetCenterOfMass() const override;
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    void InitialUpdate() override;
    void SetTransparency(const Frustum& frustum) override;
    WorldCoords GetAttachedCoords(const Name& attachPoint) const override;
    WorldCoords GetAttachedCoordsInRegion(const Name& attachPoint, bool applyScale) const override;
    WorldCoords GetBoneCoordsInRegion(const Name& bone, bool applyScale) const override;
    float GetExtents() const override;
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void AnimationCallback(int channel, const Name& name) override;
    void SetVisibility(bool visible) override;
    void SetVisibility(Visibility visibility) override;
    Visibility GetVisibility() const override;
    // A rag doll for physics type 3, the entity's rigid body otherwise.
    void CreatePhysicsObject() override;
    bool GetIsReadyToRender() const override;
    void FastUpdate(int elapsedMs) override;

    // ---- Added operations ----
    virtual bool IsCharacter() const { return false; }
    // Called after every pose computation, before the pose becomes bone
    // transforms.
    virtual void TweakPose() {}
    virtual std::u16string GetGameDescription(bool, bool) const;
    // Takes the command over: in a networked game a command that supports the
    // network goes to the network shim, any other is executed here. True.
    virtual bool Enqueue(ActorConfigCommand* command);
    // Executes the command and deletes it. True.
    virtual bool LocalEnqueue(ActorConfigCommand* command);
    virtual void GetPose(SkeletalPose& pose) const;
    virtual void SetPose(const SkeletalPose& pose);
    virtual void SendCameraShakeEvent(int durationMs, float amplitude);
    virtual float GetAmbientHighlight() const { return 0.0f; }
    // Called at the start of every UpdateSelf.
    virtual void PreAnimationUpdate(int /*elapsedMs*/) {}

    // ---- Mesh, animation and appearance ----
    // Made on first use with what the record gave it: an item in a bag is
    // never drawn, posed or asked about its box until it leaves the bag.
    GraphicsMeshInstance* GetMeshInstance() const
    {
        GraphicsMeshInstance* instance = meshInstance.load(std::memory_order_acquire);
        return instance != nullptr ? instance : CreateMeshInstance();
    }
    void PlayAnimation(int channel, const GraphicsAnim* anim, bool loop, float speed, int blendMs);
    void StopAnimation(int channel);
    virtual void StopAnimations();
    void SetAnimationSpeedMultiplier(int channel, float speed);
    void SetMesh(const char* fileName);
    void RestoreMesh();
    const std::string& GetMeshFileName() const { return meshFileName; }
    void ForceDefaultMeshFile(const std::string& fileName) { defaultMeshFile = fileName; }
    // Null: the record's texture, or none.
    void SetBaseTexture(const char* fileName);
    void SetBumpTexture(const char* fileName);
    void SetScale(float scale);
    void SetScale(const Vec3& scale);
    const Vec3& GetCurrentScale() const { return currentScale; }
    const Vec3& GetBaseScale() const { return baseScale; }
    void SetTintColor(const Color& color) { tintColor = color; }
    const Color& GetTintColor() const { return tintColor; }
    void SetHighlight(bool value) { highlight = value; }
    bool IsHighlighted() const { return highlight; }
    void EnableOutline() {}
    void SetOutlineColor(const Color&) {}
    void SetCastsShadows(bool value) { castsShadows = value; }
    bool GetCastsShadows() const { return castsShadows; }
    void EnableTransparency(bool allow, float maximum);
    bool IsTransparencyAllowed() const { return allowTransparency; }
    float GetMaxTransparency() const { return maxTransparency; }
    // Stored on this actor and every attached actor below it.
    void SetTransparency(float value);
    float GetTransparency() const { return transparency; }
    float GetRadius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    float GetHeight() const { return height; }
    const std::string& GetDescriptionTag() const { return descriptionTag; }
    bool IsDescriptionVisible() const { return descriptionVisible; }
    void SetDescriptionVisible(bool value) { descriptionVisible = value; }
    bool IsDisplayedAsQuestItem() const { return displayAsQuestItem; }
    int32_t GetLastFrameRendered() const { return lastFrameRendered; }
    bool GetIsDissolved() const;
    bool HasRigidBodyData() const;
    int GetNumSkeletonEmitterBones() const;
    std::string GetSkeletonEmitterBone(int index) const;
    // The mesh's attachments are never created.
    void DisableCreateAttachements() { attachmentsCreated = true; }
    bool AreAttachmentsCreated() const { return attachmentsCreated; }
    void PlaySound(const SoundDescriptor& sound, bool flag);
    const SoundDescriptor& GetLastSound() const { return lastSound; }
    bool GetLastSoundFlag() const { return lastSoundFlag; }
    void SetVelocity(const Vec3& velocity);
    Vec3 GetVelocity() const;
    void SetMotion(const Vec3& value) { motion = value; }
    // The animation's root motion in region space, units per second.
    const Vec3& GetMotion() const { return motion; }
    WorldCoords GetBoneCoords(const Name& bone) const;
    // Like SetPose with a pose of object-space bone placements.
    void SetObjectSpacePose(const SkeletalPose& pose);

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    struct RecordValues;
    static void ReadRecord(const LoadTable& table, RecordValues& values);
    // The mesh instance, made now when it is not yet, from the values the
    // last load gave. Any thread may make it: the first one made is kept.
    GraphicsMeshInstance* CreateMeshInstance() const;
    // Gives the instance what the record's values say about it.
    void ApplyRecord(GraphicsMeshInstance& instance, const RecordValues& values) const;
    // The parent entity when it is an actor.
    Actor* GetParentActor() const;
    GraphicsMeshInstance* GetParentMeshInstance() const;
    bool MeshLoaded() const;
    void CreateAttachmentsFromMesh();
    int FramesSinceRendered() const;

    bool attachmentsCreated = false;
    std::string meshFileName;
    mutable std::atomic<GraphicsMeshInstance*> meshInstance{nullptr};
    // The last loaded record's values, kept for the mesh instance until it is made.
    std::shared_ptr<const RecordValues> meshRecord;
    bool castsShadows = true;
    std::string defaultMeshFile = kDefaultMeshFile;
    std::string baseTextureName;
    std::string bumpTextureName;
    Vec3 motion;
    float radius = 1.0f;
    float height = 1.0f;
    bool allowTransparency = false;
    float transparency = 1.0f;
    float maxTransparency = 0.5f;
    bool hasSavedAnimationState = false;
    int32_t lastFrameRendered = 0;
    bool lastSoundFlag = false;
    SoundDescriptor lastSound;
    std::string descriptionTag;
    bool descriptionVisible = true;
    Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool highlight = false;
    Vec3 currentScale{1.0f, 1.0f, 1.0f};
    Vec3 baseScale{1.0f, 1.0f, 1.0f};
    bool displayAsQuestItem = false;
    bool updatedSinceVisibilityChange = true;
};

} // namespace GAME
