/*
 * Drives two kinds of portal that share one way of showing their lock: SetLock stores the value,
 * then SetOperation plays the matching pose. FixedItemTeleport either offers a trip to another
 * member of its instance group or opens the teleport window, and a personal one expires in
 * UpdateSelf when the engine has no record of it. Its unique id travels in the replication data,
 * read first and applied later. FixedItemRirodaPortal puts a question to the dialog manager in
 * RequestToUse and picks up the answer in a later UpdateSelf.
 */
#include "Game/Creatures/FixedItemTeleport.h"

#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Characters/TeleportConfirmActivity.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemTeleport, FixedItem)
GAME_REGISTER_CLASS(FixedItemRirodaPortal, FixedItem)

namespace {

// Locked shows the closed pose, unlocked the open one; the pose's animation always plays, its
// sound and effect only when not instant.
void ShowPortalLook(Actor& portal, bool locked, bool instant, OpenClosedLooks& looks)
{
    looks.Animation(locked).Play(portal, Name(), 1.0f, false, 0);
    if (!instant)
        looks.PlayChangeCues(portal, locked);
}

// True only for the main player of this machine, so windows and questions open just for the one
// who used the portal. It is false without an engine or a main player, and for user id 0.
bool PortalUserIsLocalPlayer(uint32_t user)
{
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return player != nullptr && user != 0 && player->GetObjectId() == user;
}

bool PortalInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

// ---- Teleport ----

void FixedItemTeleport::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    staticPortal = table.GetBool("staticPortal", false);
    questionTag = table.GetValue("textTag", kDefaultQuestion);
    // The default above serves a missing key; this covers a key that is present but empty.
    if (questionTag.empty())
        questionTag = kDefaultQuestion;
    looks.Load(table);
    noObstaclesWhenLocked = table.GetBool("noObstaclesWhenLocked", false);
}

bool FixedItemTeleport::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    looks.PreLoad();
    return loaded;
}

void FixedItemTeleport::InitialUpdate()
{
    FixedItem::InitialUpdate();
    // From here on SetLock shows each change with its sound and effect. Earlier calls only store
    // the lock, and the pose is set once below.
    updated = true;
    if (PortalInEditor()) {
        // The base SetLock is called directly, so no pose or cue is played. Marking the portal
        // static keeps UpdateSelf from expiring it for want of an engine record, and clearing
        // noObstaclesWhenLocked keeps its obstacle although it is locked.
        FixedItem::SetLock(true);
        staticPortal = true;
        noObstaclesWhenLocked = false;
        return;
    }
    SetOperation(true);
}

void FixedItemTeleport::SetOperation(bool instant)
{
    ShowPortalLook(*this, IsLocked(), instant, looks);
}

void FixedItemTeleport::SetLock(bool value)
{
    // The lock is stored first because SetOperation reads it back through IsLocked.
    FixedItem::SetLock(value);
    // Before the first update the look waits for it.
    if (updated)
        SetOperation(false);
}

void FixedItemTeleport::RequestToUse(uint32_t characterId)
{
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    // The use event goes out for any unlocked use, before it is known whether the user is local or
    // may travel.
    GameEvent_FixedItemUse used;
    used.userId = characterId;
    used.objectId = GetObjectId();
    used.objectName = GetObjectName();
    EventManager::Get()->Send(&used, kFixedItemUseEventId);
    if (gGameEngine == nullptr)
        return;
    if (staticPortal) {
        if (PortalUserIsLocalPlayer(characterId))
            UseStaticPortal();
        return;
    }
    const GameEngine::TeleportInfo* info = gGameEngine->GetTeleportInfo(GetObjectId());
    const PartyManager* party = gGameEngine->GetPartyManager();
    // The owner passes without a party manager; anyone else needs one that puts both in the same
    // party. A portal the engine has no record of fails for everybody, which leads to the error
    // dialog below.
    const bool together = info != nullptr && (info->owner == characterId ||
                                              (party != nullptr && party->AreInPartyTogether(info->owner, characterId)));
    if (!PortalUserIsLocalPlayer(characterId))
        return;
    if (together) {
        GameEvent_OpenTeleportWindow open;
        open.objectId = GetObjectId();
        EventManager::Get()->Send(&open, kOpenTeleportWindowEventId);
    } else
        gGameEngine->GetDialogManager().AddDialog(0, false, 12, std::string("tagPortalError"), false, 0, false);
}

void FixedItemTeleport::UseStaticPortal()
{
    // A boat outside every group, or alone in its group, goes nowhere.
    if (!HasUniqueID() || !InstanceGroupManager::HasInstantiated())
        return;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    const UniqueId own = GetUniqueID();
    std::vector<int> containing;
    groups->GetGroupsThatContain(own, containing);
    if (containing.empty())
        return;
    // If the portal belongs to several groups, the first one listed decides the destination.
    const InstanceGroup* group = groups->GetGroup(containing.front());
    World* world = WorldOf(GetCoords().GetRegion());
    if (group == nullptr || world == nullptr)
        return;
    // The first member that is not this portal is the destination: with ids own, B, C the trip
    // goes to B, and C is never looked at because both paths below return.
    for (int index = 0; index < group->GetNumID(); ++index) {
        if (group->GetID(index) == own)
            continue;
        const InstanceGroup::EntityData* data = group->GetEntityData(index);
        // The other member need not exist as an object: its stored region and position are enough.
        // An unknown region ends the attempt instead of trying the next member.
        Region* region = data != nullptr ? world->GetRegionById(data->region) : nullptr;
        if (region == nullptr)
            return;
        // Nothing moves here; the activity carries the question and the destination, and this
        // portal keeps no pointer to it.
        auto* confirm = new TeleportConfirmActivity();
        confirm->SetDestination(questionTag, WorldVec3(region, data->position));
        ActivityManager::Get().InstallActivity(confirm);
        return;
    }
}

void FixedItemTeleport::UpdateSelf(int elapsedMs)
{
    FixedItem::UpdateSelf(elapsedMs);
    // Static portals leave before the expiry count. The obstacle is removed on every update while
    // locked because AnimationCallback can put it back.
    if (staticPortal) {
        if (noObstaclesWhenLocked && IsLocked())
            RemovePathObstacle();
        return;
    }
    // The test is strict and runs before the count grows: at 100 ms per update, 21 updates bring
    // it to 2100 and the next one removes the portal.
    if (invalidTime > kInvalidLifetimeMs) {
        if (World* world = WorldOf(GetCoords().GetRegion()); world != nullptr)
            world->RemoveEntity(this);
        ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
        return;
    }
    const GameEngine::TeleportInfo* info =
        gGameEngine != nullptr ? gGameEngine->GetTeleportInfo(GetObjectId()) : nullptr;
    if (info != nullptr) {
        // Valid again: the count starts over, the lock stays.
        if (const auto* owner = ObjectManager::Get()->GetObject<Player>(info->owner); owner != nullptr)
            ownerName = owner->GetPlayerName();
        invalidTime = 0;
        return;
    }
    // At least 1 is added so that the count leaves 0 even when no time has passed, since 0 marks
    // the first update without a record. At most 100 is added, so one long frame cannot use up the
    // whole lifetime.
    const uint32_t step = static_cast<uint32_t>(std::clamp(elapsedMs, 1, 100));
    // Locks once, when the record is first found missing, so the closing sound and effect are not
    // repeated on each update.
    if (invalidTime == 0)
        SetLock(true);
    invalidTime += step;
}

void FixedItemTeleport::AnimationCallback(int channel, const Name& event)
{
    FixedItem::AnimationCallback(channel, event);
    // For a personal portal the override makes this a no-op, so its animations never block the
    // way.
    CreatePathObstacle();
}

void FixedItemTeleport::CreatePathObstacle()
{
    if (staticPortal)
        FixedItem::CreatePathObstacle();
}

WorldVec3 FixedItemTeleport::GetMoveToPoint(uint32_t /*characterId*/)
{
    // Users walk to the portal's own spot on the floor, not to a point at its edge as with the
    // end-game portal below.
    WorldVec3 point = GetCoords().GetOrigin();
    point.TranslateToFloor(Vec3());
    return point;
}

std::u16string FixedItemTeleport::GetGameDescription(bool highlight, bool colour) const
{
    if (staticPortal)
        return FixedItem::GetGameDescription(highlight, colour);
    // The name remembered by UpdateSelf is the fallback for when the record or the owner's player
    // object is gone; a live lookup replaces it. Without a localized text the bare name is
    // returned.
    std::u16string name = ownerName;
    if (gGameEngine != nullptr)
        if (const GameEngine::TeleportInfo* info = gGameEngine->GetTeleportInfo(GetObjectId()); info != nullptr)
            if (const auto* owner = ObjectManager::Get()->GetObject<Player>(info->owner); owner != nullptr)
                name = owner->GetPlayerName();
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = localization != nullptr ? localization->Localize("tagPlayerPortal", name.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : name;
}

void FixedItemTeleportReplica::Write(NetPacketOutBuffer& buffer) const
{
    // Flag first, then the words in part order: Read takes them back in the same sequence, so the
    // two must change together.
    const char flag = hasId ? 1 : 0;
    buffer.Add(&flag);
    if (!hasId)
        return;
    for (int part = 0; part < 4; ++part) {
        const uint32_t word = id.GetPart(part);
        buffer.Add(&word);
    }
}

bool FixedItemTeleportReplica::Read(NetPacketInBuffer& buffer)
{
    char flag = 0;
    buffer.Remove(&flag);
    // Any flag other than 1 means no id. The old id is cleared as well, so nothing from an earlier
    // packet survives.
    hasId = flag == 1;
    id = UniqueId();
    if (hasId)
        for (int part = 0; part < 4; ++part) {
            uint32_t word = 0;
            buffer.Remove(&word);
            id.SetPart(part, word);
        }
    // Validity is checked only once, after all the reads, so on false the members may hold a
    // partial id and the caller has to discard them.
    return buffer.IsValid();
}

void FixedItemTeleport::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    FixedItem::WriteReplicationData(buffer);
    FixedItemTeleportReplica replica;
    // UseStaticPortal runs on the user's own machine and finds the group by this id, so a copy
    // without it would lead nowhere.
    replica.hasId = HasUniqueID();
    if (replica.hasId)
        replica.id = GetUniqueID();
    replica.Write(buffer);
}

void FixedItemTeleport::ReadReplicationData(NetPacketInBuffer& buffer)
{
    FixedItem::ReadReplicationData(buffer);
    // A packet cut short brings no id.
    if (!received.Read(buffer))
        received = FixedItemTeleportReplica();
}

void FixedItemTeleport::ApplyReplicationData()
{
    FixedItem::ApplyReplicationData();
    // Without a received id the portal keeps whatever id it already has.
    if (received.hasId)
        SetUniqueID(received.id);
}

// ---- End-game portal ----

void FixedItemRirodaPortal::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    looks.Load(table);
}

void FixedItemRirodaPortal::InitialUpdate()
{
    FixedItem::InitialUpdate();
    updated = true;
    // In the editor the portal is locked through the base, without playing a pose.
    if (PortalInEditor())
        FixedItem::SetLock(true);
    else
        SetOperation(true);
}

void FixedItemRirodaPortal::SetOperation(bool instant)
{
    ShowPortalLook(*this, IsLocked(), instant, looks);
}

void FixedItemRirodaPortal::SetLock(bool value)
{
    FixedItem::SetLock(value);
    if (updated)
        SetOperation(false);
}

void FixedItemRirodaPortal::RequestToUse(uint32_t characterId)
{
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    if (gGameEngine == nullptr || !PortalUserIsLocalPlayer(characterId))
        return;
    // The unlocked level changes only the wording; both questions are filed under the same party,
    // so UpdateSelf handles their answers alike.
    const char* tag = gGameEngine->GetPlayerUnlockedLevel() ? "TagPortalEndGame" : "tagRirodaUGPortalToOlympus";
    gGameEngine->GetDialogManager().AddDialog(1, false, kDialogParty, std::string(tag), false, 0, false);
    waitingForAnswer = true;
}

void FixedItemRirodaPortal::UpdateSelf(int elapsedMs)
{
    FixedItem::UpdateSelf(elapsedMs);
    // Repeated on each update because AnimationCallback rebuilds the obstacle whether or not the
    // portal is locked.
    if (IsLocked())
        RemovePathObstacle();
    if (!waitingForAnswer || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // No response yet leaves waitingForAnswer set, so the question is polled again on the next
    // update.
    if (dialogs.GetNumResponsesFor(kDialogParty) == 0)
        return;
    const DialogManager::YesNoResponse response = dialogs.GetResponseFor(kDialogParty);
    // Cleared for a yes and a no alike: after a no the portal can be used again and asks anew.
    waitingForAnswer = false;
    if (!response.answer)
        return;
    gGameEngine->AutoSave();
    gGameEngine->SetPlayerCompletedLevel(true);
    if (GameUIInterface* ui = gGameEngine->GetUI(); ui != nullptr)
        ui->LevelCompleted();
}

void FixedItemRirodaPortal::AnimationCallback(int channel, const Name& event)
{
    FixedItem::AnimationCallback(channel, event);
    CreatePathObstacle();
}

WorldVec3 FixedItemRirodaPortal::GetMoveToPoint(uint32_t characterId)
{
    const Character* character = ObjectManager::Get()->GetObject<Character>(characterId);
    if (character == nullptr)
        return WorldVec3();
    const WorldVec3 own = GetCoords().GetOrigin();
    Vec3 toward = character->GetCoords().GetOrigin() - own;
    const float length = toward.Length();
    // The stopping distance is the sum of both extents and the extra reach, measured from the
    // portal towards the character. With a sum of 2 and a character 6 units away, the offset is
    // scaled by 2/6 and the point lies 2 units from the portal.
    const float distance = GetExtents() + GetExtraReach() + character->GetExtents();
    WorldVec3 point = own;
    // A character standing exactly on the origin gives length 0; the zero offset avoids dividing
    // by it.
    point.TranslateToFloor(length > 0.0f ? toward * (distance / length) : Vec3());
    return point;
}

} // namespace GAME
