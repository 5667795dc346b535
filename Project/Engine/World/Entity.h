#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Core/Object.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class EffectEntity;
class Frustum;
class GraphicsSceneRenderer;
class Level;
class NetPacket;
class NetPacketInBuffer;
class NetPacketOutBuffer;
class PhysicsMesh;
class PhysicsObject;
class Region;
template <class Item>
class SpaceNode;
class UniqueId;
class World;
struct CollisionData;
struct Intersection;
struct MinimapGameNugget;
struct Ray;

// How much of an entity is drawn. 1 and 3 count as visible; 1 draws the entity
// itself without its attachments, 2 only its attachments.
enum Visibility : int32_t
{
    VisibilityHidden = 0,
    VisibilitySelfOnly = 1,
    VisibilityAttachmentsOnly = 2,
    VisibilityFull = 3,
};

// How an entity takes part in physics; 2 and 3 are simulated.
enum PhysicsType : int32_t
{
    PhysicsTypeNone = 0,
    // Moved by its own code; left out of entity-against-entity contacts.
    PhysicsTypeKinematic = 1,
    PhysicsTypeRigidBody = 2,
    PhysicsTypeRagDoll = 3,
};

// The base of every object placed in the world. It holds a placement relative
// to a region (or, when attached, relative to its parent's attach point),
// bounding boxes for the level's spatial tree, the ids of its attached child
// entities, a physics-object hook, a replicated visibility and a persistent
// unique id for saved state. The world, the physics engine, the renderer, the
// network layer and the game library drive it through its virtual operations.
class Entity : public Object
{
    GAME_DECLARE_CLASS(Entity)

public:
    // Milliseconds between two preloads of the same entity.
    static constexpr int kPreLoadInterval = 500;
    // Passed to attachments to make them preload at once.
    static constexpr int kForcePreLoad = 100000;

    Entity();
    ~Entity() override;

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;

    // The virtual operations, in their fixed order after Object's.
    virtual void Read(BinaryReader& reader);
    virtual void Write(BinaryWriter& writer) const;
    // True when the entity (and its attachments) preloaded now: at the first
    // call and then at most every kPreLoadInterval milliseconds.
    virtual bool PreLoad(int elapsedMs, bool force);
    virtual void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets);
    // Placed in a region by itself, not through a parent.
    virtual bool IsInWorld() const;
    virtual void OnAddToLevel(Level* level);
    virtual void OnRemoveFromLevel(Level* level);
    virtual void OnMoveInLevel(Level* level);
    // The object manager has queued the entity for destruction.
    virtual void OnDestroy();
    virtual void ForcedUpdate(int elapsedMs);
    virtual void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum);
    virtual const PhysicsMesh* GetPhysicsMesh() const;
    virtual bool GetCollisionProxy(OBBox& box) const;
    virtual void UpdateBoundingBox();
    virtual bool OccludesPathing() const;
    virtual int GetNumCollisionBoxes() const;
    virtual OBBox GetCollisionBox(int index) const;
    virtual Vec3 GetCenterOfMass() const;
    virtual void CollisionCallback(const CollisionData& data);
    virtual void HitMaxFallVelocityCallback();
    virtual bool CanCollide(const Entity* other) const;
    virtual void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface skipped) const;
    virtual void InitialUpdate();
    virtual void SetTransparency(const Frustum& frustum);
    virtual bool IsStatic() const;
    virtual WorldCoords GetAttachedCoords(const Name& attachPoint) const;
    virtual WorldCoords GetAttachedCoordsInRegion(const Name& attachPoint, bool applyScale) const;
    virtual WorldCoords GetBoneCoordsInRegion(const Name& bone, bool applyScale) const;
    virtual bool DeleteOnEnteringUnloadedLevel() const;
    virtual bool ShouldServerSpawn() const;
    // A new packet, owned by the caller, that makes other hosts create this entity.
    virtual NetPacket* CreateSpawnNetPacket();
    virtual void WriteReplicationData(NetPacketOutBuffer& buffer);
    // Keeps what was read until ApplyReplicationData.
    virtual void ReadReplicationData(NetPacketInBuffer& buffer);
    virtual void ApplyReplicationData();
    virtual float GetExtents() const;
    virtual bool ShouldSaveState() const;
    // A 32-bit flag for the unique id, the id when there is one, then the
    // visibility as one byte.
    virtual void SaveState(BinaryWriter& writer) const;
    // Reads what SaveState wrote. The id read is not entered in the unique-id
    // map here; the caller decides.
    virtual void RestoreState(BinaryReader& reader);
    virtual void AnimationCallback(int type, const Name& event);
    virtual void SetVisibility(bool visible);
    virtual void SetVisibility(Visibility visibility);
    virtual Visibility GetVisibility() const;
    virtual void LogInfo() const;
    virtual bool IncludeInMinimap() const;
    virtual bool UseExistingObjectForRestore() const;
    virtual void CreatePhysicsObject();
    // False while any attachment is not ready.
    virtual bool GetIsReadyToRender() const;
    virtual bool GetShouldRenderAcrossPortals() const;
    virtual bool GetIsPartOfLevel() const;
    virtual void WriteSimulationInformation() const;
    virtual void FastUpdate(int elapsedMs);

protected:
    // The entity's own per-frame work.
    virtual void UpdateSelf(int elapsedMs);
    // For CreatePhysicsObject overrides: takes over the object when the entity
    // has none yet, else deletes it.
    void SetPhysicsObject(PhysicsObject* object);

public:
    // The per-frame update: the first one runs InitialUpdate; then UpdateSelf,
    // the attachments and the clean-up of discarded physics objects.
    void Update(int elapsedMs);

    // The placement: the stored one, or for an attachment the parent's attach
    // point (or bone) times the attach offset.
    WorldCoords GetCoords() const;
    // The region of the topmost parent.
    Region* GetRegion() const;
    Entity* GetParent() const { return parent; }

    // Attaches a child that has no parent yet; a null child, one that has a
    // parent, and this entity or one that carries it are refused. A child of an entity in a region is updated at once.
    void Attach(Entity* child, const Coords& offset, const Name& attachPoint, bool attachToBone, bool ignoreScale);
    void Attach(Entity* child, const Coords& offset, const char* attachPoint, bool attachToBone, bool ignoreScale);
    // Empties the child's slot; the slot list is compacted at the next update.
    void Detach(Entity* child);
    // Creates the record as an entity, preloads it and attaches it at the
    // attach point; null when the record makes no entity.
    Entity* CreateAttachedEntity(const std::string& recordPath, const char* attachPoint);
    int GetNumAttachedEntities() const { return static_cast<int>(attachments.size()); }
    // The entity registered under the slot's id; null for an empty slot.
    Entity* GetAttachedEntity(int index) const;
    void SetAttachOffset(const Coords& offset) { attachOffset = offset; }
    const Coords& GetAttachOffset() const { return attachOffset; }
    const Name& GetAttachPoint() const { return attachPoint; }
    // A stationary attachment follows its attach point's position but keeps
    // the world's axes.
    void SetStationaryAttachment(bool stationary) { stationaryAttachment = stationary; }
    bool IsStationaryAttachment() const { return stationaryAttachment; }

    // The light effect attached to the entity, kept emitting.
    void AttachIllumination(const std::string& recordPath, const Vec3& offset);
    void DetachIllumination();
    EffectEntity* GetIllumination() const { return illumination; }
    // The entity shown above the head; a second request for the same record
    // changes nothing.
    void AttachPunctuation(const char* recordPath);
    void DetachPunctuation();
    Entity* GetPunctuation() const { return punctuation; }

    void SetPhysicsType(PhysicsType type);
    PhysicsType GetPhysicsType() const { return physicsType; }
    PhysicsObject* GetPhysicsObject() const { return physicsObject; }
    bool IsSimulationEnabled() const { return physicsObject != nullptr; }
    // The object stays alive until CleanupPhysicsObjects, since the physics
    // step that discards it may still be using it.
    void DestroyPhysicsObject();
    void CleanupPhysicsObjects();
    void SetGravityEnabled(bool enabled) { gravityEnabled = enabled; }
    bool GetGravityEnabled() const { return gravityEnabled; }

    // The alternate box answers only when asked for and once it has been set.
    const ABBox& GetRegionBoundingBox(bool alternate) const;
    void SetRegionBoundingBox(const ABBox& box, bool alternate);

    // The links of the level's spatial tree.
    bool IsInSpace() const { return spaceNode != nullptr; }
    SpaceNode<Entity>* GetSpaceNode() const { return spaceNode; }
    void SetSpaceNode(SpaceNode<Entity>* node) { spaceNode = node; }
    Entity* GetPreviousInSpace() const { return previousInSpace; }
    void SetPreviousInSpace(Entity* entity) { previousInSpace = entity; }
    Entity* GetNextInSpace() const { return nextInSpace; }
    void SetNextInSpace(Entity* entity) { nextInSpace = entity; }

    // Gives the entity a new unique id when it has none, entered in the
    // unique-id map when asked.
    void EnsureUniqueID(bool enterInMap);
    const UniqueId& GetUniqueID();
    void SetUniqueID(const UniqueId& id);
    bool HasUniqueID() const { return uniqueId != nullptr; }

    bool IsVisible() const { return visibility == VisibilitySelfOnly || visibility == VisibilityFull; }
    void SetRestored(bool value) { restored = value; }
    bool IsRestored() const { return restored; }
    void SetOwnedByClient(bool value) { ownedByClient = value; }
    bool IsOwnedByClient() const { return ownedByClient; }
    void Activate(bool value) { activated = value; }
    bool IsActivated() const { return activated; }
    bool IsQuestRelated() const { return questRelated; }
    void SetQuestRelated(bool value) { questRelated = value; }
    bool CanTriggerBoundingVolumes() const { return canTriggerBoundingVolumes; }
    void SetCanTriggerBoundingVolumes(bool value) { canTriggerBoundingVolumes = value; }
    bool HasDoneInitialUpdate() const { return !needsInitialUpdate; }
    uint32_t GetLastFrameUpdated() const { return lastFrameUpdated; }
    // Marks the entity and its attachments as inside this frame's preload view.
    void SetInRenderPreLoadFrustum();
    bool InRenderPreLoadFrustum() const;

private:
    // Only the world code moves entities.
    friend class World;
    friend class Level;
    friend class Region;
    // Lets the tests place entities without a world.
    friend struct EntityTestPeer;

    void SetCoords(const WorldCoords& coords);
    void UpdateAttachedEntities(int elapsedMs);
    // Removes the unique id's map entry when it is this entity's.
    void UnmapUniqueId();

    bool questRelated = false;
    ABBox boundingBox;
    ABBox alternateBoundingBox;
    bool alternateBoundingBoxSet = false;
    std::vector<uint32_t> attachments;
    PhysicsObject* physicsObject = nullptr;
    UniqueId* uniqueId = nullptr;
    EffectEntity* illumination = nullptr;
    Entity* punctuation = nullptr;
    std::string punctuationRecord;
    bool canTriggerBoundingVolumes = false;
    SpaceNode<Entity>* spaceNode = nullptr;
    WorldCoords coords;
    PhysicsType physicsType = PhysicsTypeNone;
    bool gravityEnabled = true;
    std::vector<PhysicsObject*> leftoverPhysicsObjects;
    int preLoadCountdown = -1;
    bool fixed = false;
    bool stationaryAttachment = false;
    Entity* previousInSpace = nullptr;
    Entity* nextInSpace = nullptr;
    Entity* parent = nullptr;
    bool attachedToBone = false;
    bool ignoreScale = false;
    Name attachPoint;
    Coords attachOffset;
    bool restored = false;
    bool needsInitialUpdate = true;
    uint32_t lastFrameUpdated = 0;
    uint32_t renderPreLoadFrame = 0;
    Visibility visibility = VisibilityFull;
    bool ownedByClient = false;
    bool activated = true;
    Visibility receivedVisibility = VisibilityFull;
};

// Answers the object manager's questions about entities. The engine's own
// hooks derive from this class and add what needs the engine (network role,
// world, physics and records).
class EntityObjectHooks : public ObjectManagerHooks
{
public:
    Entity* AsEntity(Object* object) override;
    bool IsActor(Object* object) override;
    void OnDestroy(Object* entity) override;
    int GetNumAttachments(Object* entity) override;
    Object* GetAttachedEntity(Object* entity, int slot) override;
    void Detach(Object* parent, Object* child) override;
    void GetCoords(Object* entity, WorldCoords& coords) override;
    bool GetSimulatedVelocity(Object* entity, Vec3& velocity) override;
    void WriteReplicationData(Object* entity, NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(Object* entity, NetPacketInBuffer& buffer) override;
    void ApplyReplicationData(Object* entity) override;
};

} // namespace GAME
