/*
 * Runs an entrance whose portal opens and closes during play, and a plainer exit that can be
 * hidden. The state field steers it: a request moves Closed to Opening, the "End" animation event
 * moves Opening to Open, and closing is possible from either. RestoreState and
 * ApplyReplicationData write only the state and the portal ids; InitialUpdate must run after them
 * to turn that state into visibility, animation, light and an open or shut portal. UpdateSelf then
 * keeps the idle animation and the light going while the entrance is open.
 */
#include "Game/Creatures/FixedItems/GridEntranceDynamic.h"


#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"
#include "Game/Rules/TriggerEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(GridEntranceDynamic, GridEntrance)
GAME_REGISTER_CLASS(GridExitOneWay, GridEntrance)

namespace {

bool GridEntranceInEditor()
{
    // Without an engine the answer is no, so the entrance then behaves as in play.
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// Sends the id as four 32-bit words, part 0 first; the reader below has to take them in the same
// order.
void WriteGridEntranceIdWords(NetPacketOutBuffer& buffer, const UniqueId& id)
{
    for (int part = 0; part < 4; ++part) {
        const uint32_t word = id.GetPart(part);
        buffer.Add(&word);
    }
}

UniqueId ReadGridEntranceIdWords(NetPacketInBuffer& buffer)
{
    UniqueId id;
    for (int part = 0; part < 4; ++part) {
        uint32_t word = 0;
        buffer.Remove(&word);
        id.SetPart(part, word);
    }
    return id;
}

} // namespace

// ---- Saved and replicated forms ----

void GridEntranceLevelState::Write(BinaryWriter& writer) const
{
    // The flag takes a whole 32-bit word, and Read treats every nonzero value as closed.
    writer.WriteUInt32(closed ? 1u : 0u);
    writer.WriteUniqueId(own);
    writer.WriteUniqueId(connected);
    region.Write(writer);
}

bool GridEntranceLevelState::Read(BinaryReader& reader)
{
    // The fields are overwritten as the bytes come in, even when the record turns out too short,
    // so the caller must drop the whole struct on false.
    closed = reader.ReadUInt32() != 0;
    own = reader.ReadUniqueId();
    connected = reader.ReadUniqueId();
    region.Read(reader);
    return reader.IsValid();
}

void GridEntranceReplica::Write(NetPacketOutBuffer& buffer) const
{
    WriteGridEntranceIdWords(buffer, own);
    WriteGridEntranceIdWords(buffer, connected);
    buffer.Add(&regionIndex);
    buffer.Add(&state);
}

bool GridEntranceReplica::Read(NetPacketInBuffer& buffer)
{
    // Reads in exactly the order Write uses; the data carries no tags that could reveal a
    // mismatch.
    own = ReadGridEntranceIdWords(buffer);
    connected = ReadGridEntranceIdWords(buffer);
    buffer.Remove(&regionIndex);
    buffer.Remove(&state);
    return buffer.IsValid();
}

// ---- The dynamic entrance ----

GridEntranceDynamic::GridEntranceDynamic() = default;

// The entity destroys what is still attached (the light).
GridEntranceDynamic::~GridEntranceDynamic() = default;

void GridEntranceDynamic::Load(const LoadTable& table)
{
    GridEntrance::Load(table);
    const std::string mode = table.GetValue("visibilityMode", "");
    // A missing or unknown mode falls through to AlwaysVisible.
    visibilityMode = mode == "NeverVisible" ? NeverVisible : mode == "VisibleWhenOpen" ? VisibleWhenOpen : AlwaysVisible;
    eventSounds.Load(table);
    LoadFixedItemAnimation(table, "openingAnimation", openingAnimation);
    LoadFixedItemAnimation(table, "openIdleAnimation", openIdleAnimation);
    openingSound.Load(table.GetValue("openingSound", ""));
    openIdleSound.Load(table.GetValue("openIdleSound", ""));
    light.Load(table);
}

bool GridEntranceDynamic::PreLoad(int elapsedMs, bool force)
{
    // Only the base's answer is returned: the animations and sounds requested below never hold
    // back readiness.
    const bool loaded = GridEntrance::PreLoad(elapsedMs, force);
    openingAnimation.PreLoad(ResourcePriority::Normal);
    openIdleAnimation.PreLoad(ResourcePriority::Normal);
    openingSound.PreLoad();
    openIdleSound.PreLoad();
    eventSounds.sounds.PreLoad();
    return loaded;
}

// Called on entering a level, on the first update and after a restore, because the ids may become
// known at any of these points. The existence check keeps a later call from making a second
// portal.
void GridEntranceDynamic::MakePortalIfMissing()
{
    if (IsPortalInfoValid() && !DoesPortalExist())
        CreatePortal();
}

void GridEntranceDynamic::OnAddToLevel(Level* level)
{
    if (GridEntranceInEditor()) {
        GridEntrance::OnAddToLevel(level);
        return;
    }
    // Skips the plain entrance's portal: only one with both ids and the
    // region gets a portal.
    Tile::OnAddToLevel(level);
    MakePortalIfMissing();
}

void GridEntranceDynamic::OnRemoveFromLevel(Level* level)
{
    GridEntrance::OnRemoveFromLevel(level);
}

void GridEntranceDynamic::OnMoveInLevel(Level* level)
{
    GridEntrance::OnMoveInLevel(level);
}

void GridEntranceDynamic::InitialUpdate()
{
    GridEntrance::InitialUpdate();
    eventSounds.Register();
    if (GridEntranceInEditor()) {
        // In this state UpdateSelf leaves the light and the idle animation alone, and
        // StartOpeningPortal refuses to act.
        state = GridEntranceState_Editor;
        return;
    }
    MakePortalIfMissing();
    SetPortalCastsShadows(false);
    SetPortalIsOpen(false);
    // Hidden once for good: opening and closing touch visibility only in the VisibleWhenOpen mode.
    if (visibilityMode == NeverVisible)
        SetVisibility(false);

    // The state is read only after this event has been sent, so a change a listener makes during
    // the call is the one shown below.
    GameEvent_DynGridEntranceSpawn spawned;
    spawned.objectId = GetObjectId();
    spawned.objectName = GetObjectName();
    EventManager::Get()->Send(&spawned, kDynGridEntranceSpawnEventId);

    // The loaded, restored or replicated state, shown at once.
    const GridEntranceDynamicState wanted = state;
    // OpenPortal and ClosePortal return early when the state already matches. With Closed left in
    // place, ClosePortal(true) would skip the pose and the hiding, so the state is reset to None
    // first. A wanted Opening takes the else branch and ends as Open.
    state = GridEntranceState_None;
    if (wanted == GridEntranceState_Closed)
        ClosePortal(true);
    else
        OpenPortal(true);
}

// The two directions differ: opening is accepted only from Closed, while closing also interrupts
// an opening still under way.
void GridEntranceDynamic::SetOpenClosedState(bool open)
{
    if (open)
        StartOpeningPortal(false);
    else
        ClosePortal(false);
}

void GridEntranceDynamic::StartOpeningPortal(bool instant)
{
    if (state != GridEntranceState_Closed)
        return;
    state = GridEntranceState_Opening;
    // Shown before the animation starts, or the opening would play unseen in this mode.
    if (visibilityMode == VisibleWhenOpen)
        SetVisibility(true);
    if (instant) {
        soundsSuppressed = true;
        OpenPortal(true);
        return;
    }
    // If the animation cannot start, no "End" will ever arrive, so the failed Play below opens the
    // portal directly. Otherwise the entrance would stay in Opening, from which another open
    // request is ignored.
    openingSound.Play3D(GetCoords().GetOrigin(), false);
    // The portal opens at the animation's "End".
    if (!openingAnimation.Play(*this, Name(), kNormalSpeed, false, 0))
        OpenPortal(false);
}

void GridEntranceDynamic::OpenPortal(bool instant)
{
    // Keeps a repeated call from restarting the idle animation, its sound and the light.
    if (state == GridEntranceState_Open)
        return;
    state = GridEntranceState_Open;
    SetPortalIsOpen(true);
    if (visibilityMode == VisibleWhenOpen)
        SetVisibility(true);
    // An instant opening runs the idle animation at 100 times the normal speed with event sounds
    // muted, and does not start the looping idle sound. The mute lasts until an "End" event
    // reaches AnimationCallback.
    if (instant) {
        soundsSuppressed = true;
        openIdleAnimation.Play(*this, Name(), kFastSpeed, true, 0);
    } else {
        openIdleAnimation.Play(*this, Name(), kNormalSpeed, true, 0);
        openIdleSound.Play3D(GetCoords().GetOrigin(), true);
    }
    light.Start(*this);
}

void GridEntranceDynamic::ClosePortal(bool /*instant*/)
{
    // Closing looks the same either way: the closed pose, nothing fading.
    if (state == GridEntranceState_Closed)
        return;
    state = GridEntranceState_Closed;
    if (visibilityMode == VisibleWhenOpen)
        SetVisibility(false);
    SetPortalIsOpen(false);
    if (SoundPak* sound = openIdleSound.Get(); sound != nullptr)
        sound->Stop();
    // Takes the light away with everything else attached; the next OpenPortal starts it afresh.
    RemoveAndDestroyAttachments();
    // Stopped before the pose is set, so that a running opening or idle animation cannot carry on
    // over it.
    StopAnimation(0);
    openingAnimation.SetPose(*this, 0);
}

void GridEntranceDynamic::RemoveAndDestroyAttachments()
{
    DestroyAttachedEntities(*this);
    // Comes after the destruction, so the light helper does not hold on to an entity that is gone.
    light.Forget();
}

void GridEntranceDynamic::AnimationCallback(int channel, const Name& event)
{
    GridEntrance::AnimationCallback(channel, event);
    // Sounds are handled before the mute is lifted, so the "End" that finishes a muted run is
    // itself still silent.
    if (!soundsSuppressed) {
        const WorldCoords coords = GetCoords();
        eventSounds.sounds.PlaySound(this, event, &coords);
    }
    static const Name end = Name::Create("End");
    if (event != end)
        return;
    soundsSuppressed = false;
    // The idle animation can send "End" too, and one may arrive after a close; only in Opening
    // does it open the portal.
    if (state == GridEntranceState_Opening)
        OpenPortal(false);
}

void GridEntranceDynamic::UpdateSelf(int elapsedMs)
{
    GridEntrance::UpdateSelf(elapsedMs);
    lastFrameMs = elapsedMs;
    if (state != GridEntranceState_Open)
        return;
    light.Update(elapsedMs);
    // Starts the idle animation again at normal speed whenever the mesh has stopped animating,
    // which also covers the time after a fast instant run.
    const GraphicsMeshInstance* instance = GetMeshInstance();
    if (instance != nullptr && !instance->GetIsPlayingAnimation())
        openIdleAnimation.Play(*this, Name(), kNormalSpeed, true, 0);
}

void GridEntranceDynamic::SaveState(BinaryWriter& writer) const
{
    GridEntrance::SaveState(writer);
    GridEntranceLevelState saved;
    // Only Closed counts as closed. An entrance saved while Opening is written as not closed and
    // comes back fully open.
    saved.closed = state == GridEntranceState_Closed;
    saved.own = GetPortalId();
    saved.connected = GetConnectedPortalId();
    saved.region = GetConnectedRegionId();
    saved.Write(writer);
}

void GridEntranceDynamic::RestoreState(BinaryReader& reader)
{
    GridEntrance::RestoreState(reader);
    GridEntranceLevelState saved;
    // A cut record leaves the entrance as its level made it.
    if (!saved.Read(reader))
        return;
    // Sets the field directly rather than calling OpenPortal or ClosePortal; InitialUpdate does
    // the showing.
    state = saved.closed ? GridEntranceState_Closed : GridEntranceState_Open;
    // The ids have to be in place first, since a portal is made only when its information is
    // valid.
    SetPortalIds(saved.own, saved.connected, saved.region);
    MakePortalIfMissing();
}

void GridEntranceDynamic::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    GridEntrance::WriteReplicationData(buffer);
    GridEntranceReplica replica;
    replica.own = GetPortalId();
    replica.connected = GetConnectedPortalId();
    World* world = WorldOf(GetCoords().GetRegion());
    // The region travels as its index in the sender's world, which the receiver turns back into an
    // id.
    replica.regionIndex = world != nullptr ? world->GetRegionIndex(GetConnectedRegionId()) : -1;
    replica.state = state;
    replica.Write(buffer);
}

void GridEntranceDynamic::ReadReplicationData(NetPacketInBuffer& buffer)
{
    GridEntrance::ReadReplicationData(buffer);
    // The data is only parked here. After a short packet the flag stays false and
    // ApplyReplicationData leaves ids and state untouched.
    hasReceived = received.Read(buffer);
}

void GridEntranceDynamic::ApplyReplicationData()
{
    GridEntrance::ApplyReplicationData();
    if (!hasReceived)
        return;
    // Cleared so that one packet is applied once.
    hasReceived = false;
    RegionId region = GetConnectedRegionId();
    // Not placed yet: the world the host runs.
    const Region* placed = GetCoords().GetRegion();
    World* world = placed != nullptr || World::GetCurrent() == nullptr ? WorldOf(placed) : World::GetCurrent();
    // An index outside the world keeps the region id the entrance already had: with 5 regions, 0
    // to 4 are looked up, while -1 and 5 are not.
    if (world != nullptr && received.regionIndex >= 0 && received.regionIndex < world->GetNumRegions())
        if (const Region* connected = world->GetRegion(received.regionIndex); connected != nullptr)
            region = connected->GetId();
    SetPortalIds(received.own, received.connected, region);
    // Any other word is a state no entrance has: it shows open, as a level's entrance does.
    state = received.state == GridEntranceState_Closed ? GridEntranceState_Closed : GridEntranceState_Open;
}

// ---- The one-way exit ----

GridExitOneWay::GridExitOneWay()
{
    // Set at construction, so it already holds when Load runs.
    SetOneWay(true);
}

void GridExitOneWay::Load(const LoadTable& table)
{
    GridEntrance::Load(table);
    invisibleInWorld = table.GetBool("invisibleInWorld", false);
}

void GridExitOneWay::InitialUpdate()
{
    GridEntrance::InitialUpdate();
    // Follows the base's first update, so the hiding has the last word over any visibility set
    // there.
    if (invisibleInWorld && !GridEntranceInEditor())
        SetVisibility(false);
}

} // namespace GAME
