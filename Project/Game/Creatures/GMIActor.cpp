/*
 * Drives a piece of ice from growing around a character to its removal. BeginEffects installs the
 * mesh effect and attaches the particles, Liberate starts the deflation and puts the piece into
 * the world, and OnGMIEffectFinished marks it complete. The next UpdateSelf with time elapsed then
 * removes and destroys it. The scale factor and the liberate velocity are read at BeginEffects and
 * Liberate, so they must be set before those calls.
 */
#include "Game/Creatures/GMIActor.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Terrain/Tile.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/Decoration.h"
#include "Game/Creatures/FixedItemDoor.h"

namespace GAME {

GAME_REGISTER_CLASS(GMIActor_Icy, Actor)

namespace {

World* GMIActorWorld(const Entity& entity, const WorldCoords* coords)
{
    // Given coordinates win over the entity's own region, because Liberate asks before the piece
    // has been added to a world.
    Region* region = coords != nullptr ? coords->GetRegion() : entity.GetRegion();
    if (region != nullptr && region->GetWorld() != nullptr)
        return region->GetWorld();
    return World::GetCurrent();
}

uint32_t GMIActorMakeSound(const LoadTable& table, const char* key)
{
    const SoundPak* sound = table.CreateObjectFromProperty<SoundPak>(key);
    return sound != nullptr ? sound->GetObjectId() : 0;
}

} // namespace

// ---- GMIActor ----

GMIActor::~GMIActor()
{
    ObjectManager* objects = ObjectManager::Get();
    // FindSound gives null when the manager is gone, so the pointer fetched above is used only
    // when it is valid.
    for (const uint32_t id : {fallSound, fallSoundWater})
        if (SoundPak* sound = FindSound(id))
            objects->DestroyObjectEx(sound, __FILE__, __LINE__);
}

SoundPak* GMIActor::FindSound(uint32_t id) const
{
    ObjectManager* objects = ObjectManager::Get();
    return id != 0 && objects != nullptr ? objects->GetObject<SoundPak>(id) : nullptr;
}

void GMIActor::Load(const LoadTable& table)
{
    Actor::Load(table);
    fallSound = GMIActorMakeSound(table, "fallSound");
    fallSoundWater = GMIActorMakeSound(table, "fallSoundWater");
}

bool GMIActor::PreLoad(int elapsedMs, bool force)
{
    const bool ready = Actor::PreLoad(elapsedMs, force);
    // The sounds are requested only once the actor itself is ready.
    if (ready)
        for (const uint32_t id : {fallSound, fallSoundWater})
            if (const SoundPak* sound = FindSound(id))
                sound->PreLoad(ResourcePriority::Normal);
    return ready;
}

bool GMIActor::CanCollide(const Entity* other) const
{
    return DynamicCast<Decoration>(other) != nullptr || DynamicCast<Tile>(other) != nullptr
           || DynamicCast<FixedItemDoor>(other) != nullptr;
}

void GMIActor::CollisionCallback(const CollisionData& data)
{
    if (!fallSoundArmed)
        return;
    // Disarmed before any sound is looked up: the first hit uses up the chance even if there is
    // nothing to play.
    fallSoundArmed = false;
    // Water without a sound of its own falls back to the ordinary fall sound.
    SoundPak* sound = data.surface == PhysicsSurface::Water ? FindSound(fallSoundWater) : nullptr;
    if (sound == nullptr)
        sound = FindSound(fallSound);
    if (sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void GMIActor::SetLiberateVelocityRandom()
{
    // Drawn into locals because C++ leaves the evaluation order of constructor arguments open,
    // which could change the result for the same random sequence. A c of 0 gives x = -0.5 * 5 =
    // -2.5 and 999 gives 0.499 * 5 = 2.495; a b of 999 gives 4.995 upward.
    const int a = Rand15();
    const int b = Rand15();
    const int c = Rand15();
    liberateVelocity = Vec3((static_cast<float>(c % 1000) * 0.001f - 0.5f) * 5.0f,
                            (static_cast<float>(b % 1000) * 0.001f) * 5.0f,
                            (static_cast<float>(a % 1000) * 0.001f - 0.5f) * 5.0f);
}

// ---- GMIActor_Icy ----

void GMIActor_Icy::Load(const LoadTable& table)
{
    GMIActor::Load(table);
    icyTextureName = table.GetValue("icyTextureName", "");
    expansionTarget = table.GetFloat("expansionTarget", 0.0f);
    inflationRate = table.GetFloat("inflationRate", 0.0f);
    deflationQuick = table.GetFloat("deflationQuick", 0.0f);
    deflationSlow = table.GetFloat("deflationSlow", 0.0f);
    particleFxName = table.GetValue("particleFxName", "");
}

void GMIActor_Icy::BeginEffects()
{
    GraphicsMeshInstance* instance = GetMeshInstance();
    // The mesh effect and the particles each have their own guard, so calling again adds only what
    // is still absent.
    if (icyEffect == nullptr && instance != nullptr && GMIEffectIcey::IsCompatible(instance)) {
        icyEffect = new GMIEffectIcey(instance, this, static_cast<int>(GetObjectId()), expansionTarget, inflationRate,
                                      deflationQuick, icyTextureName);
        icyEffect->SetUniformScaleFactor(scaleFactor);
        instance->InstallGMIEffect(icyEffect);
    }
    ObjectManager* objects = ObjectManager::Get();
    if (particleEffect != 0 || particleFxName.empty() || objects == nullptr)
        return;
    Object* made = objects->CreateObjectFromFile(particleFxName);
    if (auto* effect = DynamicCast<EffectEntity>(made)) {
        effect->StartEmitting();
        Attach(effect, Coords(), "", false, false);
        particleEffect = effect->GetObjectId();
    } else if (made != nullptr) {
        // The record may name an object of another kind; it cannot be attached as an effect, so it
        // is destroyed.
        objects->DestroyObjectEx(made, __FILE__, __LINE__);
    }
}

void GMIActor_Icy::Finish(bool quick)
{
    if (icyEffect == nullptr)
        return;
    // The rate is chosen before finishing begins. Dropping the pointer afterwards makes a second
    // Finish do nothing; the mesh instance still owns the effect.
    icyEffect->SetDeflateRate(quick ? deflationQuick : deflationSlow);
    icyEffect->BeginFinishing();
    icyEffect = nullptr;
}

void GMIActor_Icy::Liberate(const WorldCoords& coords, bool physics)
{
    // Without an effect nothing will report its end: the piece is done once
    // it is in the world, or it would stay there for good.
    const bool melting = icyEffect != nullptr;
    Finish(!physics);
    // A piece that stays in place must not sound on contact, and the flag starts out armed.
    ArmFallSound(physics);
    World* world = GMIActorWorld(*this, &coords);
    if (world == nullptr || !world->AddEntity(this, coords, true))
        return;
    if (physics) {
        // The body is asked for only after the piece is in the world and has become a rigid body,
        // and it may still be absent.
        SetPhysicsType(PhysicsTypeRigidBody);
        if (PhysicsObject* body = GetPhysicsObject())
            body->SetLinearVelocity(liberateVelocity);
    }
    if (!melting && !IsComplete())
        OnGMIEffectFinished(static_cast<int>(GetObjectId()));
}

void GMIActor_Icy::ReleaseParticleEffect()
{
    ObjectManager* objects = ObjectManager::Get();
    auto* effect = particleEffect != 0 && objects != nullptr ? objects->GetObject<EffectEntity>(particleEffect) : nullptr;
    // Cleared before the lookup result is tested, so the id is given up even when the effect no
    // longer exists.
    particleEffect = 0;
    if (effect == nullptr)
        return;
    // The effect goes into the world at the piece's own place and so outlives the piece.
    const WorldCoords at = GetCoords();
    Detach(effect);
    effect->StopEmitting();
    effect->AddToWorld(at, true);
}

void GMIActor_Icy::OnGMIEffectFinished(int /*effectId*/)
{
    // The mesh instance retires and deletes the effect itself.
    icyEffect = nullptr;
    // Only marks the piece: this call can come from the effect itself, so the destruction waits
    // for UpdateSelf.
    SetComplete();
    ReleaseParticleEffect();
}

void GMIActor_Icy::UpdateSelf(int elapsedMs)
{
    GMIActor::UpdateSelf(elapsedMs);
    if (elapsedMs == 0 || !IsInWorld())
        return;
    if (IsComplete()) {
        if (World* world = GMIActorWorld(*this, nullptr))
            world->RemoveEntity(this);
        ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
        // The object has just been destroyed, so no member may be touched from here on.
        return;
    }
    // With simulation off the particles are let go early; the later release on finishing then
    // finds id 0 and does nothing.
    if (!IsSimulationEnabled() && particleEffect != 0)
        ReleaseParticleEffect();
}

} // namespace GAME
