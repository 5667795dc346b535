/*
 * Draws one placed copy of a shared mesh and keeps the state that belongs to that copy: pose,
 * scale, bounding boxes, texture and shader overrides, dissolve, fade and section opacities.
 * Update advances the timers and lets the animation channel move the pose; UpdatePose then turns
 * the pose into skinning matrices and refreshes the boxes, and the render methods read the result,
 * one pass per face set. Placement, scale, mesh and pose changes all end in
 * UpdateRegionSpaceBoundingBox, which derives the region boxes from the object box. Meshes,
 * textures and shaders are held as references taken from the graphics engine, and each replaced
 * one is given back to it.
 */
#include "Engine/Models/GraphicsMeshInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Ray.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Models/GMIEffect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

namespace {

// A marked section loses one full opacity in 750 ms.
constexpr float kSectionFadePerMs = 0.0013333333f;
// ln(1/255) / ln(0.5): half opacity reaches the shader as 1/255.
constexpr float kTransparencyExponent = 7.9943533f;

// Gives null when no engine exists, so the helpers and methods below test the result before they
// load or unload through it.
GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// The parameter names the passes set, made once.
struct ParameterNames
{
    Name objectToWorld = Name::Create("objectToWorldMatrix");
    Name objectToScreen = Name::Create("objectToScreenMatrix");
    Name objectToRegionOffset = Name::Create("objectToRegionOffset");
    Name diffuseColor = Name::Create("diffuseColor");
    Name shadowBias = Name::Create("shadowBias");
    Name blendedGlobalFadeFactor = Name::Create("blendedGlobalFadeFactor");
    Name dissolveColor = Name::Create("dissolveColor");
    Name dissolveValue = Name::Create("dissolveValue");
    Name dissolveTexture = Name::Create("dissolveTexture");
    Name transparencyValue = Name::Create("transparencyValue");
    Name baseTexture = Name::Create("baseTexture");
    Name bumpTexture = Name::Create("bumpTexture");
    Name boneMatrix = Name::Create("boneMatrix");
};

const ParameterNames& Names()
{
    // Built on the first call rather than at program start, so no Name is created before a pass or
    // texture lookup needs one.
    static const ParameterNames names;
    return names;
}

// Multiplies component by component, which allows a different scale on each axis.
Vec3 Scaled(const Vec3& v, const Vec3& by)
{
    return Vec3(v.x * by.x, v.y * by.y, v.z * by.z);
}

// The tightest axis-aligned extent of an oriented box about its centre.
Vec3 AxisAlignedExtent(const Coords& axes, const Vec3& half)
{
    // Each scaled axis adds its absolute share to every world axis. With half sizes (2, 1, 1)
    // turned 90 degrees about z, the x axis points along y and the y axis along -x, so the result
    // is (1, 2, 1).
    const Vec3 x = axes.xAxis * half.x, y = axes.yAxis * half.y, z = axes.zAxis * half.z;
    return Vec3(std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x), std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
                std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z));
}

// Takes the pointer by reference and clears it even when there is no graphics engine to unload
// through, so the caller is not left with a stale pointer.
void ReleaseTexture(const GraphicsTexture*& texture)
{
    if (texture != nullptr)
        if (GraphicsEngine* graphics = Graphics())
            graphics->UnloadTexture(texture);
    texture = nullptr;
}

// A null or empty name gives null, which is how the texture setters clear an override.
const GraphicsTexture* LoadTexture(const char* fileName)
{
    GraphicsEngine* graphics = Graphics();
    if (fileName == nullptr || *fileName == '\0' || graphics == nullptr)
        return nullptr;
    return graphics->LoadTexture(fileName);
}

} // namespace

GraphicsMeshInstance::GraphicsMeshInstance() = default;

GraphicsMeshInstance::~GraphicsMeshInstance()
{
    ReleaseResources();
}

// The base is default constructed, not copied. CopyFrom overwrites the resource pointers without
// releasing them, so it must start from an instance that holds none, as here or after
// ReleaseResources.
GraphicsMeshInstance::GraphicsMeshInstance(const GraphicsMeshInstance& other) : GraphicsRenderable()
{
    CopyFrom(other);
}

GraphicsMeshInstance& GraphicsMeshInstance::operator=(const GraphicsMeshInstance& other)
{
    // Without this test, self-assignment would release the very resources CopyFrom is about to
    // read.
    if (this != &other)
    {
        ReleaseResources();
        CopyFrom(other);
    }
    return *this;
}

void GraphicsMeshInstance::ReleaseResources()
{
    retiredEffects.clear();
    // The installed effect is owned through a raw pointer, while retired ones are owned by their
    // list. RetireEffect clears this pointer when it moves the installed effect, so the two do not
    // both delete it.
    delete effect;
    effect = nullptr;
    skinning.clear();
    GraphicsEngine* graphics = Graphics();
    if (mesh != nullptr && graphics != nullptr)
        graphics->UnloadMesh(mesh);
    mesh = nullptr;
    ReleaseTexture(baseTexture);
    ReleaseTexture(bumpTexture);
    ReleaseTexture(dissolve.texture);
    if (overrideShader != nullptr && graphics != nullptr)
        graphics->UnloadShader2(overrideShader);
    overrideShader = nullptr;
    // This is a second pointer to the override shader and holds no reference of its own, so it is
    // cleared and not unloaded.
    dissolve.shader = nullptr;
}

// Loads each resource again by file name so that both instances hold their own reference. The
// pose, animation channel, effects and section opacities are not copied; an assigned-to instance
// keeps its own pose, channel and opacities.
void GraphicsMeshInstance::CopyFrom(const GraphicsMeshInstance& other)
{
    GraphicsEngine* graphics = Graphics();
    mesh = other.mesh != nullptr && graphics != nullptr ? graphics->LoadMesh(other.mesh->GetFileName()) : nullptr;
    overrideShader = other.overrideShader != nullptr && graphics != nullptr
                         ? graphics->LoadShader2(other.overrideShader->GetFileName())
                         : nullptr;
    baseTexture = other.baseTexture != nullptr ? LoadTexture(other.baseTexture->GetFileName().c_str()) : nullptr;
    bumpTexture = other.bumpTexture != nullptr ? LoadTexture(other.bumpTexture->GetFileName().c_str()) : nullptr;
    // The struct copy also brings over the other instance's texture and shader pointers. Both are
    // replaced just below, otherwise two instances would release one texture reference.
    dissolve = other.dissolve;
    dissolve.texture =
        other.dissolve.texture != nullptr ? LoadTexture(other.dissolve.texture->GetFileName().c_str()) : nullptr;
    // The link is carried over only if the other's dissolve shader was its current override; it
    // then points at this instance's own override.
    dissolve.shader = other.dissolve.shader != nullptr && other.dissolve.shader == other.overrideShader
                          ? overrideShader
                          : nullptr;
    fade = other.fade;
    objectToRegion = other.objectToRegion;
    scale = other.scale;
    unloadedExtent = other.unloadedExtent;
    boxRestored = other.boxRestored;
    objectBox = other.objectBox;
    regionOBBox = other.regionOBBox;
    regionBox = other.regionBox;
    castsShadows = other.castsShadows;
    shadowBias = other.shadowBias;
}

bool GraphicsMeshInstance::MeshLoaded() const
{
    return mesh != nullptr && mesh->GetLoadedState() == Resource::LoadStateLoaded;
}

// ---- Resources and overrides -------------------------------------------------------------

void GraphicsMeshInstance::SetMesh(const char* fileName)
{
    GraphicsEngine* graphics = Graphics();
    // A null or empty name, or no graphics engine, yields a null mesh, so such a call clears the
    // current one.
    const GraphicsMesh* loaded =
        fileName != nullptr && *fileName != '\0' && graphics != nullptr ? graphics->LoadMesh(fileName) : nullptr;
    SetMesh(loaded);
}

// Takes over the caller's reference: nothing is loaded here, yet the next SetMesh or
// ReleaseResources unloads the mesh. Passing the current mesh again therefore needs a fresh
// reference.
void GraphicsMeshInstance::SetMesh(const GraphicsMesh* newMesh)
{
    // The new reference is taken before the old one goes, so a mesh set again
    // is never released in between.
    if (mesh != nullptr)
        if (GraphicsEngine* graphics = Graphics())
            graphics->UnloadMesh(mesh);
    mesh = newMesh;
    UpdateBoundingBox(false);
    // The matrices belong to the old skeleton. Leaving the list empty makes PrepareForRendering
    // build new ones.
    skinning.clear();
}

// Null leaves the override alone and returns it, while an empty name removes it. The new shader is
// loaded before the old one is unloaded, so setting the same file again keeps a reference
// throughout.
GraphicsShader2* GraphicsMeshInstance::SetOverrideShader(const char* fileName)
{
    if (fileName == nullptr)
        return overrideShader;
    GraphicsEngine* graphics = Graphics();
    GraphicsShader2* loaded = *fileName != '\0' && graphics != nullptr ? graphics->LoadShader2(fileName) : nullptr;
    if (overrideShader != nullptr && graphics != nullptr)
        graphics->UnloadShader2(overrideShader);
    // Compared while overrideShader still holds the old pointer. After this the dissolve no longer
    // claims the override, which is why BeginDissolveCommon stores dissolve.shader from the return
    // value.
    if (dissolve.shader == overrideShader)
        dissolve.shader = nullptr;
    overrideShader = loaded;
    return overrideShader;
}

// Null releases whichever override is set. A shader that is not the current override is ignored,
// so a caller can ask to drop its own without disturbing a later one.
void GraphicsMeshInstance::UnloadOverrideShader(const GraphicsShader2* shader)
{
    if (overrideShader == nullptr || (shader != nullptr && shader != overrideShader))
        return;
    if (GraphicsEngine* graphics = Graphics())
        graphics->UnloadShader2(overrideShader);
    if (dissolve.shader == overrideShader)
        dissolve.shader = nullptr;
    overrideShader = nullptr;
}

// As with the mesh, the new texture is loaded before the old is released, so setting the same file
// again does not drop its last reference in between.
void GraphicsMeshInstance::SetBaseTexture(const char* fileName)
{
    const GraphicsTexture* loaded = LoadTexture(fileName);
    ReleaseTexture(baseTexture);
    baseTexture = loaded;
}

void GraphicsMeshInstance::SetBumpTexture(const char* fileName)
{
    const GraphicsTexture* loaded = LoadTexture(fileName);
    ReleaseTexture(bumpTexture);
    bumpTexture = loaded;
}

float GraphicsMeshInstance::GetGlobalBlendAlphaMultiplier() const
{
    return std::min(globalBlendAlpha, maxGlobalBlendAlpha);
}

// Queues the mesh in any case, but the two texture overrides only when textures are asked for. The
// override shader and the dissolve texture are not queued here.
void GraphicsMeshInstance::PreLoad(int /*unused*/, bool withTextures)
{
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (loader == nullptr)
        return;
    if (mesh != nullptr)
        loader->EnqueueResource(mesh, ResourcePriority::High, withTextures, false);
    if (!withTextures)
        return;
    for (const GraphicsTexture* texture : {baseTexture, bumpTexture})
        if (texture != nullptr)
            loader->EnqueueResource(texture, ResourcePriority::High, true, false);
}

// A resource that is not set does not hold rendering back, so an instance with nothing set reports
// ready. The dissolve texture is not part of the test.
bool GraphicsMeshInstance::GetIsReadyToRender(bool includeVariants) const
{
    if (mesh != nullptr && !mesh->GetIsReadyToUse(includeVariants))
        return false;
    if (overrideShader != nullptr && !overrideShader->GetIsReadyToUse())
        return false;
    for (const GraphicsTexture* texture : {baseTexture, bumpTexture})
        if (texture != nullptr && !texture->GetIsReadyToUse())
            return false;
    return true;
}

bool GraphicsMeshInstance::IsSkinned() const
{
    return mesh != nullptr && mesh->GetNumBones() > 0;
}

// ---- Transform and boxes -----------------------------------------------------------------

void GraphicsMeshInstance::SetObjectToRegionCoords(const Coords& coords)
{
    objectToRegion = coords;
    // The object box does not depend on the placement, so only the region boxes need to follow.
    UpdateRegionSpaceBoundingBox();
}

void GraphicsMeshInstance::SetScale(const Vec3& newScale)
{
    scale = newScale;
    // objectBox already contains the old scale, so it is rebuilt from its unscaled source instead
    // of being multiplied again.
    UpdateBoundingBox(false);
}

// Picks the object box from one of several sources: a fixed cube while the mesh is loading, the
// posed hit boxes of a skinned mesh, or the mesh's own box. A restored box stands in for the first
// and last of these. Force skips the loading test, so a mesh still loading is asked for its data.
void GraphicsMeshInstance::UpdateBoundingBox(bool force)
{
    if (!force && !MeshLoaded())
    {
        // SaveState wrote the box with scale already applied. Returning here, and in the static
        // case below, keeps it from being scaled a second time.
        if (boxRestored)
        {
            UpdateRegionSpaceBoundingBox();
            return;
        }
        objectBox = ABBox(Vec3(), Vec3(unloadedExtent, unloadedExtent, unloadedExtent));
    }
    else if (mesh != nullptr && mesh->GetNumBones() > 0 && mesh->GetNumHitBoxes() > 0)
    {
        const float inf = std::numeric_limits<float>::infinity();
        // Starting from inverted infinities lets the first hit box set both corners. Boxes
        // spanning -1 to 2 and 1 to 5 on x give low -1 and high 5, so centre 2 and half size 3.
        Vec3 low(inf, inf, inf), high(-inf, -inf, -inf);
        for (unsigned i = 0; i < mesh->GetNumHitBoxes(); ++i)
        {
            // Hit boxes are taken at the current pose, so the box follows the animation whenever
            // UpdatePose runs.
            const GraphicsMesh::HitBox box = mesh->GetHitBox(i, pose);
            const Vec3 extent = AxisAlignedExtent(box.coords, box.halfExtents);
            const Vec3 a = box.coords.origin - extent, b = box.coords.origin + extent;
            low = Vec3(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
            high = Vec3(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
        }
        objectBox = ABBox((low + high) * 0.5f, (high - low) * 0.5f);
        // Posed hit boxes replace the restored box for good; from here on the box comes from the
        // mesh again.
        boxRestored = false;
    }
    else
    {
        if (boxRestored)
        {
            UpdateRegionSpaceBoundingBox();
            return;
        }
        objectBox = mesh != nullptr ? mesh->GetBoundingBox() : ABBox();
    }
    objectBox.centre = Scaled(objectBox.centre, scale);
    objectBox.halfExtents = Scaled(objectBox.halfExtents, scale);
    UpdateRegionSpaceBoundingBox();
}

void GraphicsMeshInstance::UpdateRegionSpaceBoundingBox()
{
    Coords placement = objectToRegion;
    // The oriented box keeps the instance's axes but sits at the transformed box centre, which
    // differs from the instance's origin when the mesh is off centre. The axis-aligned region box
    // is then fitted around it.
    placement.origin = objectToRegion.TransformPoint(objectBox.centre);
    regionOBBox = OBBox(objectBox.halfExtents, placement);
    regionBox = ABBox::FromOBBox(regionOBBox);
}

// ---- Pose and animation ------------------------------------------------------------------

void GraphicsMeshInstance::SetSkeletalPose(const SkeletalPose& newPose)
{
    // A pose whose table was cleared is copied too: it empties this one.
    if (newPose.HasBoneTable())
        pose = newPose;
}

// Turns object-space bone placements into the pose's own form, the offset of each bone from its
// rest position relative to its parent. It solves given = parent * relative * pose for pose. With
// pure shifts along x, a parent at 2, a relative of 3 and a given of 6 leave a pose offset of 1.
void GraphicsMeshInstance::SetPoseFromObjectSpace(const SkeletalPose& objectSpace)
{
    if (mesh == nullptr)
        return;
    const int count = static_cast<int>(mesh->GetNumBones());
    for (int b = 0; b < count; ++b)
    {
        const GraphicsMesh::Bone& bone = mesh->GetBone(b);
        const Coords given = objectSpace.GetBoneCoords(bone.name);
        Coords local = bone.relative.GetInverse();
        // Bones without a valid parent are taken relative to the object itself. The parent is read
        // from the incoming pose, not from the one being written, so the order of the bones does
        // not matter.
        if (bone.parent >= 0 && bone.parent < count)
            local = local * objectSpace.GetBoneCoords(mesh->GetBone(bone.parent).name).GetInverse();
        pose.SetBoneCoords(bone.name, local * given);
    }
}

// Advances the effect, the timers and the animation. It changes the pose but not the skinning
// matrices or boxes, so UpdatePose has to follow before the new pose shows. Root motion is reset
// first, so a call without a valid channel returns zero motion.
void GraphicsMeshInstance::Update(int milliseconds, Vec3& rootMotion, bool rootOnly)
{
    if (effect != nullptr)
        effect->Update(milliseconds);
    StepDissolve(milliseconds);
    StepFade(milliseconds);

    rootMotion = Vec3();
    if (channel.IsValid())
    {
        const Name rootBone = mesh != nullptr ? mesh->GetRootMotionBone() : Name::noName;
        channel.Update(milliseconds, rootBone, pose, rootMotion, rootOnly);
        // A name other than noName can only have come from a mesh, so the mesh is used here
        // without another null test.
        if (rootBone != Name::noName)
        {
            const int bone = mesh->GetBoneIndex(rootBone);
            // The channel's motion is turned by the root bone's bind transform, and below it takes
            // the instance's scale, so a mesh twice as large covers twice the distance.
            if (bone >= 0)
                rootMotion = mesh->GetBone(bone).absoluteBind.TransformVector(rootMotion);
        }
        rootMotion = Scaled(rootMotion, scale);
    }
    // Retired effects are destroyed last. One that is retired while effect->Update runs above thus
    // stays alive until that call has returned.
    retiredEffects.clear();
}

// The end is noticed one call after the value passes its limit. With 1000 ms and steps of 300 ms
// the value goes 0.3, 0.6, 0.9, 1.2, and the fifth call sets it to 1 and finishes. Until then the
// shader can receive a value slightly beyond 0 to 1.
void GraphicsMeshInstance::StepDissolve(int milliseconds)
{
    const float step = static_cast<float>(milliseconds) / static_cast<float>(dissolve.durationMs);
    if (dissolve.dissolving)
    {
        if (dissolve.value < 1.0f)
        {
            dissolve.value += step;
        }
        else
        {
            dissolve.value = 1.0f;
            dissolve.dissolving = false;
            dissolve.dissolved = true;
            // A different shader recorded for the dissolve keeps the override in place; a null
            // record lets whichever override is set go.
            if (overrideShader != nullptr && (dissolve.shader == nullptr || dissolve.shader == overrideShader))
                UnloadOverrideShader(overrideShader);
        }
    }
    if (dissolve.undissolving)
    {
        if (dissolve.value > 0.0f)
        {
            dissolve.value -= step;
        }
        else
        {
            dissolve.value = 0.0f;
            dissolve.undissolving = false;
            // With a null dissolve shader this releases whichever override is set, see
            // UnloadOverrideShader.
            UnloadOverrideShader(dissolve.shader);
        }
    }
}

// Steps like StepDissolve, finishing on the call after the limit is passed, but fading out runs
// from 1 down to 0.
void GraphicsMeshInstance::StepFade(int milliseconds)
{
    const float step = static_cast<float>(milliseconds) / static_cast<float>(fade.durationMs);
    if (fade.fading)
    {
        if (fade.value > 0.0f)
        {
            fade.value -= step;
        }
        else
        {
            fade.value = 0.0f;
            fade.fading = false;
            // Stays set after the fade has ended, so SetShaderParameters goes on applying the
            // value of 0 and the instance remains faded out until BeginUnFade.
            fade.faded = true;
        }
    }
    if (fade.unfading)
    {
        if (fade.value < 1.0f)
        {
            fade.value += step;
        }
        else
        {
            fade.value = 1.0f;
            fade.unfading = false;
        }
    }
}

// Builds one skinning matrix per bone. When wornOn has a skinned mesh, its mesh and pose are
// handed to the calculation too. A mesh still loading is skipped unless the call is forced or a
// channel is playing.
void GraphicsMeshInstance::UpdatePose(const GraphicsMeshInstance* wornOn, bool force)
{
    if (mesh == nullptr || (!force && !MeshLoaded() && !channel.IsValid()))
        return;
    const uint32_t bones = mesh->GetNumBones();
    if (bones == 0)
        return;
    // A mesh that reloaded with another skeleton gets matrices of its size.
    if (skinning.size() != bones)
        skinning.assign(bones, Coords(Vec3(), Vec3(), Vec3(), Vec3()));
    const GraphicsMesh* other = wornOn != nullptr ? wornOn->mesh : nullptr;
    if (other != nullptr && other->GetNumBones() > 0)
        mesh->GetAbsCoords(pose, skinning.data(), other, wornOn->pose);
    else
        mesh->GetAbsCoords(pose, skinning.data());
    // The hit boxes have moved with the pose, so the boxes must be taken again after it.
    UpdateBoundingBox(false);
}

void GraphicsMeshInstance::PrepareForRendering()
{
    // Empty means that no matrices were built since the mesh was set. A mesh without bones stays
    // empty, because UpdatePose returns early for it.
    if (skinning.empty())
        UpdatePose(nullptr, true);
}

// Writes the pose, then the scaled object box as six floats, centre first. RestoreState reads in
// the same order, so the two must change together.
void GraphicsMeshInstance::SaveState(BinaryWriter& writer) const
{
    pose.WriteData(writer, true);
    writer.WriteFloat(objectBox.centre.x);
    writer.WriteFloat(objectBox.centre.y);
    writer.WriteFloat(objectBox.centre.z);
    writer.WriteFloat(objectBox.halfExtents.x);
    writer.WriteFloat(objectBox.halfExtents.y);
    writer.WriteFloat(objectBox.halfExtents.z);
}

bool GraphicsMeshInstance::RestoreState(BinaryReader& reader)
{
    // Read into a copy so a refused state leaves the pose as it was.
    SkeletalPose restored = pose;
    // All 24 bytes of the box are checked for before any member changes, so a short state alters
    // neither the pose nor the box.
    if (!restored.ReadData(reader) || !reader.CanRead(6 * 4))
    {
        reader.SetFailed();
        return false;
    }
    float v[6];
    for (float& value : v)
        value = reader.ReadFloat();
    pose = std::move(restored);
    objectBox = ABBox(Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]));
    // Makes UpdateBoundingBox keep this box while the mesh is loading, and afterwards too unless
    // posed hit boxes replace it.
    boxRestored = true;
    // The region boxes are not saved; they are derived from the placement the instance has now.
    UpdateRegionSpaceBoundingBox();
    return true;
}

// ---- Dissolve and fade -------------------------------------------------------------------

void GraphicsMeshInstance::BeginDissolveCommon(int red, int green, int blue, float seconds,
                                               const std::string& texture)
{
    dissolve.color = Color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
    // At least 1 ms, because the step functions divide by it: 1.5 seconds gives 1500, while 0 or
    // 0.0005 seconds gives 1.
    dissolve.durationMs = std::max(1, static_cast<int>(seconds * 1000.0f));
    const GraphicsTexture* loaded = LoadTexture(texture.c_str());
    ReleaseTexture(dissolve.texture);
    dissolve.texture = loaded;
    // The choice depends on the mesh's bone count at this moment, so the mesh should be set first;
    // without one the static shader is used. This replaces any override already in place.
    dissolve.shader = SetOverrideShader(IsSkinned() ? kDissolveSkinnedShader : kDissolveStaticShader);
}

// Restarts at 0 even when an undissolve is part way through. Clearing the opposite flag keeps
// StepDissolve from adding and subtracting in one call.
void GraphicsMeshInstance::BeginDissolve(int red, int green, int blue, float seconds, const std::string& texture)
{
    dissolve.dissolving = true;
    dissolve.undissolving = false;
    dissolve.value = 0.0f;
    BeginDissolveCommon(red, green, blue, seconds, texture);
}

void GraphicsMeshInstance::BeginUnDissolve(int red, int green, int blue, float seconds,
                                           const std::string& texture)
{
    dissolve.undissolving = true;
    dissolve.dissolving = false;
    dissolve.value = 1.0f;
    // Cleared at the start of the undissolve, not at its end, so the instance stops counting as
    // dissolved at once.
    dissolve.dissolved = false;
    BeginDissolveCommon(red, green, blue, seconds, texture);
}

// Starts at full visibility whatever the current value is. The colour arguments are ignored.
void GraphicsMeshInstance::BeginFade(int /*red*/, int /*green*/, int /*blue*/, float seconds)
{
    fade.fading = true;
    fade.unfading = false;
    fade.value = 1.0f;
    fade.durationMs = std::max(1, static_cast<int>(seconds * 1000.0f));
}

void GraphicsMeshInstance::BeginUnFade(int /*red*/, int /*green*/, int /*blue*/, float seconds)
{
    // Clearing this hands control back to the running value; once the unfade ends, no fade flag is
    // left and only the global blend alpha counts.
    fade.faded = false;
    fade.fading = false;
    fade.unfading = true;
    fade.value = 0.0f;
    fade.durationMs = std::max(1, static_cast<int>(seconds * 1000.0f));
}

// ---- Sections ----------------------------------------------------------------------------

void GraphicsMeshInstance::SetSectionOpacity(float opacity, unsigned section)
{
    // SetTransparency sizes the list to the mesh's sections. A section beyond the list is ignored
    // rather than added.
    if (section < sectionOpacities.size())
        sectionOpacities[section] = opacity;
}

// A section named FadeIn shows the inverse of its stored opacity, so it appears as its stored
// value drops: 0.25 stored reads as 0.75. With nothing stored, it is fully hidden and other
// sections are fully opaque.
float GraphicsMeshInstance::GetSectionOpacity(unsigned section) const
{
    static const std::string fadeIn = "FadeIn";
    const bool known = section < sectionOpacities.size();
    const bool isFadeIn =
        mesh != nullptr && section < mesh->GetNumSections() && mesh->GetSection(static_cast<int>(section)) == fadeIn;
    if (isFadeIn)
        return known ? 1.0f - sectionOpacities[section] : 0.0f;
    return known ? sectionOpacities[section] : 1.0f;
}

// Marks the sections that have a face set inside the frustum; UpdateSectionOpacities does the
// fading. Marks are added and not cleared here, so several frusta can be tested before one update.
void GraphicsMeshInstance::SetTransparency(const Frustum& frustum, Region* /*region*/, const Color& /*color*/,
                                           bool checkHitBoxes)
{
    if (!MeshLoaded())
        return;
    if (checkHitBoxes)
    {
        bool inView = false;
        for (unsigned i = 0; i < mesh->GetNumHitBoxes() && !inView; ++i)
        {
            const GraphicsMesh::HitBox hit = mesh->GetHitBox(i, pose);
            const OBBox box(hit.halfExtents, objectToRegion * hit.coords);
            inView = frustum.IntersectsOBBox(box) && frustum.IntersectsOBBoxExact(box);
        }
        // With checkHitBoxes set, a mesh that has no hit boxes ends here too and nothing is
        // marked.
        if (!inView)
            return;
    }
    const unsigned sections = mesh->GetNumSections();
    // Sections new to the list start opaque and unmarked, while existing ones keep their opacity.
    sectionOpacities.resize(sections, 1.0f);
    sectionMarks.resize(sections, false);
    for (uint32_t f = 0; f < mesh->GetNumFaceSets(); ++f)
    {
        const GraphicsMesh::FaceSet& set = mesh->GetFaceSet(static_cast<int>(f));
        const unsigned s = set.sectionIndex;
        // One face set in view is enough for its section, so a marked section is not tested again
        // and a later miss cannot erase its mark.
        if (s >= sections || sectionMarks[s] || mesh->GetSection(static_cast<int>(s)) == "NoTransparency")
            continue;
        const OBBox box(set.boxHalfExtents, objectToRegion * Coords::FromOrigin(set.boxCentre));
        // The exact test runs only for boxes that pass the first one.
        if (frustum.IntersectsOBBox(box))
            sectionMarks[s] = frustum.IntersectsOBBoxExact(box);
    }
}

// Moves marked sections down towards the minimum and the others back up to 1 at the same rate. A
// 30 ms call moves an opacity by 0.04, so falling from 1 to 0.4 takes 450 ms.
void GraphicsMeshInstance::UpdateSectionOpacities(int milliseconds, float minimumOpacity)
{
    const float step = static_cast<float>(milliseconds) * kSectionFadePerMs;
    for (std::size_t s = 0; s < sectionOpacities.size(); ++s)
    {
        float& opacity = sectionOpacities[s];
        if (s < sectionMarks.size() && sectionMarks[s])
        {
            // A marked section already at or below the minimum holds its value and is not raised
            // to it.
            if (opacity > minimumOpacity)
                opacity = std::max(minimumOpacity, opacity - step);
        }
        else if (opacity < 1.0f)
        {
            opacity = std::min(1.0f, opacity + step);
        }
    }
    // Marks last for one update. A section must be marked again before the next call, or it starts
    // to turn opaque again.
    std::fill(sectionMarks.begin(), sectionMarks.end(), false);
}

// ---- Effects -----------------------------------------------------------------------------

void GraphicsMeshInstance::InstallGMIEffect(GMIEffect* newEffect)
{
    // Installing the current effect again must do nothing; otherwise it would be both retired and
    // installed, and destroyed while still in use.
    if (newEffect == effect)
        return;
    if (effect != nullptr)
        RetireEffect(effect);
    // The instance now owns the new effect and deletes it when it is retired or released. Null
    // simply leaves no effect installed.
    effect = newEffect;
}

// Detaches the effect from its parent and takes ownership, but puts off its destruction until the
// end of the next Update or the release of the resources.
void GraphicsMeshInstance::RetireEffect(GMIEffect* retired)
{
    if (retired == nullptr)
        return;
    // A second entry for the same effect would make two owners delete it.
    for (const std::unique_ptr<GMIEffect>& existing : retiredEffects)
        if (existing.get() == retired)
            return;
    retired->CleanParent();
    retiredEffects.emplace_back(retired);
    if (effect == retired)
        effect = nullptr;
}

// ---- Queries -----------------------------------------------------------------------------

void GraphicsMeshInstance::GetAllAttachedPoints(std::vector<Name>& names) const
{
    if (mesh != nullptr)
        mesh->GetAllAttachedPoints(names);
}

// A physics mesh, when present, decides alone. Otherwise the nearest of the scaled hit boxes
// counts, or the object box when there are none. The boxes are not moved by objectToRegion, so the
// ray must be in object space. A miss leaves kNoHitDistance.
void GraphicsMeshInstance::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    intersection.distance = kNoHitDistance;
    if (mesh == nullptr)
        return;
    if (const PhysicsMesh* physics = mesh->GetPhysicsMesh())
    {
        physics->GetIntersection(ray, intersection, surface);
        return;
    }
    if (static_cast<uint32_t>(surface) == 0)
        return;
    float nearest = kNoHitDistance;
    const unsigned hitBoxes = mesh->GetNumHitBoxes();
    if (hitBoxes > 0)
    {
        for (unsigned i = 0; i < hitBoxes; ++i)
        {
            GraphicsMesh::HitBox hit = mesh->GetHitBox(i, pose);
            hit.coords.origin = Scaled(hit.coords.origin, scale);
            // The smallest distance wins: boxes met at 5 and 3 give 3, and the point is then the
            // ray's origin plus three times its direction.
            nearest = std::min(nearest, OBBox(Scaled(hit.halfExtents, scale), hit.coords).GetIntersection(ray));
        }
    }
    else
    {
        nearest = objectBox.GetIntersection(ray);
    }
    intersection.distance = nearest;
    if (nearest < kNoHitDistance)
        intersection.point = ray.origin + ray.direction * nearest;
}

void GraphicsMeshInstance::RenderBoundingBox(const Vec3& offset) const
{
    if (mesh == nullptr || !DebugRenderManager::HasInstantiated())
        return;
    OBBox box = regionOBBox;
    // The offset is applied to a copy, so drawing does not move the stored box.
    box.placement.origin = box.placement.origin + offset;
    DebugRenderManager::Get()->RenderBox(nullptr, box, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

void GraphicsMeshInstance::RenderHitBoxes(Region* region, const Vec3& offset) const
{
    if (mesh == nullptr || !DebugRenderManager::HasInstantiated())
        return;
    for (unsigned i = 0; i < mesh->GetNumHitBoxes(); ++i)
    {
        GraphicsMesh::HitBox hit = mesh->GetHitBox(i, pose);
        // objectToRegion carries no scale, so the hit box centre is scaled before it is placed and
        // the half sizes are scaled below.
        hit.coords.origin = Scaled(hit.coords.origin, scale);
        Coords placement = objectToRegion * hit.coords;
        placement.origin = placement.origin + offset;
        DebugRenderManager::Get()->RenderBox(region, OBBox(Scaled(hit.halfExtents, scale), placement),
                                             Color(1.0f, 0.75f, 0.35f, 1.0f));
    }
}

std::size_t GraphicsMeshInstance::GetSectionDataSize() const
{
    // Counts a flat 4 bytes per entry in both lists, so three sections with marks give 24, however
    // the marks are stored.
    return 4 * (sectionOpacities.size() + sectionMarks.size());
}

std::size_t GraphicsMeshInstance::GetAllocatedMemory() const
{
    // Counts the reserved capacity of the lists, not the shared mesh, textures or shaders. sizeof
    // does not evaluate its operand, so an empty list is fine here.
    return skinning.capacity() * sizeof(Coords) + GetSectionDataSize() +
           retiredEffects.capacity() * sizeof(retiredEffects[0]);
}

// ---- Rendering ---------------------------------------------------------------------------

int GraphicsMeshInstance::FaceSetSection(int pass) const
{
    // Does no range check of its own; GetShader2 and GetOpacity validate the mesh and the pass
    // before calling it.
    return static_cast<int>(mesh->GetFaceSet(pass).sectionIndex);
}

int GraphicsMeshInstance::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    // A pass index is a face set index throughout the render methods.
    return mesh != nullptr ? static_cast<int>(mesh->GetNumFaceSets()) : 0;
}

int GraphicsMeshInstance::GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId /*generation*/) const
{
    // Checked here because GetShader2 returns an override shader even for a pass that does not
    // exist.
    if (mesh == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh->GetNumFaceSets())
        return 0;
    const GraphicsShader2* shader = GetShader2(pass, style);
    // The order comes from the shader the pass would use now, so it can change when a section
    // turns transparent. A style the shader lacks sorts as 0.
    const int index = shader != nullptr ? shader->FindStyleByName(style) : -1;
    return index >= 0 ? shader->GetSortOrder(static_cast<unsigned>(index)) : 0;
}

// An override takes every pass, whatever its material or opacity. Otherwise a section below full
// opacity uses the material's transparent shader, or the normal one if the material has none.
GraphicsShader2* GraphicsMeshInstance::GetShader2(int pass, const Name& /*style*/) const
{
    if (overrideShader != nullptr)
        return overrideShader;
    if (mesh == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh->GetNumFaceSets())
        return nullptr;
    const uint32_t materialIndex = mesh->GetFaceSet(pass).materialIndex;
    if (materialIndex >= mesh->GetNumMaterials())
        return nullptr;
    const GraphicsMesh::Material& material = mesh->GetMaterial(static_cast<int>(materialIndex));
    if (GetSectionOpacity(static_cast<unsigned>(FaceSetSection(pass))) < 1.0f && material.transparentShader != nullptr)
        return material.transparentShader;
    return material.shader;
}

Name GraphicsMeshInstance::GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                                          const GraphicsLight* /*light*/) const
{
    return style;
}

const GraphicsTexture* GraphicsMeshInstance::GetTexture(int pass, const Name& /*style*/) const
{
    if (baseTexture != nullptr)
        return baseTexture;
    if (mesh == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh->GetNumFaceSets())
        return nullptr;
    const uint32_t materialIndex = mesh->GetFaceSet(pass).materialIndex;
    if (materialIndex >= mesh->GetNumMaterials())
        return nullptr;
    const Name& name = Names().baseTexture;
    // The type is tested before value.texture is read; type 7 is the kind whose value is taken as
    // a texture here.
    for (const GraphicsMesh::Material::Parameter& parameter :
         mesh->GetMaterial(static_cast<int>(materialIndex)).parameters)
        if (parameter.type == 7 && parameter.name == name)
            return parameter.value.texture;
    return nullptr;
}

float GraphicsMeshInstance::GetOpacity(int pass, const Name& /*style*/) const
{
    if (mesh == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh->GetNumFaceSets())
        return 1.0f;
    return GetSectionOpacity(static_cast<unsigned>(FaceSetSection(pass)));
}

// Draws one face set. It returns without touching the device when the pass is out of range, a
// buffer is absent or the section is fully transparent.
void GraphicsMeshInstance::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                                      const GraphicsSceneRenderer& renderer)
{
    if (mesh == nullptr || pass.shader == nullptr)
        return;
    GraphicsMesh::MeshRenderInfo info;
    mesh->GetMeshRenderInfo(info);
    if (pass.passIndex < 0 || static_cast<uint32_t>(pass.passIndex) >= info.faceSetCount)
        return;
    const GraphicsMesh::FaceSet& set = info.faceSets[pass.passIndex];
    if (GetSectionOpacity(set.sectionIndex) == 0.0f || info.vertexDeclaration == nullptr ||
        info.indexBuffer == nullptr || info.vertexBuffer == nullptr)
        return;
    RenderDevice* device = canvas.GetRenderDevice();
    if (device == nullptr)
        return;

    // Only the axes are scaled, so the mesh grows about its own origin and its position stays put.
    Coords scaled = objectToRegion;
    scaled.xAxis = scaled.xAxis * scale.x;
    scaled.yAxis = scaled.yAxis * scale.y;
    scaled.zAxis = scaled.zAxis * scale.z;
    // Products apply from right to left: a vertex is scaled and placed in its region, moved into
    // the scene, and then projected to the screen.
    const Mat4 objectToWorld(pass.regionToScene * scaled);
    const Mat4 objectToScreen = renderer.GetWorldToScreenMatrix() * objectToWorld;

    device->SetIndexBuffer(info.indexBuffer);
    device->SetVertexBuffer(0, info.vertexBuffer, 0, info.vertexDeclaration->GetVertexSize());
    device->SetVertexDeclaration(info.vertexDeclaration);

    // The renderer has begun the pass's style; this nests within it.
    GraphicsShader2* shader = const_cast<GraphicsShader2*>(pass.shader);
    shader->Begin();
    shader->SetFloat4x4(Names().objectToWorld, 0, objectToWorld);
    shader->SetFloat4x4(Names().objectToScreen, 0, objectToScreen);
    // This is the position within the region, without the region's own place in the scene.
    shader->SetFloat3(Names().objectToRegionOffset, 0, scaled.origin);
    SetShaderParameters(shader, static_cast<int>(set.materialIndex), pass.passIndex, info);
    shader->Render(mesh->GetFileName().c_str());
    int firstIndex = 0, faceCount = 0;
    GetPassFaces(pass.passIndex, firstIndex, faceCount, info);
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, firstIndex, static_cast<int>(info.vertexCount),
                                  faceCount, 0, 0);
    shader->End();
}

// Later values replace earlier ones of the same name: the material's come first, then the
// instance's, and the installed effect has the last word.
void GraphicsMeshInstance::SetShaderParameters(GraphicsShader2* shader, int material, int pass,
                                               const GraphicsMesh::MeshRenderInfo& info)
{
    if (shader == nullptr || mesh == nullptr)
        return;
    mesh->SetShaderParameters(shader, material);
    // The colour is sent at half strength, so 1.0 arrives as 0.5, and the fourth component carries
    // the highlight instead of an alpha.
    shader->SetFloat4(Names().diffuseColor, 0, diffuseColor.red / 2.0f, diffuseColor.green / 2.0f,
                      diffuseColor.blue / 2.0f, highlight);
    shader->SetFloat(Names().shadowBias, 0, shadowBias);
    const bool fadeRuns = fade.fading || fade.unfading || fade.faded;
    // The cap is applied after the multiplication. A fade value of 0.5 with a blend alpha of 0.8
    // gives 0.4, which a maximum of 0.3 lowers to 0.3.
    const float fadeFactor = fadeRuns ? std::min(fade.value * globalBlendAlpha, maxGlobalBlendAlpha)
                                      : std::min(globalBlendAlpha, maxGlobalBlendAlpha);
    shader->SetFloat(Names().blendedGlobalFadeFactor, 0, fadeFactor);
    // The texture stays loaded after a dissolve has ended, so its final value is still passed on.
    if (dissolve.texture != nullptr)
    {
        shader->SetFloat3(Names().dissolveColor, 0, dissolve.color.red, dissolve.color.green, dissolve.color.blue);
        shader->SetFloat(Names().dissolveValue, 0, dissolve.value);
        shader->SetTexture(Names().dissolveTexture, 0, dissolve.texture->GetTexture());
    }
    const bool inRange = pass >= 0 && static_cast<uint32_t>(pass) < info.faceSetCount;
    const float o = inRange ? GetSectionOpacity(info.faceSets[pass].sectionIndex) : 1.0f;
    // The power leaves 0 and 1 unchanged but falls steeply between them: 0.9 becomes about 0.43.
    // The third component below keeps the plain opacity.
    const float ok = std::pow(o, kTransparencyExponent);
    shader->SetFloat4(Names().transparencyValue, 0, ok, ok, o, ok);
    if (baseTexture != nullptr)
        shader->SetTexture(Names().baseTexture, 0, baseTexture->GetTexture());
    if (bumpTexture != nullptr)
        shader->SetTexture(Names().bumpTexture, 0, bumpTexture->GetTexture());
    if (inRange && info.boneCount > 0 && !skinning.empty())
    {
        const std::vector<uint32_t>& palette = info.faceSets[pass].palette;
        // Each face set has its own short list of bones. With a palette of 4 and 7, slot 0 gets
        // the matrix of bone 4 and slot 1 that of bone 7. An entry beyond the skinning list leaves
        // its slot unset.
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (palette[i] < skinning.size())
                shader->SetFloat4x3(Names().boneMatrix, static_cast<unsigned>(i), skinning[palette[i]]);
    }
    if (effect != nullptr)
        effect->SetShaderParameters(shader);
}

void GraphicsMeshInstance::GetPassFaces(int pass, int& firstIndex, int& faceCount,
                                        const GraphicsMesh::MeshRenderInfo& info)
{
    if (pass < 0 || static_cast<uint32_t>(pass) >= info.faceSetCount)
    {
        firstIndex = faceCount = 0;
        return;
    }
    // Faces are triangles with three indices each: a first face of 10 and a count of 4 start at
    // index 30 and cover 30 to 41.
    firstIndex = static_cast<int>(3 * info.faceSets[pass].firstFace);
    faceCount = static_cast<int>(info.faceSets[pass].faceCount);
}

void GraphicsMeshInstance::LogInfo() const
{
    LogLine(0, "GraphicsMeshInstance:");
    if (mesh != nullptr)
        mesh->LogInfo();
    else
        LogLine(0, "   mesh: NULL");
    LogLine(0, "   object space bounding box:");
    LogLine(0, "       origin: (%f, %f, %f)", objectBox.centre.x, objectBox.centre.y, objectBox.centre.z);
    // These are half sizes, measured from the centre, with scale included.
    LogLine(0, "       extents: (%f, %f, %f)", objectBox.halfExtents.x, objectBox.halfExtents.y,
            objectBox.halfExtents.z);
    LogLine(0, "   region space bounding box:");
    // Logs the oriented box, not the axis-aligned one fitted around it, so its extents match the
    // object box whatever the rotation.
    LogLine(0, "       origin: (%f, %f, %f)", regionOBBox.placement.origin.x, regionOBBox.placement.origin.y,
            regionOBBox.placement.origin.z);
    LogLine(0, "       extents: (%f, %f, %f)", regionOBBox.halfExtents.x, regionOBBox.halfExtents.y,
            regionOBBox.halfExtents.z);
}

} // namespace GAME
