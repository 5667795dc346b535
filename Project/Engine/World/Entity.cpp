/*
 * Implements an object placed in the world, with its attachments, physics body, unique id,
 * visibility and saved state. A parent lists its children by object id while a child points back
 * at its parent, so Attach and Detach change both sides together. An unattached entity uses its
 * own coordinates; an attached one works them out from its parent. Update runs the first-time
 * step, the entity's own step and the children, then frees discarded physics bodies. Many of the
 * virtual operations are neutral defaults for derived classes, and the hooks at the end pass calls
 * made on an Object to the entity behind it.
 */
#include "Engine/World/Entity.h"

#include "Engine/Levels/Level.h"

#include <cstdarg>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Models/Actor.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"

namespace GAME {

GAME_REGISTER_CLASS(Entity, Object)

namespace {

// What the memory report counts per item, whatever the build's pointer size.
constexpr std::size_t kBytesPerSlot = 4;
constexpr std::size_t kBytesPerOwnedPointer = 4;
constexpr std::size_t kBytesPerSpaceNode = 56;

// The offset of the entity shown above a head.
const Vec3 kPunctuationHeight(0.0f, 3.0f, 0.0f);
constexpr const char* kPunctuationAttachPoint = "Head";

// The attribute lets the compiler check the arguments against the format string: the format is
// parameter 2 and its arguments start at 3.
[[gnu::format(printf, 2, 3)]] void Log(LogPriority priority, const char* format, ...)
{
    if (gEngine == nullptr)
        return;
    // vsnprintf cuts longer text to 511 characters and a terminator.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // The finished text goes through "%s", so a percent sign inside an object or region name is
    // not read as a format again.
    gEngine->Log(priority, "%s", text);
}

uint32_t CurrentFrame()
{
    return gEngine != nullptr ? gEngine->GetFrameCount() : 0;
}

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

} // namespace

Entity::Entity() = default;

Entity::~Entity()
{
    // Must run while uniqueId still exists, since the map entry is found by its value.
    UnmapUniqueId();

    if (!attachments.empty())
    {
        // Fetched only when there are attachments, so an entity without them can be deleted with
        // no object manager present.
        ObjectManager& objects = Objects();
        for (uint32_t& id : attachments)
        {
            Entity* child = id != 0 ? objects.GetObject<Entity>(id) : nullptr;
            if (child == nullptr)
                continue;
            // The child outlives this entity until the next deletion pass; it
            // must not reach back through its parent meanwhile.
            Detach(child);
            objects.DestroyObjectEx(child, __FILE__, __LINE__);
        }
    }

    delete uniqueId;
    uniqueId = nullptr;

    // The current physics object belongs to the entity as much as the
    // discarded ones do.
    DestroyPhysicsObject();
    // DestroyPhysicsObject only moves the current body to the discarded list, so this call has to
    // follow it to free that body too.
    CleanupPhysicsObjects();

    if (Region* region = coords.GetRegion())
    {
        if (parent == nullptr)
            Log(LogPriorityError, "Entity (%s) is being deleted before it is removed from the world!", GetObjectName());
        // The level must not keep an entity that no longer exists in its space.
        Level* level = region->GetLevelPtr();
        if (level != nullptr && level->HasEntity(this))
            level->RemoveEntity(this);
    }
}

std::size_t Entity::CalculateMemoryUsage() const
{
    // sizeof here is the size of Entity itself, whatever the object's real class, so a derived
    // class has to account for its own members.
    return sizeof(*this) + CalculateAllocatedMemory();
}

std::size_t Entity::CalculateAllocatedMemory() const
{
    std::size_t bytes = Object::CalculateAllocatedMemory();
    bytes += attachments.capacity() * kBytesPerSlot;
    if (physicsObject != nullptr)
        bytes += kBytesPerOwnedPointer;
    if (uniqueId != nullptr)
        bytes += kBytesPerOwnedPointer;
    // As Object counts its name: the characters allocated, less one.
    bytes += punctuationRecord.capacity() > 0 ? punctuationRecord.capacity() - 1 : 0;
    if (spaceNode != nullptr)
        bytes += kBytesPerSpaceNode;
    bytes += leftoverPhysicsObjects.capacity() * kBytesPerSlot;
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void Entity::Read(BinaryReader& /*reader*/) {}

void Entity::Write(BinaryWriter& /*writer*/) const {}

// Does its work once the countdown runs out, and returns whether it did. With 100 left and 40
// elapsed, 60 remain and the result is false; another 60 brings it to 0, so the children are
// preloaded, the countdown restarts at kPreLoadInterval and the result is true. Time beyond zero
// is not carried over.
bool Entity::PreLoad(int elapsedMs, bool force)
{
    if (preLoadCountdown > 0)
    {
        preLoadCountdown -= elapsedMs;
        if (preLoadCountdown > 0)
            return false;
    }
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
        if (Entity* child = GetAttachedEntity(slot))
            child->PreLoad(kForcePreLoad, force);
    preLoadCountdown = kPreLoadInterval;
    return true;
}

void Entity::AppendDetailMapData(std::vector<MinimapGameNugget>& /*nuggets*/) {}

// True only for an entity that stands in a region by itself. An attached entity answers false even
// when its parent is in the world, which is why Update tests the parent separately.
bool Entity::IsInWorld() const
{
    return parent == nullptr && coords.GetRegion() != nullptr;
}

void Entity::OnAddToLevel(Level* /*level*/) {}

void Entity::OnRemoveFromLevel(Level* /*level*/) {}

void Entity::OnMoveInLevel(Level* /*level*/) {}

void Entity::OnDestroy() {}

void Entity::ForcedUpdate(int /*elapsedMs*/) {}

void Entity::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
        if (Entity* child = GetAttachedEntity(slot))
            child->AddToScene(renderer, frustum);
}

const PhysicsMesh* Entity::GetPhysicsMesh() const
{
    return nullptr;
}

bool Entity::GetCollisionProxy(OBBox& /*box*/) const
{
    return false;
}

void Entity::UpdateBoundingBox() {}

bool Entity::OccludesPathing() const
{
    return false;
}

int Entity::GetNumCollisionBoxes() const
{
    return 0;
}

OBBox Entity::GetCollisionBox(int /*index*/) const
{
    return OBBox();
}

Vec3 Entity::GetCenterOfMass() const
{
    return Vec3(0.0f, 0.0f, 0.0f);
}

void Entity::CollisionCallback(const CollisionData& /*data*/) {}

void Entity::HitMaxFallVelocityCallback() {}

bool Entity::CanCollide(const Entity* /*other*/) const
{
    return true;
}

// Infinity stands for no hit: a real hit at a finite distance compares as nearer.
void Entity::GetIntersection(const Ray& /*ray*/, Intersection& intersection, PhysicsSurface /*skipped*/) const
{
    intersection.distance = std::numeric_limits<float>::infinity();
}

// Update calls this for as long as the flag is set, so an override has to call this version or
// clear the flag itself, or it would run on every update.
void Entity::InitialUpdate()
{
    needsInitialUpdate = false;
}

void Entity::SetTransparency(const Frustum& /*frustum*/) {}

bool Entity::IsStatic() const
{
    return false;
}

// The base knows no attach points or bones, so this and the two methods below answer the entity's
// own place whatever name is asked for.
WorldCoords Entity::GetAttachedCoords(const Name& /*attachPoint*/) const
{
    return GetCoords();
}

WorldCoords Entity::GetAttachedCoordsInRegion(const Name& /*attachPoint*/, bool /*applyScale*/) const
{
    return GetCoords();
}

WorldCoords Entity::GetBoneCoordsInRegion(const Name& /*bone*/, bool /*applyScale*/) const
{
    return GetCoords();
}

bool Entity::DeleteOnEnteringUnloadedLevel() const
{
    return true;
}

bool Entity::ShouldServerSpawn() const
{
    return false;
}

NetPacket* Entity::CreateSpawnNetPacket()
{
    auto* packet = new SpawnActorPacket();
    packet->GetObjectReference() = GetObjectId();
    return packet;
}

// Replication goes in three steps: the sender writes the visibility as 32 bits, the receiver reads
// it into receivedVisibility, and ApplyReplicationData puts it into effect. Reading and writing
// must keep the same order and width.
void Entity::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    const uint32_t value = static_cast<uint32_t>(visibility);
    buffer.Add(&value);
}

void Entity::ReadReplicationData(NetPacketInBuffer& buffer)
{
    // Starts from the last received value rather than an uninitialised one.
    uint32_t value = static_cast<uint32_t>(receivedVisibility);
    buffer.Remove(&value);
    receivedVisibility = static_cast<Visibility>(value);
}

void Entity::ApplyReplicationData()
{
    // Only this step changes the visibility in use, so data can be read before the moment it
    // should take effect.
    visibility = receivedVisibility;
}

float Entity::GetExtents() const
{
    return 0.0f;
}

bool Entity::ShouldSaveState() const
{
    return false;
}

void Entity::SaveState(BinaryWriter& writer) const
{
    writer.WriteBool(uniqueId != nullptr);
    if (uniqueId != nullptr)
        uniqueId->Write(writer);
    // Only the low 8 bits are stored: a value of 0x102 would be saved as 2.
    writer.WriteUInt8(static_cast<uint8_t>(static_cast<uint32_t>(visibility) & 0xFF));
}

void Entity::RestoreState(BinaryReader& reader)
{
    const bool hasId = reader.ReadUInt32() != 0;
    if (hasId && reader.IsValid())
    {
        // Read into a temporary, so that a stream ending midway leaves the present id and its map
        // entry untouched.
        UniqueId restoredId;
        restoredId.Read(reader);
        if (reader.IsValid())
        {
            // The map must not keep pointing at this entity under its old id.
            UnmapUniqueId();
            if (uniqueId == nullptr)
                uniqueId = new UniqueId();
            *uniqueId = restoredId;
        }
    }
    const uint8_t restoredVisibility = reader.ReadUInt8();
    // The byte counts only if the reader is still valid; otherwise the present visibility stays.
    if (reader.IsValid())
        visibility = static_cast<Visibility>(restoredVisibility);
}

void Entity::AnimationCallback(int /*type*/, const Name& /*event*/) {}

void Entity::SetVisibility(bool visible)
{
    // A bool selects only VisibilityFull or VisibilityHidden; other values need the overload
    // below.
    SetVisibility(visible ? VisibilityFull : VisibilityHidden);
}

void Entity::SetVisibility(Visibility value)
{
    visibility = value;
}

Visibility Entity::GetVisibility() const
{
    return visibility;
}

void Entity::LogInfo() const
{
    // Uses the entity's own stored coordinates, so for an attached entity this is not the place
    // worked out from its parent.
    if (Region* region = coords.GetRegion())
    {
        const Vec3& position = coords.GetOrigin().GetRegionPosition();
        Log(LogPriorityInfo, "   region: %s(%u)", region->GetName().c_str(), static_cast<unsigned>(region->GetIndex()));
        Log(LogPriorityInfo, "   coords position: (%f, %f, %f)", position.x, position.y, position.z);
    }
    else
    {
        Log(LogPriorityInfo, "   region: NULL");
    }
    Log(LogPriorityInfo, "   bounds origin: (%f, %f, %f)", boundingBox.centre.x, boundingBox.centre.y, boundingBox.centre.z);
    Log(LogPriorityInfo, "   bounds extents: (%f, %f, %f)", boundingBox.halfExtents.x, boundingBox.halfExtents.y,
        boundingBox.halfExtents.z);
    Log(LogPriorityInfo, "   visible: %u", static_cast<unsigned>(IsVisible()));
    Log(LogPriorityInfo, "   fixed: %u", static_cast<unsigned>(fixed));
    Log(LogPriorityInfo, "   physicsObject: %p", static_cast<const void*>(physicsObject));
    Log(LogPriorityInfo, "   space node: %p", static_cast<const void*>(spaceNode));
    Log(LogPriorityInfo, "   parent: %p", static_cast<const void*>(parent));
    if (!attachments.empty())
    {
        Log(LogPriorityInfo, "   attached entities:");
        for (uint32_t id : attachments)
            Log(LogPriorityInfo, "       %u", id);
    }
}

bool Entity::IncludeInMinimap() const
{
    return false;
}

bool Entity::UseExistingObjectForRestore() const
{
    return false;
}

void Entity::CreatePhysicsObject()
{
    // Without this test a second body would be built only for SetPhysicsObject to delete it at
    // once.
    if (physicsObject == nullptr)
        SetPhysicsObject(new PhysicsRigidBody(this));
}

// One child that is not ready holds back the whole entity. Children ask their own attachments the
// same way, so the answer covers the tree below.
bool Entity::GetIsReadyToRender() const
{
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
    {
        const Entity* child = GetAttachedEntity(slot);
        if (child != nullptr && !child->GetIsReadyToRender())
            return false;
    }
    return true;
}

bool Entity::GetShouldRenderAcrossPortals() const
{
    return false;
}

bool Entity::GetIsPartOfLevel() const
{
    return false;
}

void Entity::WriteSimulationInformation() const {}

void Entity::FastUpdate(int elapsedMs)
{
    Update(elapsedMs);
}

void Entity::UpdateSelf(int /*elapsedMs*/) {}

// ---------------------------------------------------------------------------------------------
// Update and placement

void Entity::Update(int elapsedMs)
{
    // Comes before UpdateSelf, so the entity's own step can rely on the first-time work being
    // done.
    if (needsInitialUpdate)
        InitialUpdate();
    UpdateSelf(elapsedMs);
    lastFrameUpdated = CurrentFrame();
    // An unattached entity outside a region leaves its children alone. An attached one updates
    // them whether or not its topmost parent has a region.
    if (!attachments.empty() && (IsInWorld() || parent != nullptr))
        UpdateAttachedEntities(elapsedMs);
    if (!leftoverPhysicsObjects.empty())
        CleanupPhysicsObjects();
}

void Entity::UpdateAttachedEntities(int elapsedMs)
{
    ObjectManager& objects = Objects();
    // Goes by index and reads the size again on each pass, because a child's update may attach
    // something here and make the vector move its storage, which would invalidate iterators.
    for (std::size_t slot = 0; slot < attachments.size(); ++slot)
    {
        Entity* child = attachments[slot] != 0 ? objects.GetObject<Entity>(attachments[slot]) : nullptr;
        if (child == nullptr)
        {
            // Zero marks an empty slot. It is not erased here, since that would shift the ids
            // still to be visited; the loop below closes the gaps.
            attachments[slot] = 0;
            continue;
        }
        child->Update(elapsedMs);
        if (child->IsStationaryAttachment())
        {
            // Undoes this entity's rotation, so the child keeps the world's axes.
            Coords unturn = GetCoords().GetRegionCoords().GetInverse();
            // The inverse also holds a translation. Clearing it leaves only the opposite rotation,
            // so the child stays at its attach point: a parent turned by 90 degrees gives an
            // offset of minus 90. This replaces the offset given to Attach.
            unturn.origin = Vec3(0.0f, 0.0f, 0.0f);
            child->SetAttachOffset(unturn);
        }
    }

    // An empty slot takes the last slot's id, which is then examined in turn.
    std::size_t slot = 0;
    // The order of attachments is not kept. With ids 0, 7, 0 the first slot takes the last 0,
    // leaving 0, 7; it is still empty, so it then takes the 7 and the list ends as just 7. An
    // empty last slot is copied onto itself and dropped.
    while (slot < attachments.size())
    {
        if (attachments[slot] != 0)
        {
            ++slot;
            continue;
        }
        attachments[slot] = attachments.back();
        attachments.pop_back();
    }
}

// For an attached entity the parent's attach point or bone is the anchor and attachOffset is
// relative to it. The base versions of those parent calls use the parent's GetCoords, so a chain
// of attachments is resolved up to its top. ignoreScale is negated because the parent is asked
// whether to apply scale.
WorldCoords Entity::GetCoords() const
{
    if (parent == nullptr)
        return coords;
    const WorldCoords anchor = attachedToBone ? parent->GetBoneCoordsInRegion(attachPoint, !ignoreScale)
                                              : parent->GetAttachedCoordsInRegion(attachPoint, !ignoreScale);
    return anchor * attachOffset;
}

// Climbs to the topmost parent, because the region stored in an attached entity's own coordinates
// does not say where it is now.
Region* Entity::GetRegion() const
{
    const Entity* top = this;
    while (top->parent != nullptr)
        top = top->parent;
    return top->coords.GetRegion();
}

void Entity::SetCoords(const WorldCoords& newCoords)
{
    // While the entity is attached, GetCoords does not use this value. It counts again once Detach
    // clears the parent, and Detach does not bring it up to date.
    coords = newCoords;
    if (uniqueId != nullptr && gEngine != nullptr && gEngine->IsEditorMode())
        InstanceGroupManager::Get()->UpdateEntityData(this);
}

const ABBox& Entity::GetRegionBoundingBox(bool alternate) const
{
    // Until an alternate box has been set, asking for it gives the ordinary one.
    return alternate && alternateBoundingBoxSet ? alternateBoundingBox : boundingBox;
}

void Entity::SetRegionBoundingBox(const ABBox& box, bool alternate)
{
    if (alternate)
    {
        alternateBoundingBox = box;
        alternateBoundingBoxSet = true;
    }
    else
    {
        boundingBox = box;
    }
}

// ---------------------------------------------------------------------------------------------
// Attachments

void Entity::Attach(Entity* child, const Coords& offset, const Name& point, bool toBone, bool noScale)
{
    if (child == nullptr)
    {
        Log(LogPriorityWarning, "NULL entity attachment detected.");
        return;
    }
    // A child has one parent at a time: it must be detached before it can be attached elsewhere,
    // and until then the request is ignored.
    if (child->parent != nullptr)
        return;
    // An entity carried by itself, directly or through its attachments, would
    // send every walk up the parents round for ever.
    for (const Entity* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == child)
            return;

    // The parent keeps an id rather than a pointer, so a child that no longer exists is found by a
    // failed lookup.
    attachments.push_back(child->GetObjectId());
    child->parent = this;
    child->attachOffset = offset;
    child->attachPoint = point;
    child->attachedToBone = toBone;
    child->ignoreScale = noScale;

    // With the parent already placed, the child is updated at once with no time passing, which
    // runs its first-time step if still due. Otherwise it waits for the parent's own updates.
    if (GetRegion() != nullptr)
        child->Update(0);
}

void Entity::Attach(Entity* child, const Coords& offset, const char* point, bool toBone, bool noScale)
{
    Attach(child, offset, Name::Create(point), toBone, noScale);
}

void Entity::Detach(Entity* child)
{
    if (child == nullptr)
        return;
    // The child is expected to be attached to this entity: its link is cleared before the list is
    // searched, whether or not the id is found.
    child->parent = nullptr;
    child->attachOffset = Coords::Identity();
    child->attachPoint = Name::noName;
    child->attachedToBone = false;
    for (uint32_t& id : attachments)
    {
        if (id == child->GetObjectId())
        {
            // Zeroed, not erased, so that loops over attachments, such as the one in the
            // destructor, may call Detach on the way. UpdateAttachedEntities removes the empty
            // slot later.
            id = 0;
            break;
        }
    }
}

Entity* Entity::CreateAttachedEntity(const std::string& recordPath, const char* point)
{
    Entity* child = Objects().CreateObjectFromFile<Entity>(recordPath);
    if (child == nullptr)
        return nullptr;
    child->PreLoad(kForcePreLoad, false);
    Attach(child, Coords::Identity(), Name::Create(point), false, false);
    return child;
}

// Null for an index out of range or an empty slot, so callers that loop up to
// GetNumAttachedEntities must test each result. An index is not a lasting handle, as an update may
// move ids between slots.
Entity* Entity::GetAttachedEntity(int index) const
{
    if (index < 0 || index >= GetNumAttachedEntities() || attachments[index] == 0)
        return nullptr;
    return Objects().GetObject<Entity>(attachments[index]);
}

void Entity::AttachIllumination(const std::string& recordPath, const Vec3& offset)
{
    // One effect at a time: a second request is ignored, even for another record, until
    // DetachIllumination has run.
    if (illumination != nullptr)
        return;
    EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(recordPath);
    if (effect == nullptr)
        return;
    Attach(effect, Coords::FromOrigin(offset), Name::Create(""), false, false);
    effect->StartEmitting();
    // A second reference beside the id in attachments. The destructor destroys the effect through
    // that list, so this pointer needs no clean-up of its own there.
    illumination = effect;
}

void Entity::DetachIllumination()
{
    if (illumination == nullptr)
        return;
    // The pointer is cleared last because stopping, detaching and destroying all need it.
    // Detaching before destruction also empties the slot, so the parent no longer lists the
    // effect.
    illumination->StopEmitting();
    Detach(illumination);
    Objects().DestroyObjectEx(illumination, __FILE__, __LINE__);
    illumination = nullptr;
}

void Entity::AttachPunctuation(const char* recordPath)
{
    // Asking again for the record already shown keeps the present mark instead of building a new
    // one.
    if (recordPath == nullptr || punctuationRecord == recordPath)
        return;
    // Has to come before the record is stored, because removing the old mark clears
    // punctuationRecord.
    DetachPunctuation();
    // Kept even when the record makes nothing, so the same request is not retried.
    punctuationRecord = recordPath;
    Entity* mark = Objects().CreateObjectFromFile<Entity>(punctuationRecord);
    if (mark == nullptr)
        return;
    const Coords above =
        Coords::FromDirection(kPunctuationHeight, Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
    Attach(mark, above, kPunctuationAttachPoint, false, false);
    punctuation = mark;
}

void Entity::DetachPunctuation()
{
    if (punctuation == nullptr)
        return;
    Detach(punctuation);
    Objects().DestroyObjectEx(punctuation, __FILE__, __LINE__);
    punctuation = nullptr;
    punctuationRecord.clear();
}

void Entity::SetInRenderPreLoadFrustum()
{
    // Storing the frame number instead of a flag lets the mark lapse by itself: set in frame 50,
    // it no longer matches in frame 51, and nothing has to reset it.
    renderPreLoadFrame = CurrentFrame();
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
        if (Entity* child = GetAttachedEntity(slot))
            child->SetInRenderPreLoadFrustum();
}

bool Entity::InRenderPreLoadFrustum() const
{
    return renderPreLoadFrame == CurrentFrame();
}

// ---------------------------------------------------------------------------------------------
// Physics

void Entity::SetPhysicsType(PhysicsType type)
{
    // Outside the world there is no simulation to leave, so only the type is recorded. This also
    // covers attached entities, for which IsInWorld is false.
    if (!IsInWorld())
    {
        physicsType = type;
        return;
    }
    // Out of the simulation, then back in with the new type. Without a
    // physics engine there is no simulation to return to; the body goes all
    // the same, since it was made for the old type.
    PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
    if (physics != nullptr)
        physics->RemoveEntityFromSimulation(this);
    else
        DestroyPhysicsObject();
    // Set between the two steps, so removal still sees the old type and the return uses the new
    // one.
    physicsType = type;
    if (physics != nullptr)
        physics->AddEntityToSimulation(this);
}

// Takes ownership of the object. The first body wins: a different one offered later is deleted, so
// the caller must not go on using it, while offering the present body again changes nothing. To
// replace a body, call DestroyPhysicsObject first.
void Entity::SetPhysicsObject(PhysicsObject* object)
{
    if (physicsObject == nullptr)
        physicsObject = object;
    else if (object != physicsObject)
        delete object;
}

// Puts the body aside instead of deleting it, so code still working with it in this step does not
// lose it. Update or the destructor frees it through CleanupPhysicsObjects.
void Entity::DestroyPhysicsObject()
{
    if (physicsObject == nullptr)
        return;
    leftoverPhysicsObjects.push_back(physicsObject);
    physicsObject = nullptr;
}

void Entity::CleanupPhysicsObjects()
{
    for (PhysicsObject* object : leftoverPhysicsObjects)
        delete object;
    // Emptied so that the next call does not delete the same bodies twice.
    leftoverPhysicsObjects.clear();
}

// ---------------------------------------------------------------------------------------------
// Unique id

void Entity::EnsureUniqueID(bool enterInMap)
{
    // An existing id is kept and not entered in the map here, even if it was first made with
    // enterInMap false.
    if (uniqueId != nullptr)
        return;
    uniqueId = new UniqueId(UniqueId::CreateNew());
    if (enterInMap)
        UniqueIdMap::Get()->AddEntity(*uniqueId, this);
}

// Not const, because the first call creates the id and enters it in the map. The reference points
// to the entity's own id, so a later SetUniqueID changes what it shows.
const UniqueId& Entity::GetUniqueID()
{
    EnsureUniqueID(true);
    return *uniqueId;
}

void Entity::SetUniqueID(const UniqueId& id)
{
    // The old entry has to go before the id is overwritten, since it can be found only by the old
    // value.
    UnmapUniqueId();
    if (uniqueId == nullptr)
        uniqueId = new UniqueId();
    *uniqueId = id;
    UniqueIdMap::Get()->AddEntity(*uniqueId, this);
}

void Entity::UnmapUniqueId()
{
    // Asks Exists before Get because the destructor also comes through here and may run when there
    // is no map.
    if (uniqueId == nullptr || !UniqueIdMap::Exists())
        return;
    UniqueIdMap* map = UniqueIdMap::Get();
    // Another entity may have been entered under the same id; its entry must stay, so only one
    // that leads to this entity is removed.
    if (map->GetEntity(*uniqueId) == this)
        map->RemoveEntity(*uniqueId);
}

// ---------------------------------------------------------------------------------------------

Entity* EntityObjectHooks::AsEntity(Object* object)
{
    return DynamicCast<Entity>(object);
}

bool EntityObjectHooks::IsActor(Object* object)
{
    return DynamicCast<Actor>(object) != nullptr;
}

void EntityObjectHooks::OnDestroy(Object* object)
{
    // The cast is unchecked, here and in the hooks below that use static_cast, so the object must
    // already be known to be an Entity. AsEntity is the checked way to find out.
    Entity* entity = static_cast<Entity*>(object);
    entity->OnDestroy();
    // Leaving the world unlists an entity, but a packet that names it afterwards (a relayed
    // pick-up) lists it again for the hosts it reaches; no host may stay listed with an entity
    // that is about to be deleted.
    if (NetworkEntityList* clients = GetNetworkEntityList();
        clients != nullptr && clients->DoesEntityExistOnAnyClient(entity))
        clients->RemoveEntityFromAllClients(entity);
}

int EntityObjectHooks::GetNumAttachments(Object* entity)
{
    return static_cast<Entity*>(entity)->GetNumAttachedEntities();
}

Object* EntityObjectHooks::GetAttachedEntity(Object* entity, int slot)
{
    return static_cast<Entity*>(entity)->GetAttachedEntity(slot);
}

void EntityObjectHooks::Detach(Object* parent, Object* child)
{
    // The child is cast with a check: an object that is not an Entity becomes null, which Detach
    // ignores.
    static_cast<Entity*>(parent)->Detach(DynamicCast<Entity>(child));
}

void EntityObjectHooks::GetCoords(Object* entity, WorldCoords& coords)
{
    coords = static_cast<Entity*>(entity)->GetCoords();
}

bool EntityObjectHooks::GetSimulatedVelocity(Object* object, Vec3& velocity)
{
    Entity* entity = static_cast<Entity*>(object);
    // Only a rigid body that already has its physics object has a simulated velocity. Otherwise
    // the result is false and velocity is left as the caller set it.
    if (entity->GetPhysicsType() != PhysicsTypeRigidBody || entity->GetPhysicsObject() == nullptr)
        return false;
    velocity = entity->GetPhysicsObject()->GetLinearVelocity();
    return true;
}

void EntityObjectHooks::WriteReplicationData(Object* entity, NetPacketOutBuffer& buffer)
{
    static_cast<Entity*>(entity)->WriteReplicationData(buffer);
}

void EntityObjectHooks::ReadReplicationData(Object* entity, NetPacketInBuffer& buffer)
{
    static_cast<Entity*>(entity)->ReadReplicationData(buffer);
}

void EntityObjectHooks::ApplyReplicationData(Object* entity)
{
    static_cast<Entity*>(entity)->ApplyReplicationData();
}

} // namespace GAME
