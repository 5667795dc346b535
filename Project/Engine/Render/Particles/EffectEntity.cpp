/*
 * Ties a running Effect to an entity in the world and carries it from resource loading to removal.
 * The resource comes from a table or from a file name; the file name route builds the effect at
 * once, while the table route leaves that to UpdateSelf, which waits until the resource is ready.
 * From then on UpdateSelf hands light, anchors and placement to the effect, refreshes the bounds
 * and ends the entity once the effect is complete. The emitting and anchoring settings are kept
 * here too, so an effect made later still receives them.
 */
#include "Engine/Render/Particles/EffectEntity.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Particles/Effect.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(EffectEntity, Entity)

namespace {

// Null when there is no engine, so callers have to check; ReleaseResource relies on this because
// the destructor calls it too.
EffectResourceManager* EffectResources()
{
    return gEngine != nullptr ? gEngine->GetEffectResourceManager() : nullptr;
}

} // namespace

EffectEntity::EffectEntity() : effectBox(Vec3(), Vec3(1, 1, 1))
{
    SetRegionBoundingBox(effectBox, false);
}

EffectEntity::~EffectEntity()
{
    ReleaseResource();
    delete effect;
}

void EffectEntity::ReleaseResource()
{
    // Without a manager the pointer is only cleared. Clearing it also lets the destructor call
    // this again after a Load without giving the same resource back twice.
    if (resource != nullptr)
        if (EffectResourceManager* manager = EffectResources())
            manager->UnloadResource(resource);
    resource = nullptr;
}

void EffectEntity::Load(const LoadTable& table)
{
    Entity::Load(table);
    // The new resource is fetched before the old one is released, so reloading the same file does
    // not give it up in between. The cast leaves null for a missing resource or one of another
    // kind, and no effect is made from that.
    const Resource* loaded = table.LoadResourceEffect("effectFile", 0);
    ReleaseResource();
    resource = dynamic_cast<const EffectResource*>(loaded);
    dynamicLines = false;

    const std::string type = table.GetValue("emitterType", "Standard");
    // An empty type counts as Standard. A type that matches none of the three names leaves both
    // flags as they were, which on a fresh entity means no bones.
    if (type == "Standard" || type.empty())
    {
        useBones = false;
        allBones = false;
    }
    else if (type == "BoneList")
    {
        useBones = true;
        allBones = false;
    }
    else if (type == "AllBones")
    {
        useBones = true;
        allBones = true;
    }
    anchored = table.GetBool("Anchored", false);
    localOrientFix = table.GetBool("localOrientFix", false);
    boneNames.clear();
    const unsigned count = table.GetNumElementsForField("boneList");
    for (unsigned i = 0; i < count; ++i)
        boneNames.push_back(table.GetArrayValue("boneList", i, ""));
}

void EffectEntity::Load(const std::string& effectFile)
{
    EffectResourceManager* manager = EffectResources();
    const Resource* loaded = manager != nullptr ? manager->LoadResource(effectFile) : nullptr;
    ReleaseResource();
    resource = dynamic_cast<const EffectResource*>(loaded);
    // Builds the effect before returning: MakeEffect asks for the effect data, which loads the
    // file in this thread if it has not been loaded yet.
    ReLoad();
}

// Overwrites the effect pointer without freeing it, so callers must make sure it is null first. It
// stays null when the resource has no data to offer.
void EffectEntity::MakeEffect()
{
    const EffectData* data = resource != nullptr ? resource->GetEffectData() : nullptr;
    if (data == nullptr)
        return;
    effect = new Effect(data);
    effect->SetParentEntity(this);
    effect->SetAnchored(anchored);
    effect->SetLocalOrientFix(localOrientFix);
    if (emitting)
        effect->StartEmitting();
    else
        effect->StopEmitting();
}

void EffectEntity::ReLoad()
{
    // The pointer is cleared as well as deleted because MakeEffect may return without making a new
    // effect.
    delete effect;
    effect = nullptr;
    MakeEffect();
}

void EffectEntity::Reset()
{
    if (effect != nullptr && resource != nullptr)
        effect->Reset(resource->GetEffectData());
}

void EffectEntity::AddToWorld(const WorldCoords& coords, bool remove)
{
    if (World* world = World::GetCurrent())
        world->AddEntity(this, coords, true);
    selfRemove = remove;
}

void EffectEntity::StartEmitting()
{
    // Remembered even without an effect, since MakeEffect reads the flag to decide how a new
    // effect starts.
    emitting = true;
    if (effect != nullptr)
        effect->StartEmitting();
}

void EffectEntity::StopEmitting()
{
    emitting = false;
    if (effect != nullptr)
        effect->StopEmitting();
}

bool EffectEntity::HasActiveParticles() const
{
    return effect != nullptr && effect->HasActiveParticles();
}

void EffectEntity::SetAnchored(bool value)
{
    // Kept apart from the table's Anchored flag: UpdateSelf uses the caller's anchor points when
    // this one is set and looks the points up itself when only the table's flag is.
    anchoredByCaller = value;
    if (effect != nullptr)
        effect->SetAnchored(value);
}

void EffectEntity::SetDynamicLines(const std::vector<SimpleSeg>& lines, const std::vector<bool>& active)
{
    dynamicLines = true;
    boneList.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EmitterBone bone;
        bone.firstPoint = lines[i].start;
        bone.secondPoint = lines[i].end;
        // Keeps segments from having no length or direction. The limit is on the squared length,
        // so anything shorter than about 0.032 is replaced by a tiny diagonal of length about
        // 0.0017.
        if ((bone.secondPoint - bone.firstPoint).LengthSquared() < 0.001f)
            bone.secondPoint = bone.firstPoint + Vec3(0.001f, 0.001f, 0.001f);
        bone.length = (bone.secondPoint - bone.firstPoint).Length();
        // Lines beyond the end of the flag list count as active, so an empty list turns them all
        // on.
        bone.active = i < active.size() ? active[i] : true;
        boneList.push_back(bone);
    }
    UpdateBoundingBox();
}

bool EffectEntity::PullParentBones(std::vector<EmitterBone>& out) const
{
    const Actor* actor = DynamicCast<Actor>(GetParent());
    const GraphicsMeshInstance* instance = actor != nullptr ? actor->GetMeshInstance() : nullptr;
    const GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr)
        return false;
    std::vector<int> indexes;
    // With allBones the name list is ignored. Otherwise names the mesh does not know give -1 and
    // are passed over.
    if (allBones)
        for (int i = 0; i < static_cast<int>(mesh->GetNumBones()); ++i)
            indexes.push_back(i);
    else
        for (const std::string& name : boneNames)
            if (const int index = mesh->GetBoneIndex(Name::Create(name.c_str())); index != -1)
                indexes.push_back(index);
    for (int index : indexes)
    {
        // A root bone has no parent to draw a segment to, so it adds nothing. The result can
        // therefore be true with no segment added.
        const int parentIndex = mesh->GetBone(index).parent;
        if (parentIndex == -1)
            continue;
        const SkeletalPose pose = instance->GetSkeletalPose();
        EmitterBone bone;
        bone.firstPoint = mesh->GetAbsCoords(pose, index).origin;
        bone.secondPoint = mesh->GetAbsCoords(pose, parentIndex).origin;
        bone.length = (bone.firstPoint - bone.secondPoint).Length();
        // Appends without clearing, so a caller that reuses its vector has to empty it first.
        out.push_back(bone);
    }
    return true;
}

bool EffectEntity::PreLoad(int elapsedMs, bool force)
{
    if (!Entity::PreLoad(elapsedMs, force))
        return false;
    // Asks for the resource ahead of need, so that UpdateSelf can find it ready without loading it
    // there.
    if (ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr)
        if (resource != nullptr)
            loader->EnqueueResource(resource, ResourcePriority::High, true, false);
    if (effect != nullptr)
        effect->PreLoad(elapsedMs, true);
    return true;
}

void EffectEntity::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    Entity::AddToScene(renderer, frustum);
    if (effect != nullptr)
        effect->AddToScene(renderer, frustum);
    if (renderer.IsRenderFlagSet(RenderFlagBoundingBoxes))
        DebugRenderManager::Get()->RenderBox(GetRegion(), GetRegionBoundingBox(false), Color(1, 0, 0, 1));
}

void EffectEntity::UpdateBoundingBox()
{
    // Until the first effect update there is no measured box, so a cube of half extent 3, six
    // units a side, around the entity's origin is used.
    if (boxValid)
        SetRegionBoundingBox(effectBox, false);
    else
        SetRegionBoundingBox(ABBox(GetCoords().GetOrigin().GetRegionPosition(),
                                   Vec3(kUnknownBoxHalfExtent, kUnknownBoxHalfExtent, kUnknownBoxHalfExtent)),
                             false);
}

void EffectEntity::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    // Starts as a miss. Only editor mode with a non-zero surface goes on to test a sphere of
    // radius 1 around the origin, so a particle effect never stops rays in normal play.
    intersection.distance = kNoHitDistance;
    if (gEngine == nullptr || !gEngine->IsEditorMode() || static_cast<uint32_t>(surface) == 0)
        return;
    intersection.distance = Sphere(GetCoords().GetOrigin().GetRegionPosition(), 1.0f).GetIntersection(ray);
    if (intersection.distance < kNoHitDistance)
    {
        intersection.point = ray.GetPoint(intersection.distance);
        intersection.surface = static_cast<PhysicsSurface>(0);
    }
}

std::size_t EffectEntity::CalculateMemoryUsage() const
{
    return CalculateAllocatedMemory() + 424;
}

std::size_t EffectEntity::CalculateAllocatedMemory() const
{
    std::size_t size = Entity::CalculateAllocatedMemory() + 12 * boneNames.capacity() + 40 * boneList.capacity();
    for (const std::string& name : boneNames)
        size += name.capacity() - 1;
    if (effect != nullptr)
        size += effect->CalculateMemoryUsage();
    return size;
}

bool EffectEntity::HasNoEffectToPlay() const
{
    // A resource that is still loading is not hopeless and gives false. Testing readiness first
    // also keeps GetEffectData from loading the file here.
    return resource == nullptr || (resource->GetIsReadyToUse() && resource->GetEffectData() == nullptr);
}

void EffectEntity::UpdateSelf(int elapsedMs)
{
    Entity::UpdateSelf(elapsedMs);
    // Moves toward the target by one unit per second: 16 ms gives a step of 0.016, so a fade from
    // 1 to 0 takes 1000 ms. The last step snaps to the target, which avoids swinging around it.
    if (lightMultiplier != lightTarget)
    {
        const float step = static_cast<float>(elapsedMs) * 0.001f;
        if (std::fabs(lightTarget - lightMultiplier) <= step)
            lightMultiplier = lightTarget;
        else
            lightMultiplier += lightTarget > lightMultiplier ? step : -step;
    }
    if (anchoredByCaller && effect != nullptr)
        effect->SetAnchored(true);
    // Picks up a resource that became ready after Load. The readiness test comes first because
    // MakeEffect would otherwise load the file during the update.
    if (effect == nullptr && resource != nullptr && resource->GetIsReadyToUse())
    {
        MakeEffect();
        if (effect != nullptr)
            effect->SetBoundingBox(GetRegionBoundingBox(false));
    }
    // Everything below needs a place in the world; the fade and the making of the effect above go
    // on without one.
    if (GetRegion() == nullptr)
        return;
    if (effect == nullptr)
    {
        // A self-removing entity whose file is missing or would not load
        // would otherwise stay in the world for good.
        if (selfRemove && HasNoEffectToPlay())
        {
            // Taken out of the world before it is destroyed, and nothing of the entity may be used
            // afterwards, hence the return.
            if (World* world = World::GetCurrent())
                world->RemoveEntity(this);
            ObjectManager::Get()->DestroyObjectEx(this, "EffectEntity", 543);
        }
        return;
    }

    effect->SetLightMultiplier(lightMultiplier);
    // Anchors set by the caller win over the table's. In the table case the points are looked up
    // again on each update, so they follow a moving parent.
    if (anchoredByCaller)
    {
        effect->SetAnchored(true);
        effect->SetAnchor1(anchor1);
        effect->SetAnchor2(anchor2);
    }
    else if (anchored)
    {
        if (Entity* parent = GetParent())
        {
            anchor1 = parent->GetAttachedCoordsInRegion(Name::Create("Anchor1"), true).GetOrigin();
            anchor2 = parent->GetAttachedCoordsInRegion(Name::Create("Anchor2"), true).GetOrigin();
        }
        else
        {
            // With no parent to supply attachment points, both anchors fall on the entity itself.
            anchor1 = GetCoords().GetOrigin();
            anchor2 = anchor1;
        }
        effect->SetAnchor1(anchor1);
        effect->SetAnchor2(anchor2);
    }

    effect->Update(GetCoords(), resource->GetEffectData(), effectBox);
    // Set only after the effect has been given effectBox to update, so UpdateBoundingBox changes
    // from the default cube to this box on the very next line.
    boxValid = true;
    UpdateBoundingBox();

    // This check comes before the child check and returns, so an entity with both flags is
    // destroyed only once.
    if (selfRemove && effect->IsComplete())
    {
        if (World* world = World::GetCurrent())
            world->RemoveEntity(this);
        ObjectManager::Get()->DestroyObjectEx(this, "EffectEntity", 543);
        return;
    }
    // A child is detached before it is destroyed so that the parent does not keep a pointer to it.
    // Without a parent nothing happens here.
    if (selfDeletingChild && effect->IsComplete())
        if (Entity* parent = GetParent())
        {
            parent->Detach(this);
            ObjectManager::Get()->DestroyObjectEx(this, "EffectEntity", 552);
        }
}

} // namespace GAME
