/*
 * Plays a mesh effect from start to removal. LoadResources builds the mesh instance and animation
 * on demand, Start sets off the animation and the fade, and UpdateSelf advances both. Two
 * conditions decide the end: animationEnded and a fadeState of FadeNone. When both hold for an
 * effect in the world, it is marked complete, taken out of the world and destroyed, so a caller
 * must not count on its pointer after that.
 */
#include "Game/Creatures/Effects/FxMesh.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

GAME_REGISTER_CLASS(FxMesh, Fx)

namespace {

GraphicsEngine* FxMeshGraphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

FxMesh::FxMesh() = default;

FxMesh::~FxMesh()
{
    // The instance may still be playing the animation, so it goes before the animation is
    // unloaded.
    meshInstance.reset();
    if (animation != nullptr)
        if (GraphicsEngine* graphics = FxMeshGraphics(); graphics != nullptr)
            graphics->UnloadAnimation(animation);
}

void FxMesh::Load(const LoadTable& table)
{
    Fx::Load(table);
    meshName = table.GetValue("meshName", "");
    animationName = table.GetValue("animationName", "");
    attachPoint = table.GetValue("attachPoint", "");
    loop = table.GetBool("loop", false);
    speed = table.GetFloat("speed", 0.0f);
    // The record gives seconds and the timers count whole milliseconds: 0.5 becomes 500.
    fadeInTime = static_cast<int32_t>(table.GetFloat("fadeInTime", 0.0f) * 1000.0f);
    fadeOutTime = static_cast<int32_t>(table.GetFloat("fadeOutTime", 0.0f) * 1000.0f);
    sustainTime = static_cast<int32_t>(table.GetFloat("sustainTime", 0.0f) * 1000.0f);
    // Each sound is filed under its key, so an animation event named "sound1" asks for the first
    // one.
    for (const char* key : {"sound1", "sound2", "sound3", "sound4"})
        if (const std::string record = table.GetValue(key, ""); !record.empty())
            sounds.AddSound(Name::Create(key), record.c_str(), 100.0f);
    SetStationaryAttachment(table.GetBool("stationaryAttachment", false));
}

// PreLoad and Start both call this. Each part is built only while its pointer is null, so repeated
// calls keep what is there.
void FxMesh::LoadResources()
{
    if (animation == nullptr && !animationName.empty())
        if (GraphicsEngine* graphics = FxMeshGraphics(); graphics != nullptr)
            animation = graphics->LoadAnimation(animationName);
    if (meshInstance == nullptr && !meshName.empty()) {
        meshInstance = std::make_unique<GraphicsMeshInstance>();
        meshInstance->SetMesh(meshName.c_str());
        meshInstance->SetObjectToRegionCoords(Coords::Identity());
        // Each channel is given this entity and its own index before Start plays anything on it.
        for (int channel = 0; channel < meshInstance->GetNumAnimChannels(); ++channel)
            meshInstance->GetAnimChannel(channel).SetEntity(channel, this);
    }
}

bool FxMesh::PreLoad(int elapsedMs, bool force)
{
    if (!Fx::PreLoad(elapsedMs, force))
        return false;
    LoadResources();
    if (meshInstance != nullptr)
        meshInstance->PreLoad(elapsedMs, true);
    sounds.PreLoad();
    return true;
}

void FxMesh::InitialUpdate()
{
    Fx::InitialUpdate();
    // Placed in a level, it starts by itself.
    if (!running && !IsComplete())
        Start();
}

// Restarts the fade timer from the beginning. A record with any of the three times enters at
// FadeIn, even if fadeInTime is 0: the first update then sets full brightness and goes on to the
// sustain. With no times the state is left alone.
void FxMesh::Start()
{
    LoadResources();
    running = true;
    fadeTimer = fadeInTime;
    if (fadeInTime > 0 || fadeOutTime > 0 || sustainTime > 0)
        fadeState = FadeIn;
    if (meshInstance != nullptr && animation != nullptr) {
        meshInstance->GetAnimChannel(0).PlayAnimation(animation, loop, speed, 0);
        // Cleared only when an animation really starts. Without one it keeps its initial true, and
        // the fade alone decides how long the effect lasts.
        animationEnded = false;
    }
}

// Ends the animation but leaves fadeState alone, so an effect in the world with a fade under way
// is removed only once that fade has run out.
void FxMesh::Stop()
{
    running = false;
    EndAnimation();
    SetComplete(true);
}

void FxMesh::EndAnimation()
{
    if (meshInstance != nullptr && animation != nullptr)
        meshInstance->GetAnimChannel(0).StopAnimation();
    animationEnded = true;
}

void FxMesh::AnimationCallback(int channel, const Name& event)
{
    Fx::AnimationCallback(channel, event);
    if (event == Name::Create("End")) {
        // A looping animation ignores its "End" events, so it goes on until Stop or EndAnimation
        // is called.
        if (!loop)
            EndAnimation();
    } else if (IsInWorld()) {
        sounds.PlaySound(this, event, nullptr);
    }
}

void FxMesh::SetBrightness(float brightness)
{
    // A frame can carry the timer below zero: with fadeInTime 1000 and a timer of -50 the caller
    // passes 1.05, which becomes 1. The mesh instance must exist, as UpdateSelf has checked.
    brightness = std::clamp(brightness, 0.0f, 1.0f);
    meshInstance->SetDiffuseColor(Color(brightness, brightness, brightness, 1.0f));
}

void FxMesh::UpdateSelf(int elapsedMs)
{
    Fx::UpdateSelf(elapsedMs);
    if (meshInstance != nullptr) {
        fadeTimer -= elapsedMs;
        switch (fadeState) {
        case FadeIn:
            // The timer counts down, so the share already elapsed is the brightness: 750 left of
            // 1000 gives 0.25.
            SetBrightness(fadeInTime > 0 ? 1.0f - static_cast<float>(fadeTimer) / static_cast<float>(fadeInTime)
                                         : 1.0f);
            if (fadeTimer <= 0) {
                // Each stage starts with its full time; what the last frame overran is not carried
                // over.
                fadeTimer = sustainTime;
                fadeState = FadeSustain;
            }
            break;
        case FadeSustain:
            if (fadeTimer <= 0) {
                fadeTimer = fadeOutTime;
                // FadeOut is entered only with a positive time, which keeps its division below
                // from dividing by zero.
                fadeState = fadeOutTime > 0 ? FadeOut : FadeNone;
            }
            break;
        case FadeOut:
            SetBrightness(static_cast<float>(fadeTimer) / static_cast<float>(fadeOutTime));
            if (fadeTimer <= 0) {
                fadeTimer = 0;
                fadeState = FadeNone;
            }
            break;
        default:
            break;
        }
        Vec3 rootMotion;
        // The root motion is received but not applied, so the animation does not move the effect's
        // placement.
        meshInstance->Update(elapsedMs, rootMotion, false);
        meshInstance->UpdatePose(nullptr, false);
    }
    if (IsInWorld() && animationEnded && fadeState == FadeNone) {
        SetComplete(true);
        running = false;
        if (World* world = WorldOf(GetRegion()); world != nullptr)
            world->RemoveEntity(this);
        // Last step, because the object may no longer exist once this returns.
        ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
    }
}

void FxMesh::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    if (!running || meshInstance == nullptr)
        return;
    Fx::AddToScene(renderer, frustum);
    // Read again for each scene, so the mesh keeps up with a moving parent.
    meshInstance->SetObjectToRegionCoords(GetMyRegionCoords());
    meshInstance->PrepareForRendering();
    renderer.AddRenderable(meshInstance.get(), GetRegion());
}

void FxMesh::UpdateBoundingBox()
{
    const Coords placement = GetMyRegionCoords();
    if (meshInstance == nullptr) {
        SetRegionBoundingBox(ABBox(placement.origin, Vec3(1.0f, 1.0f, 1.0f)), false);
        return;
    }
    const ABBox& box = meshInstance->GetObjectSpaceBoundingBox();
    const Vec3 low = box.GetMin();
    const Vec3 high = box.GetMax();
    Vec3 corners[8];
    // A rotated box needs all eight corners transformed. Bits 0, 1 and 2 of i pick the high side
    // in x, y and z: i = 5 gives high x, low y, high z.
    for (int i = 0; i < 8; ++i)
        corners[i] = placement.TransformPoint(
            Vec3((i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z));
    ABBox regionBox;
    // Starts from a real corner, so the default centre does not enter into the result.
    regionBox.centre = corners[0];
    regionBox.AddPoints(corners, 8);
    SetRegionBoundingBox(regionBox, false);
}

// A region without a world leaves the effect unplaced, and UpdateSelf then does not remove it.
void FxMesh::AddToWorld(const WorldCoords& coords)
{
    if (World* world = WorldOf(coords.GetRegion()); world != nullptr)
        world->AddEntity(this, coords, true);
}

} // namespace GAME
