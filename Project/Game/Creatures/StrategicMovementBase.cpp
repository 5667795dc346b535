/*
 * Moves a strategic point between its states and shows each with an animation, sounds and a light.
 * InitialUpdate chooses the first state, UpdateSelf watches for discovery while dormant and asks
 * the player again while active, and RestoreState brings back a saved one. They all change state
 * through SetState, the one place that assigns it. Subclasses supply the answers through
 * DetermineStateFromPlayer and InstallOnPlayerProximity; with the base's own answers an undecided
 * point stays undecided. Path obstacles are built only when CreatePathObstacle is called, and go
 * when the point leaves its level.
 */
#include "Game/Creatures/StrategicMovementBase.h"


#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Sphere.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Game/Creatures/FixedItems/PathObstacles.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementBase, Tile)

namespace {

bool StrategicPointInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

// Defined here with the destructor, not in the header, because the obstacle list holds unique_ptr
// to a type the header only declares, and destroying it needs the full type.
StrategicMovementBase::StrategicMovementBase() = default;

StrategicMovementBase::~StrategicMovementBase()
{
    pathObstacles.clear();
}

void StrategicMovementBase::Load(const LoadTable& table)
{
    Tile::Load(table);
    bindDistance = table.GetFloat("bindDistance", 0.0f);
    eventSounds.Load(table);
    LoadFixedItemAnimation(table, "dormantAnimation", dormantAnimation);
    LoadFixedItemAnimation(table, "activeAnimation", activeAnimation);
    dormantSound.Load(table.GetValue("dormantSound", ""));
    dormantToActiveSound.Load(table.GetValue("dormantToActiveSound", ""));
    activeSound.Load(table.GetValue("activeSound", ""));
    light.Load(table);
}

bool StrategicMovementBase::PreLoad(int elapsedMs, bool force)
{
    // Only the tile's answer is returned; the point's own animations and sounds are requested
    // whatever it is.
    const bool loaded = Tile::PreLoad(elapsedMs, force);
    dormantAnimation.PreLoad(ResourcePriority::Normal);
    activeAnimation.PreLoad(ResourcePriority::Normal);
    for (const FixedItemSound* sound : {&dormantSound, &dormantToActiveSound, &activeSound})
        sound->PreLoad();
    eventSounds.sounds.PreLoad();
    return loaded;
}

Player* StrategicMovementBase::LocalPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

void StrategicMovementBase::InitialUpdate()
{
    Tile::InitialUpdate();
    eventSounds.Register();
    // The editor and missing map data override a state restored earlier. UpdateSelf has no branch
    // for either state, so such a point is not asked about again.
    if (StrategicPointInEditor())
        SetState(StrategicMovementState_Editor, true);
    else if (!QualifyMapData())
        SetState(StrategicMovementState_Unqualified, true);
    // A state already restored from a save is kept; only an undecided point asks the player.
    if (state == StrategicMovementState_None)
        SetState(DetermineStateFromPlayer(), true);
    // The instant changes above start no looping sound, so the one for the final state is started
    // here.
    if (state == StrategicMovementState_Active)
        activeSound.Play3D(GetCoords().GetOrigin(), true);
    else if (state == StrategicMovementState_Dormant)
        dormantSound.Play3D(GetCoords().GetOrigin(), true);
}

// Does nothing when the state stays the same, so callers may repeat their answer freely. An
// instant change is for a state that already held: the animation runs at 100 times the speed and
// no transition sound plays.
void StrategicMovementBase::SetState(StrategicMovementBaseState next, bool instant)
{
    if (next == state)
        return;
    state = next;
    // At that speed the animation's event sounds would come in one burst, so they are held back
    // until AnimationCallback sees "End".
    if (instant)
        soundsSuppressed = true;
    const WorldVec3 where = GetCoords().GetOrigin();
    const float speed = instant ? kFastSpeed : kNormalSpeed;
    if (next == StrategicMovementState_Dormant) {
        if (SoundPak* sound = activeSound.Get(); sound != nullptr)
            sound->Stop();
        // Takes away the light that the active state attached, before the dormant animation
        // starts.
        RemoveAndDestroyAttachments();
        dormantAnimation.Play(*this, Name(), speed, true, 0);
        if (!instant)
            dormantSound.Play3D(where, true);
    } else if (next == StrategicMovementState_Active) {
        dormantSound.FadeLastPlayed(kDormantSoundFadeMs);
        activeAnimation.Play(*this, Name(), speed, false, 0);
        if (!instant) {
            dormantToActiveSound.Play3D(where, false);
            activeSound.Play3D(where, true);
        }
        light.Start(*this);
    } else {
        // None, Editor and Unqualified share this still pose and start no sound.
        dormantAnimation.SetLastPose(*this);
    }
}

void StrategicMovementBase::RemoveAndDestroyAttachments()
{
    DestroyAttachedEntities(*this);
    // The light was among the entities just destroyed, so its id must not be kept.
    light.Forget();
}

// True only if the point has a unique id, the instance data has an entry for it, and the region
// named there exists in this world. Points that need no qualification pass at once.
bool StrategicMovementBase::QualifyMapData()
{
    if (!needsQualification)
        return true;
    if (!HasUniqueID() || !InstanceGroupManager::HasInstantiated())
        return false;
    const InstanceGroup::EntityData* data = InstanceGroupManager::Get()->GetEntityData(GetUniqueID());
    World* world = WorldOf(GetCoords().GetRegion());
    return data != nullptr && world != nullptr && world->GetRegionById(data->region) != nullptr;
}

void StrategicMovementBase::UpdateSelf(int elapsedMs)
{
    Tile::UpdateSelf(elapsedMs);
    const WorldVec3 where = GetCoords().GetOrigin();
    if (state == StrategicMovementState_Dormant) {
        // Restarts the sound when it has ended, and also starts it after an instant change, which
        // left it silent.
        if (dormantSound.Get() != nullptr && !dormantSound.IsPlaying())
            dormantSound.Play3D(where, true);
        World* world = WorldOf(GetCoords().GetRegion());
        // A bind distance of 0, the default, turns discovery by walking off.
        if (world != nullptr && bindDistance > 0.0f) {
            std::vector<Entity*> near;
            world->GetEntitiesInSphere(near, GetCoords().GetRegion(), Sphere(where.GetRegionPosition(), bindDistance),
                                       true, EntityListInitialized);
            for (Entity* entity : near) {
                auto* player = DynamicCast<Player>(entity);
                // InstallOnPlayerProximity comes last because it may record the discovery on the
                // player; it must not run for a player this machine does not control.
                if (player != nullptr && player->IsControllingCharacter() && InstallOnPlayerProximity(player)) {
                    SetState(StrategicMovementState_Active, false);
                    break;
                }
            }
        }
    } else if (state == StrategicMovementState_Active) {
        light.Update(elapsedMs);
        if (activeSound.Get() != nullptr && !activeSound.IsPlaying())
            activeSound.Play3D(where, true);
        // With 100 ms frames the count goes 150, 50, -50, so the third frame asks again and the
        // count returns to 250. This is how an active point notices that the player's knowledge
        // has changed.
        reevaluateCountdown -= elapsedMs;
        if (reevaluateCountdown < 1) {
            reevaluateCountdown = kReevaluateMs;
            SetState(DetermineStateFromPlayer(), false);
        }
    } else if (state == StrategicMovementState_None) {
        // Stays undecided until there is a local player to ask, then takes the answer at once,
        // without transition sounds.
        SetState(DetermineStateFromPlayer(), true);
    }
}

void StrategicMovementBase::AnimationCallback(int channel, const Name& event)
{
    Tile::AnimationCallback(channel, event);
    static const Name end = Name::Create("End");
    // Lifted before the test below, so a sound tied to "End" itself can already play.
    if (event == end)
        soundsSuppressed = false;
    if (!soundsSuppressed) {
        const WorldCoords coords = GetCoords();
        eventSounds.sounds.PlaySound(this, event, &coords);
    }
}

void StrategicMovementBase::OnRemoveFromLevel(Level* level)
{
    Tile::OnRemoveFromLevel(level);
    RemovePathObstacle();
}

void StrategicMovementBase::CreatePathObstacle()
{
    // Dropping the old obstacles first lets callers repeat this after each move without piling up
    // duplicates.
    RemovePathObstacle();
    AddEntityPathObstacles(*this, pathObstacles);
}

void StrategicMovementBase::RemovePathObstacle()
{
    pathObstacles.clear();
}

WorldVec3 StrategicMovementBase::GetMoveToPoint(uint32_t /*characterId*/)
{
    return GetCoords().GetOrigin();
}

void StrategicMovementLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(state);
}

bool StrategicMovementLevelState::Read(BinaryReader& reader)
{
    state = reader.ReadUInt32();
    return reader.IsValid();
}

void StrategicMovementBase::SaveState(BinaryWriter& writer) const
{
    Tile::SaveState(writer);
    StrategicMovementLevelState{static_cast<uint32_t>(state)}.Write(writer);
}

void StrategicMovementBase::RestoreState(BinaryReader& reader)
{
    Tile::RestoreState(reader);
    StrategicMovementLevelState saved;
    // Reads in the order SaveState wrote, the tile's part first. A short read or a number above 4
    // leaves the present state alone.
    if (saved.Read(reader) && saved.IsKnown())
        SetState(static_cast<StrategicMovementBaseState>(saved.state), true);
}

void StrategicMovementBase::AppendShrineMapNugget(std::vector<MinimapGameNugget>& nuggets, int32_t kind)
{
    MinimapGameNugget nugget;
    nugget.kind = kind;
    nugget.text = GetGameDescription(false, false);
    nugget.position = GetCoords().GetOrigin();
    nugget.direction = GetCoords().GetZAxis();
    nuggets.push_back(nugget);
}

} // namespace GAME
