/*
 * Sets off a bundle of effects at one spot and then gets rid of itself. Load only gathers names
 * and values; InitialUpdate spends them at the pack's position, spawning through LoadResources
 * first and then handling sound, camera shake, disturbance and decal. UpdateSelf removes the pack
 * in play, while the spawned effects carry on without it. The player id has to be set before
 * InitialUpdate, which copies it into the shake event.
 */
#include "Game/Creatures/Effects/FxPak.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/Effects/FxMesh.h"

namespace GAME {

GAME_REGISTER_CLASS(FxPak, Entity)

namespace {

// Shakes and disturbances this small are nothing.
constexpr float kFxPakSmallest = 0.0001f;

} // namespace

FxPak::~FxPak()
{
    // The sound is kept by id, so it is looked up again here and skipped if the lookup finds
    // nothing.
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Object* sound = objects->GetObject(activateSoundId); sound != nullptr)
            objects->DestroyObjectEx(sound, __FILE__, __LINE__);
    if (decal != nullptr)
        DecalTypeMgr::Get()->UnloadDecalType(decal);
}

void FxPak::Load(const LoadTable& table)
{
    Entity::Load(table);
    table.GetArrayValue("particleEffectNames", particleEffectNames);
    table.GetArrayValue("meshEffectNames", meshEffectNames);
    if (auto* sound = DynamicCast<SoundPak>(table.CreateObjectFromProperty("activateSound")); sound != nullptr)
        activateSoundId = sound->GetObjectId();
    if (const std::string record = table.GetValue("decal", ""); !record.empty())
        decal = DecalTypeMgr::Get()->LoadDecalType(record);
    cameraShakeDuration = table.GetFloat("cameraShakeDuration", 0.0f);
    cameraShakeAmplitude = table.GetFloat("cameraShakeAmplitude", 0.0f);
    disturbanceRadius = table.GetFloat("disturbanceRadius", 0.0f);
}

void FxPak::InitialUpdate()
{
    Entity::InitialUpdate();
    LoadResources();
    const WorldCoords at = GetCoords();
    if (auto* sound = ObjectManager::Get()->GetObject<SoundPak>(activateSoundId); sound != nullptr)
        sound->Play3D(at.GetOrigin(), false, true);
    // Both values must exceed the threshold: a shake with a duration but no amplitude sends no
    // event.
    if (cameraShakeDuration > kFxPakSmallest && cameraShakeAmplitude > kFxPakSmallest) {
        GameEvent_CameraShake shake;
        // The record's seconds become milliseconds: 0.5 is sent as 500.
        shake.durationMs = cameraShakeDuration * 1000.0f;
        shake.amplitude = cameraShakeAmplitude;
        shake.position = at.GetOrigin();
        shake.sourceId = playerId;
        EventManager::Get()->Send(&shake, kCameraShakeEventId);
    }
    // The disturbance and the decal need a world; the sound and the shake above go ahead without
    // one.
    World* world = WorldOf(GetRegion());
    if (world != nullptr && disturbanceRadius > kFxPakSmallest)
        world->CreatePointDisturbance(at.GetOrigin(), disturbanceRadius, 5.0f, SplashType(0));
    if (world != nullptr && decal != nullptr)
        world->PlaceDecalOnGround(at, decal, 0);
}

void FxPak::LoadResources()
{
    const WorldCoords at = GetCoords();
    ObjectManager* objects = ObjectManager::Get();
    // The spawned effects live and end on their own.
    for (const std::string& name : meshEffectNames)
        if (auto* mesh = objects->CreateObjectFromFile<FxMesh>(name); mesh != nullptr) {
            // Start follows at once. FxMesh::InitialUpdate tests whether the mesh is already
            // running, so it is not started twice.
            mesh->AddToWorld(at);
            mesh->Start();
        }
    // InitialUpdate calls this too, so emptying the list keeps an earlier or later call from
    // spawning the same effects again.
    meshEffectNames.clear();
    for (const std::string& name : particleEffectNames)
        if (auto* effect = objects->CreateObjectFromFile<EffectEntity>(name); effect != nullptr) {
            effect->StartEmitting();
            effect->AddToWorld(at, true);
        }
    particleEffectNames.clear();
}

void FxPak::UpdateSelf(int elapsedMs)
{
    Entity::UpdateSelf(elapsedMs);
    // An update with no elapsed time does not count, so the pack waits for the first one in which
    // time has really passed.
    if (!IsInWorld() || elapsedMs <= 0 || (gEngine != nullptr && gEngine->IsEditorMode()))
        return;
    if (World* world = WorldOf(GetRegion()); world != nullptr)
        world->RemoveEntity(this);
    // Nothing may use the pack after this call, so it stays the last statement.
    ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
}

void FxPak::UpdateBoundingBox()
{
    // The box depends only on the pack's position; the spawned effects keep bounds of their own.
    SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, Vec3(1.0f, 1.0f, 1.0f)), false);
}

} // namespace GAME
