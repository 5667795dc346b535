/*
 * Gives a world entity a drawable, animated mesh and answers scene, collision, picking, bone and
 * save calls from one lazily made mesh instance. Load copies the record's values into members and
 * keeps them, so that the first GetMeshInstance call can apply them to a new instance. UpdateSelf
 * and FastUpdate take the parent actor's pose, advance the animation, let TweakPose adjust the
 * result and then compute the bone transforms, in that order. AddToScene passes the mesh to the
 * renderer and notes the frame number, from which the next UpdateSelf decides between full
 * animation and the root bone alone.
 */
#include "Engine/Models/Actor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordValuesCache.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(Actor, Entity)

namespace {

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

Vec3 Scaled(const Vec3& v, const Vec3& by)
{
    return Vec3(v.x * by.x, v.y * by.y, v.z * by.z);
}

// All four rows multiplied by the scale, component by component.
Coords ScaledRows(Coords coords, const Vec3& scale)
{
    // The axes are scaled as well as the origin, so they do not stay unit length. With a scale of
    // 2, a unit-axis placement at (0, 1, 0) moves to (0, 2, 0) and its axes get length 2.
    coords.xAxis = Scaled(coords.xAxis, scale);
    coords.yAxis = Scaled(coords.yAxis, scale);
    coords.zAxis = Scaled(coords.zAxis, scale);
    coords.origin = Scaled(coords.origin, scale);
    return coords;
}

// Without an engine the count is 0, the same as the initial lastFrameRendered, so an actor created
// that way still gets full animation updates.
unsigned FrameCount()
{
    return gEngine != nullptr ? gEngine->GetFrameCount() : 0;
}

} // namespace

Actor::Actor()
{
    SetPhysicsType(PhysicsTypeRigidBody);
}

Actor::~Actor()
{
    // The actor owns the instance. When none was ever made the exchange yields null, and deleting
    // null does nothing.
    delete meshInstance.exchange(nullptr, std::memory_order_acq_rel);
}

// ---- Record --------------------------------------------------------------------------------

// An actor record's keys, as Actor::Load reads them.
struct Actor::RecordValues
{
    std::string description;
    bool hasMesh = false; // otherwise the actor's own default mesh
    std::string mesh;
    float unloadedExtents = 0.0f;
    std::string baseTexture;
    std::string bumpTexture;
    bool displayAsQuestItem = false;
    bool castsShadows = true;
    float shadowBias = 0.01f;
    float radius = 1.0f;
    float height = 1.0f;
    float scale = 1.0f;
    bool allowTransparency = false;
    float maxTransparency = 0.5f;
    bool quest = false;
};

// The result is shared between actors of the same record through the cache in Load, so it may
// depend on the table alone and never on the state of one actor.
void Actor::ReadRecord(const LoadTable& table, RecordValues& values)
{
    values.description = table.GetValue("description", "Unknown");
    // Null only where the getter would answer its default.
    const char* mesh = table.GetValue("mesh", nullptr);
    // The flag keeps an absent mesh key apart from a present one. The fallback name cannot be
    // filled in here, because defaultMeshFile belongs to each actor while these values are shared.
    values.hasMesh = mesh != nullptr;
    values.mesh = mesh != nullptr ? mesh : "";
    values.unloadedExtents = table.GetFloat("unloadedBoundingBoxExtents", 0.0f);
    values.baseTexture = table.GetValue("baseTexture", "");
    values.bumpTexture = table.GetValue("bumpTexture", "");
    values.displayAsQuestItem = table.GetBool("DisplayAsQuestItem", false);
    values.castsShadows = table.GetBool("castsShadows", true);
    values.shadowBias = table.GetFloat("shadowBias", 0.01f);
    values.radius = table.GetFloat("actorRadius", 1.0f);
    values.height = table.GetFloat("actorHeight", 1.0f);
    values.scale = table.GetFloat("scale", 1.0f);
    values.allowTransparency = table.GetBool("allowTransparency", false);
    values.maxTransparency = table.GetFloat("maxTransparency", 0.5f);
    values.quest = table.GetBool("quest", false);
}

void Actor::Load(const LoadTable& table)
{
    Entity::Load(table);
    // A second load changes an instance the first one set up: it is made now, so that what the
    // second record leaves alone (a texture it names none for) stays the first's.
    GraphicsMeshInstance* instance = meshInstance.load(std::memory_order_acquire);
    // meshRecord is null until the first load, so a first load does not force an instance into
    // being. This has to run before the members and meshRecord are replaced below: if the first
    // record names a base texture and the second names none, the instance is made with the first
    // one's texture and ApplyRecord then leaves it alone.
    if (instance == nullptr && meshRecord != nullptr)
        instance = CreateMeshInstance();
    // Every item of a save is an actor of one of a few records: their keys are read once.
    std::shared_ptr<const RecordValues> shared = RecordValuesCache<RecordValues>::Share(table, ReadRecord);
    const RecordValues& values = *shared;
    descriptionTag = values.description;
    meshFileName = values.hasMesh ? values.mesh : defaultMeshFile;
    baseTextureName = values.baseTexture;
    bumpTextureName = values.bumpTexture;
    displayAsQuestItem = values.displayAsQuestItem;
    castsShadows = values.castsShadows;
    radius = values.radius;
    height = values.height;
    // Loading also resets currentScale, so a scale given earlier through SetScale is dropped in
    // favour of the record's.
    baseScale = currentScale = Vec3(values.scale, values.scale, values.scale);
    allowTransparency = values.allowTransparency;
    // Kept within 0 to 1 because the updates pass 1 - maxTransparency on as an opacity; a record
    // value of 1.5 becomes 1 and gives opacity 0.
    maxTransparency = std::clamp(values.maxTransparency, 0.0f, 1.0f);
    // Only an instance that already exists needs the values now; one made later takes them from
    // meshRecord. meshFileName must be set by this point, since ApplyRecord reads the member.
    if (instance != nullptr)
        ApplyRecord(*instance, values);
    // The move hands over the pointer, not the values: they stay alive in meshRecord, so the
    // reference used below remains valid.
    meshRecord = std::move(shared);
    const bool quest = values.quest;
    SetQuestRelated(quest);
    if (quest && gEngine != nullptr && gEngine->IsEditorMode())
        AttachIllumination(kQuestEffectRecord, Vec3(0.0f, 2.0f, 0.0f));
}

// The mesh name comes from the member rather than from the values, because the default for a
// record without a mesh is chosen per actor in Load. Textures are set only when the record names
// them, so an empty name leaves the instance's current texture in place.
void Actor::ApplyRecord(GraphicsMeshInstance& instance, const RecordValues& values) const
{
    instance.SetMesh(meshFileName.c_str());
    // Extents of 0 or less, which includes a missing key, become 10; a value such as 3.5 is used
    // as it is.
    instance.SetUnloadedBoundingBoxExtents(values.unloadedExtents > 0.0f ? values.unloadedExtents : 10.0f);
    if (!values.baseTexture.empty())
        instance.SetBaseTexture(values.baseTexture.c_str());
    if (!values.bumpTexture.empty())
        instance.SetBumpTexture(values.bumpTexture.c_str());
    instance.SetCastsShadows(values.castsShadows);
    instance.SetShadowBias(values.shadowBias);
    // The record's scale is applied, not currentScale. SetScale still wins on an unmade instance,
    // because it has the instance made first and sets its own scale afterwards.
    const Vec3 scale(values.scale, values.scale, values.scale);
    instance.SetScale(scale);
}

// Fills a new instance completely and only then publishes it with a compare-and-exchange, so
// another thread can never pick up a half-prepared one through the pointer. Threads that arrive
// together may each build an instance; one is kept and the others delete theirs. The method can be
// const because meshInstance is mutable.
GraphicsMeshInstance* Actor::CreateMeshInstance() const
{
    auto* made = new GraphicsMeshInstance();
    for (int channel = 0; channel < made->GetNumAnimChannels(); ++channel)
        made->GetAnimChannel(channel).SetEntity(channel, const_cast<Actor*>(this));
    // Before the first load there is nothing to apply. The instance then keeps its own defaults
    // until Load finds it and calls ApplyRecord itself.
    if (meshRecord != nullptr)
        ApplyRecord(*made, *meshRecord);
    GraphicsMeshInstance* kept = nullptr;
    // The exchange succeeds only while the pointer is still null. On failure it writes the
    // winner's pointer into kept, which is what the caller must get.
    if (meshInstance.compare_exchange_strong(kept, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    // Another thread made it first.
    delete made;
    return kept;
}

std::size_t Actor::CalculateMemoryUsage() const
{
    return CalculateAllocatedMemory() + sizeof(Actor);
}

// Asking for the size goes through GetMeshInstance, so an actor without an instance gets one made
// here and counted.
std::size_t Actor::CalculateAllocatedMemory() const
{
    std::size_t bytes = Entity::CalculateAllocatedMemory();
    // The capacity test matters because the subtraction is unsigned: a capacity of 0 would wrap
    // around to a huge number. A capacity of 31 adds 30.
    for (const std::string* text : {&meshFileName, &defaultMeshFile, &baseTextureName, &bumpTextureName,
                                    &descriptionTag, &lastSound.fileName})
        bytes += text->capacity() > 0 ? text->capacity() - 1 : 0; // as Entity counts its strings
    bytes += GetMeshInstance()->GetAllocatedMemory() + sizeof(GraphicsMeshInstance);
    return bytes;
}

// ---- Entity operations ---------------------------------------------------------------------

bool Actor::PreLoad(int elapsedMs, bool force)
{
    const bool preloaded = Entity::PreLoad(elapsedMs, force);
    // The mesh is preloaded only when the base class answers true, and the mesh's own outcome does
    // not change the returned value.
    if (preloaded)
        GetMeshInstance()->PreLoad(elapsedMs, force);
    return preloaded;
}

void Actor::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    if (!displayAsQuestItem)
        return;
    MinimapGameNugget nugget;
    nugget.kind = 8;
    nugget.text = GetGameDescription(false, true);
    const WorldCoords coords = GetCoords();
    nugget.position = coords.GetOrigin();
    nugget.direction = coords.GetZAxis();
    nuggets.push_back(nugget);
}

void Actor::OnAddToLevel(Level* level)
{
    Entity::OnAddToLevel(level);
    // Counts the actor as just drawn, so its first updates in the level run the full animation
    // instead of the root bone only.
    lastFrameRendered = static_cast<int32_t>(FrameCount());
}

void Actor::InitialUpdate()
{
    Entity::InitialUpdate();
    // Same reason as in OnAddToLevel: FramesSinceRendered starts from 0 here.
    lastFrameRendered = static_cast<int32_t>(FrameCount());
}

void Actor::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    const Visibility visibility = GetVisibility();
    // Visibility splits into two questions: whether this actor's own mesh is drawn, answered here,
    // and whether the base class adds its part, decided separately below. VisibilityFull and above
    // mean both.
    bool drawn = visibility == VisibilitySelfOnly || visibility >= VisibilityFull;
    // A mesh that is dissolving or coming back is still drawn in these two states, so the effect
    // can be seen while it runs.
    if (visibility == VisibilityHidden || visibility == VisibilityAttachmentsOnly)
        drawn = GetMeshInstance()->GetIsDissolving() || GetMeshInstance()->GetIsUnDissolving();
    const bool animationValid = GetMeshInstance()->IsAnimationValid();
    if (visibility == VisibilityAttachmentsOnly || visibility >= VisibilityFull)
        Entity::AddToScene(renderer, frustum);

    // The mesh waits for an update after a visibility change, so a pose left from before the
    // change is not shown. A shadow-only pass takes just the actors that cast shadows.
    if (drawn && updatedSinceVisibilityChange && animationValid && renderer.IsRenderFlagSet(RenderFlagMeshes) &&
        (!renderer.IsShadowOnly() || castsShadows))
    {
        // Highlighting adds to the ambient value: with the default GetAmbientHighlight of 0 a
        // highlighted actor gets 0.6, any other 0.
        const float ambient = GetAmbientHighlight() + (highlight ? 0.6f : 0.0f);
        GetMeshInstance()->SetDiffuseColor(tintColor);
        GetMeshInstance()->SetHighlight(ambient);
        GetMeshInstance()->SetObjectToRegionCoords(GetCoords().GetRegionCoords());
        GetMeshInstance()->PrepareForRendering();
        renderer.AddRenderable(GetMeshInstance(), GetRegion());
        if (renderer.IsRenderFlagSet(RenderFlagBoundingBoxes) && DebugRenderManager::HasInstantiated())
            DebugRenderManager::Get()->RenderBox(GetRegion(), GetRegionBoundingBox(false),
                                                 Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // Noted even when the mesh was skipped above: for UpdateSelf, being offered to the scene is
    // what counts as on screen.
    lastFrameRendered = static_cast<int32_t>(FrameCount());
}

const PhysicsMesh* Actor::GetPhysicsMesh() const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    return mesh != nullptr ? mesh->GetPhysicsMesh() : nullptr;
}

// Builds an oriented box from the mesh's own bounds, scaled and placed in the region. Without a
// mesh it returns false and leaves the box as the caller passed it.
bool Actor::GetCollisionProxy(OBBox& box) const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    if (mesh == nullptr)
        return false;
    const ABBox& bounds = mesh->GetBoundingBox();
    Coords placement = GetCoords().GetRegionCoords();
    // The centre is scaled while still in object space and then carried into the region, so the
    // scale does not affect the actor's position.
    placement.origin = placement.TransformPoint(Scaled(bounds.centre, currentScale));
    const Vec3 half = Scaled(bounds.halfExtents, currentScale);
    // Gives flat meshes some thickness: half extents of (2, 0, 2) become (2, 0.1, 2).
    box = OBBox(Vec3(std::max(half.x, 0.1f), std::max(half.y, 0.1f), std::max(half.z, 0.1f)), placement);
    return true;
}

// Keeps two boxes in region space: one for this actor alone and one that also encloses its
// attachments. The oriented mesh box becomes axis-aligned by summing the absolute share of each
// rotated axis. Half extents (2, 1, 1) turned 45 degrees about y give about (2.12, 1, 2.12), since
// 2 * 0.707 + 1 * 0.707 is 2.12.
void Actor::UpdateBoundingBox()
{
    const ABBox& local = GetMeshInstance()->GetObjectSpaceBoundingBox();
    const Coords region = GetCoords().GetRegionCoords();
    const Vec3& e = local.halfExtents;
    const Vec3 x = region.xAxis * e.x, y = region.yAxis * e.y, z = region.zAxis * e.z;
    ABBox box(region.TransformPoint(local.centre),
              Vec3(std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x), std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
                   std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z)));
    // The flag true stores the box without attachments. It has to be stored before the loop, which
    // grows the same variable.
    SetRegionBoundingBox(box, true);

    Region* own = GetRegion();
    if (own != nullptr)
    {
        for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
        {
            Entity* child = GetAttachedEntity(slot);
            if (child == nullptr)
                continue;
            // The child goes first, so that its box, including its own attachments, is current
            // when it is merged here.
            child->UpdateBoundingBox();
            Region* childRegion = child->GetRegion();
            const ABBox& childBox = child->GetRegionBoundingBox(false);
            const Vec3& h = childBox.halfExtents;
            // A child outside any region, or with a box that is flat on some axis, does not
            // enlarge the parent's box.
            if (childRegion == nullptr || h.x == 0.0f || h.y == 0.0f || h.z == 0.0f)
                continue;
            // The child's box is centred in its own region, which may be another one, so the
            // centre is converted before merging.
            box.Merge(own->GetRelativePosition(WorldVec3(childRegion, childBox.centre)), h);
        }
    }
    SetRegionBoundingBox(box, false);
}

int Actor::GetNumCollisionBoxes() const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    return mesh != nullptr ? static_cast<int>(mesh->GetNumHitBoxes()) : 0;
}

// Returns a hit box in the current pose, scaled and in region space; a missing mesh or an index
// out of range yields a default box.
OBBox Actor::GetCollisionBox(int index) const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    if (mesh == nullptr || index < 0 || index >= GetNumCollisionBoxes())
        return OBBox();
    GraphicsMesh::HitBox hit = mesh->GetHitBox(static_cast<unsigned>(index), GetMeshInstance()->GetSkeletalPose());
    // Here only the origin and the half extents are scaled, and the axes keep their length.
    // Scaling comes before the region transform, otherwise the actor's own position would be
    // scaled too.
    hit.coords.origin = Scaled(hit.coords.origin, currentScale);
    return OBBox(Scaled(hit.halfExtents, currentScale), GetCoords().GetRegionCoords() * hit.coords);
}

Vec3 Actor::GetCenterOfMass() const
{
    // This is the box centre in object space, not a region position.
    return GetMeshInstance()->GetObjectSpaceBoundingBox().centre;
}

// Tests the ray in object space, where the mesh instance works. The direction is transformed
// without being normalised again, so the distance found counts along the original ray too.
void Actor::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    const Coords toObject = GetCoords().GetRegionCoords().GetInverse();
    const Ray local(toObject.TransformPoint(ray.origin), toObject.TransformVector(ray.direction));
    GetMeshInstance()->GetIntersection(local, intersection, surface);
    // The point is rebuilt from the region-space ray: origin (10, 0, 0), direction (0, 0, 1) and
    // distance 5 give (10, 0, 5). Without a hit the point is left alone.
    if (intersection.distance < kNoHitDistance)
        intersection.point = ray.origin + ray.direction * intersection.distance;
}

// Separate from the overload that takes a number: that one stores a value, this one acts on the
// mesh instance and does nothing unless transparency is allowed.
void Actor::SetTransparency(const Frustum& frustum)
{
    if (allowTransparency)
        GetMeshInstance()->SetTransparency(frustum, GetRegion(), Color(0.3f, 0.4f, 1.0f, 1.0f), true);
}

// Combines the position of the attach point with the actor's own orientation;
// GetAttachedCoordsInRegion also returns the point's orientation.
WorldCoords Actor::GetAttachedCoords(const Name& attachPoint) const
{
    WorldCoords coords = GetCoords();
    const WorldCoords point = GetAttachedCoordsInRegion(attachPoint, true);
    coords.SetOrigin(point.GetOrigin());
    return coords;
}

WorldCoords Actor::GetAttachedCoordsInRegion(const Name& attachPoint, bool applyScale) const
{
    Coords local;
    // Until the mesh is loaded, local keeps its default value, so callers get an answer rather
    // than an error.
    if (MeshLoaded())
        GetMeshInstance()->GetMesh()->GetAttachedCoords(GetMeshInstance()->GetSkeletalPose(), attachPoint, local);
    if (applyScale)
        local = ScaledRows(local, GetMeshInstance()->GetScale());
    return WorldCoords(GetRegion(), GetCoords().GetRegionCoords() * local);
}

// Works like GetAttachedCoordsInRegion for a bone, with the scale applied before the region
// transform. Unlike GetBoneCoords it can apply the scale and corrects mirrored axes.
WorldCoords Actor::GetBoneCoordsInRegion(const Name& bone, bool applyScale) const
{
    Coords local;
    if (MeshLoaded())
        local = GetMeshInstance()->GetMesh()->GetAbsCoords(GetMeshInstance()->GetSkeletalPose(), bone);
    if (applyScale)
        local = ScaledRows(local, GetMeshInstance()->GetScale());
    // A mirrored bone keeps right-handed axes in the region.
    if (local.IsLeftHanded())
        local.zAxis = local.zAxis * -1.0f;
    return WorldCoords(GetRegion(), GetCoords().GetRegionCoords() * local);
}

// Averages the two horizontal half sizes and ignores height: half extents of 2 in x and 1 in z
// give 1.5.
float Actor::GetExtents() const
{
    const Vec3& half = GetMeshInstance()->GetRegionSpaceOBBox().halfExtents;
    return 0.5f * (half.x + half.z);
}

// Writes the entity's state, then a flag, then the animation only if the flag is 1. RestoreState
// depends on exactly this order.
void Actor::SaveState(BinaryWriter& writer) const
{
    Entity::SaveState(writer);
    // An actor that once restored an animation keeps saving it, even when it is not a rag doll.
    const bool withAnimation = GetPhysicsType() == PhysicsTypeRagDoll || hasSavedAnimationState;
    writer.WriteUInt32(withAnimation ? 1u : 0u);
    if (withAnimation)
        GetMeshInstance()->SaveState(writer);
}

void Actor::RestoreState(BinaryReader& reader)
{
    Entity::RestoreState(reader);
    // The instance reads from the stream only after a nonzero flag, since no animation data
    // follows a zero. The test order matters: reading regardless would consume bytes that belong
    // to whatever comes next.
    if (reader.ReadUInt32() != 0 && GetMeshInstance()->RestoreState(reader))
        hasSavedAnimationState = true;
}

void Actor::AnimationCallback(int channel, const Name& name)
{
    Entity::AnimationCallback(channel, name);
    // The names are function statics, created on the first callback and reused for later
    // comparisons.
    static const Name cameraShake = Name::Create("CameraShake");
    static const Name longCameraShake = Name::Create("LongCameraShake");
    static const Name displaceGrass = Name::Create("DisplaceGrass");
    if (name == cameraShake)
    {
        // Half a second at amplitude 0.5; the long variant below lasts 9 seconds at 0.75.
        SendCameraShakeEvent(500, 0.5f);
    }
    else if (name == longCameraShake)
    {
        SendCameraShakeEvent(9000, 0.75f);
    }
    else if (name == displaceGrass)
    {
        if (World* world = World::GetCurrent())
            world->CreatePointDisturbance(GetCoords().GetOrigin(), 2.0f, 5.0f, SplashTypeNone);
    }
}

void Actor::SetVisibility(bool visible)
{
    // Holds the mesh back from AddToScene until the next UpdateSelf or FastUpdate has computed a
    // pose.
    updatedSinceVisibilityChange = false;
    Entity::SetVisibility(visible);
}

void Actor::SetVisibility(Visibility visibility)
{
    updatedSinceVisibilityChange = false;
    Entity::SetVisibility(visibility);
}

Visibility Actor::GetVisibility() const
{
    const Visibility visibility = Entity::GetVisibility();
    // An instance not made yet has neither dissolved nor faded its blend away.
    const GraphicsMeshInstance* instance = meshInstance.load(std::memory_order_acquire);
    // Turns a fully dissolved or faded actor into one whose attachments alone are shown, while a
    // hidden actor stays hidden. The pointer is read directly because GetMeshInstance would make
    // an instance just to answer this question.
    if (visibility != VisibilityHidden && instance != nullptr &&
        (instance->GetIsDissolved() || instance->GetGlobalBlendAlphaMultiplier() <= 0.0001f))
        return VisibilityAttachmentsOnly;
    return visibility;
}

// The physics type is consulted only when no object exists yet; an existing one is kept whatever
// its kind.
void Actor::CreatePhysicsObject()
{
    if (GetPhysicsObject() != nullptr)
        return;
    if (GetPhysicsType() == PhysicsTypeRagDoll)
        SetPhysicsObject(new PhysicsRagDoll(this));
    else
        Entity::CreatePhysicsObject();
}

// attachmentsCreated is part of the test, so an actor is not ready until an update has seen the
// mesh loaded, or attachments were disabled. The mesh instance is asked last and is not made while
// an earlier condition fails.
bool Actor::GetIsReadyToRender() const
{
    return Entity::GetIsReadyToRender() && attachmentsCreated && GetMeshInstance()->GetIsReadyToRender(false);
}

// ---- Updates -------------------------------------------------------------------------------

Actor* Actor::GetParentActor() const
{
    return DynamicCast<Actor>(GetParent());
}

GraphicsMeshInstance* Actor::GetParentMeshInstance() const
{
    Actor* parent = GetParentActor();
    return parent != nullptr ? parent->GetMeshInstance() : nullptr;
}

// False both when there is no mesh and while it is still loading, so pose queries and attachment
// creation can wait on this one test.
bool Actor::MeshLoaded() const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    return mesh != nullptr && mesh->GetLoadedState() == Resource::LoadStateLoaded;
}

int Actor::FramesSinceRendered() const
{
    return static_cast<int>(FrameCount()) - lastFrameRendered;
}

void Actor::UpdateSelf(int elapsedMs)
{
    updatedSinceVisibilityChange = true;
    GraphicsMeshInstance* parentInstance = GetParentMeshInstance();
    // An actor attached to another starts from the parent's pose, before its own animation and
    // TweakPose change it.
    if (parentInstance != nullptr)
        GetMeshInstance()->SetSkeletalPose(parentInstance->GetSkeletalPose());
    PreAnimationUpdate(elapsedMs);

    Vec3 localMotion;
    const int frames = FramesSinceRendered();
    // Drawn in frame 100, the actor gets full updates in frames 100 and 101 and the reduced one
    // from 102 on. A negative difference also takes the reduced path.
    if (frames == 0 || frames == 1)
    {
        GetMeshInstance()->Update(elapsedMs, localMotion, false);
        // The maximum transparency is passed as an opacity: 0.8 becomes 0.2.
        GetMeshInstance()->UpdateSectionOpacities(elapsedMs, 1.0f - maxTransparency);
        // Has to sit between Update and UpdatePose: changes to the pose made after UpdatePose
        // would miss this frame's bone transforms.
        TweakPose();
        GetMeshInstance()->UpdatePose(parentInstance, false);
    }
    else
    {
        // Off screen: only the root bone, for its motion and the callbacks.
        GetMeshInstance()->Update(elapsedMs, localMotion, true);
    }

    // Only an actor without a parent actor takes root motion. It is rotated into region space
    // without translation. When the animation yields no movement, motion keeps its earlier value
    // until this line or SetMotion replaces it.
    if (parentInstance == nullptr && localMotion != Vec3() && GetCoords().GetRegion() != nullptr)
        motion = GetCoords().GetRegionCoords().TransformVector(localMotion);

    // Runs once, in the first update that finds the mesh loaded. The instance's box is refreshed
    // before the actor's, because UpdateBoundingBox derives the region box from it.
    if (!attachmentsCreated && MeshLoaded())
    {
        CreateAttachmentsFromMesh();
        GetMeshInstance()->UpdateBoundingBox(false);
        UpdateBoundingBox();
    }
}

// Always runs the full animation, however long ago the actor was drawn, and updates the attached
// entities too. It does not call PreAnimationUpdate and discards the root motion.
void Actor::FastUpdate(int elapsedMs)
{
    updatedSinceVisibilityChange = true;
    GraphicsMeshInstance* parentInstance = GetParentMeshInstance();
    if (parentInstance != nullptr)
        GetMeshInstance()->SetSkeletalPose(parentInstance->GetSkeletalPose());
    Vec3 localMotion;
    GetMeshInstance()->Update(elapsedMs, localMotion, false);
    GetMeshInstance()->UpdateSectionOpacities(elapsedMs, 1.0f - maxTransparency);
    TweakPose();
    GetMeshInstance()->UpdatePose(parentInstance, false);
    if (!attachmentsCreated && MeshLoaded())
    {
        CreateAttachmentsFromMesh();
        GetMeshInstance()->UpdateBoundingBox(false);
        UpdateBoundingBox();
    }

    // The inverse placement with its origin cleared undoes only the rotation. If this actor is
    // turned 90 degrees about y, the child's offset is turned back by 90, so it moves along
    // without turning.
    Coords follow = GetCoords().GetRegionCoords().GetInverse();
    follow.origin = Vec3();
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
    {
        Entity* child = GetAttachedEntity(slot);
        if (child == nullptr)
            continue;
        child->FastUpdate(elapsedMs);
        // A stationary attachment keeps its own orientation as it follows.
        if (child->IsStationaryAttachment())
            child->SetAttachOffset(follow);
    }
}

void Actor::CreateAttachmentsFromMesh()
{
    // Set before anything can fail, so a missing mesh or a record that cannot be created is not
    // tried again on every update.
    attachmentsCreated = true;
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    if (mesh == nullptr)
        return;
    for (int i = 0; i < mesh->GetNumCreationData(); ++i)
    {
        std::string record, attachPoint;
        if (!mesh->GetCreationData(i, record, attachPoint))
            continue;
        Object* object = Objects().CreateObjectFromFile(record);
        if (object == nullptr)
            continue;
        // An object that is not an entity cannot be attached and would have no owner, so it is
        // destroyed at once.
        if (Entity* entity = DynamicCast<Entity>(object))
            Attach(entity, Coords(), attachPoint.c_str(), false, false);
        else
            Objects().DestroyObjectEx(object, __FILE__, __LINE__);
    }
}

// ---- Added operations ----------------------------------------------------------------------

std::u16string Actor::GetGameDescription(bool, bool) const
{
    // Neither argument is used in this base version. A missing localization manager or text gives
    // an empty string, not null.
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
        return std::u16string();
    const char16_t* text = localization->Localize("SimpleStringFormat", descriptionTag.c_str());
    return text != nullptr ? std::u16string(text) : std::u16string();
}

bool Actor::Enqueue(ActorConfigCommand* command)
{
    // In a networked game a command that can travel runs on every machine
    // once the server relays it, so it is sent instead of run here.
    if (command != nullptr && command->SupportsNetwork() && gEngine != nullptr && gEngine->IsNetworkEnabled())
    {
        // With networking on but no shim available, the command falls through and runs locally. On
        // either path the caller must not use the command after this call.
        if (NetworkShim* shim = gEngine->GetNetworkShim())
        {
            shim->SendConfigCommand(command);
            return true;
        }
    }
    return LocalEnqueue(command);
}

bool Actor::LocalEnqueue(ActorConfigCommand* command)
{
    // Null is accepted and reported as success.
    if (command == nullptr)
        return true;
    command->Execute();
    delete command;
    return true;
}

void Actor::GetPose(SkeletalPose& pose) const
{
    pose = GetMeshInstance()->GetSkeletalPose();
}

// Follows the same order as an update, so TweakPose also applies to a pose set from outside.
void Actor::SetPose(const SkeletalPose& pose)
{
    GetMeshInstance()->SetSkeletalPose(pose);
    TweakPose();
    GetMeshInstance()->UpdatePose(GetParentMeshInstance(), false);
}

void Actor::SetObjectSpacePose(const SkeletalPose& pose)
{
    GetMeshInstance()->SetPoseFromObjectSpace(pose);
    TweakPose();
    GetMeshInstance()->UpdatePose(GetParentMeshInstance(), false);
}

void Actor::SendCameraShakeEvent(int durationMs, float amplitude)
{
    // The event lives on the stack, so receivers must copy what they need and not keep its
    // address.
    GameEvent_CameraShake event;
    event.durationMs = static_cast<float>(durationMs);
    event.amplitude = amplitude;
    event.position = GetCoords().GetOrigin();
    event.sourceId = 0;
    EventManager::Get()->Send(&event, kCameraShakeEventId);
}

// ---- Mesh, animation and appearance ----------------------------------------------------------

void Actor::PlayAnimation(int channel, const GraphicsAnim* anim, bool loop, float speed, int blendMs)
{
    // A channel outside the valid range is ignored silently; the other channel methods do the
    // same.
    if (channel >= 0 && channel < GetMeshInstance()->GetNumAnimChannels())
        GetMeshInstance()->GetAnimChannel(channel).PlayAnimation(anim, loop, speed, blendMs);
}

void Actor::StopAnimation(int channel)
{
    if (channel >= 0 && channel < GetMeshInstance()->GetNumAnimChannels())
        GetMeshInstance()->GetAnimChannel(channel).StopAnimation();
}

void Actor::StopAnimations()
{
    for (int channel = 0; channel < GetMeshInstance()->GetNumAnimChannels(); ++channel)
        GetMeshInstance()->GetAnimChannel(channel).StopAnimation();
}

void Actor::SetAnimationSpeedMultiplier(int channel, float speed)
{
    if (channel >= 0 && channel < GetMeshInstance()->GetNumAnimChannels())
        GetMeshInstance()->GetAnimChannel(channel).SetCurrentSpeed(speed);
}

void Actor::SetMesh(const char* fileName)
{
    // meshFileName stays unchanged, which is what allows RestoreMesh to return to the loaded mesh.
    GetMeshInstance()->SetMesh(fileName);
}

void Actor::RestoreMesh()
{
    GetMeshInstance()->SetMesh(meshFileName.c_str());
}

void Actor::SetBaseTexture(const char* fileName)
{
    // Null selects the record's texture, and if the record named none, null itself is passed on to
    // the instance.
    if (fileName == nullptr)
        fileName = baseTextureName.empty() ? nullptr : baseTextureName.c_str();
    GetMeshInstance()->SetBaseTexture(fileName);
}

void Actor::SetBumpTexture(const char* fileName)
{
    if (fileName == nullptr)
        fileName = bumpTextureName.empty() ? nullptr : bumpTextureName.c_str();
    GetMeshInstance()->SetBumpTexture(fileName);
}

void Actor::SetScale(float scale)
{
    SetScale(Vec3(scale, scale, scale));
}

void Actor::SetScale(const Vec3& scale)
{
    // Two copies of the scale must agree: collision boxes use currentScale, while attach points
    // and bones ask the instance. baseScale keeps the record's value.
    currentScale = scale;
    GetMeshInstance()->SetScale(scale);
}

void Actor::EnableTransparency(bool allow, float maximum)
{
    allowTransparency = allow;
    maxTransparency = std::clamp(maximum, 0.0f, 1.0f);
}

// Descends through attached actors; an attached entity that is not an actor ends that branch.
void Actor::SetTransparency(float value)
{
    transparency = value;
    for (int slot = 0; slot < GetNumAttachedEntities(); ++slot)
        if (Actor* child = DynamicCast<Actor>(GetAttachedEntity(slot)))
            child->SetTransparency(value);
}

bool Actor::GetIsDissolved() const
{
    // Reads the pointer directly, so asking does not make an instance; without one the answer is
    // false.
    const GraphicsMeshInstance* instance = meshInstance.load(std::memory_order_acquire);
    return instance != nullptr && instance->GetIsDissolved();
}

bool Actor::HasRigidBodyData() const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    return mesh != nullptr && mesh->HasRigidBodyData();
}

int Actor::GetNumSkeletonEmitterBones() const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    return mesh != nullptr ? mesh->GetNumSkeletonEmitterBones() : 0;
}

std::string Actor::GetSkeletonEmitterBone(int index) const
{
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    if (mesh == nullptr || index < 0 || index >= mesh->GetNumSkeletonEmitterBones())
        return std::string();
    return mesh->GetSkeletonEmitterBone(index);
}

void Actor::PlaySound(const SoundDescriptor& sound, bool flag)
{
    // File names of fewer than two characters count as no sound and leave the last sound
    // unchanged.
    if (std::strlen(sound.GetFileName()) < 2)
        return;
    SoundDescriptor placed = sound;
    placed.position = GetCoords().GetOrigin();
    lastSoundFlag = flag;
    // Remembered before the sound manager is looked up, so GetLastSound reports it even when
    // nothing can be played.
    lastSound = placed;
    if (gEngine != nullptr && gEngine->GetSoundManager() != nullptr)
        gEngine->GetSoundManager()->Play3D(placed, true);
}

void Actor::SetVelocity(const Vec3& velocity)
{
    if (gEngine != nullptr && gEngine->GetPhysicsEngine() != nullptr)
        gEngine->GetPhysicsEngine()->SetEntityLinearVelocity(this, velocity);
}

Vec3 Actor::GetVelocity() const
{
    // Without a physics engine the velocity reads as zero, and SetVelocity has no effect.
    if (gEngine == nullptr || gEngine->GetPhysicsEngine() == nullptr)
        return Vec3();
    return gEngine->GetPhysicsEngine()->GetEntityLinearVelocity(const_cast<Actor*>(this));
}

WorldCoords Actor::GetBoneCoords(const Name& bone) const
{
    const WorldCoords coords = GetCoords();
    const GraphicsMesh* mesh = GetMeshInstance()->GetMesh();
    // An unknown bone or a missing mesh falls back to the actor's own coordinates, so the result
    // is still a usable placement.
    if (mesh == nullptr || mesh->GetBoneIndex(bone) < 0)
        return coords;
    return WorldCoords(coords.GetRegion(),
                       coords.GetRegionCoords() * mesh->GetAbsCoords(GetMeshInstance()->GetSkeletalPose(), bone));
}

} // namespace GAME
