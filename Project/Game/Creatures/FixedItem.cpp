/*
 * Runs what all kinds of usable world items share: loading, saving, replication, path obstacles,
 * sounds and the effects of a use. A touch enters at RequestToUse and goes to the controller,
 * which is installed only where the rules are decided; the outcome comes back through
 * SetFixedItemState, UseOnTarget and UseSkillOnTargets. A replicated or restored state waits in
 * pendingState until InitialUpdate shows it, so saving and replication prefer it while it is set.
 * The locked sound and the skill are held by object id and looked up at each use, with 0 for none.
 */
#include "Game/Creatures/FixedItem.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Game/Creatures/FixedItems/PathObstacles.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemControllers/FixedItemController.h"
#include "Game/Creatures/FixedItems/FixedItemLooks.h"
#include "Game/Creatures/FixedItems/FixedItemSkill.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

namespace {

// The life a shrine gives while active counts as a shrine's in the play
// statistics; any other use as plain life.
constexpr auto kShrineLife = static_cast<PlayStatsLifeType>(4);
constexpr auto kPlainLife = static_cast<PlayStatsLifeType>(0);

// Seven bits hold states up to 127; the highest one defined is 12.
constexpr uint8_t kStateBits = 0x7F;
constexpr uint8_t kLockedBit = 0x80;

// Monsters of the item's team this near wake when it is used.
constexpr float kNotifyAlliesRadius = 20.0f;

} // namespace

// The fields carry no tags, so their order and widths must match Read.
void FixedItemLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(state);
    writer.WriteUInt32(locked ? 1u : 0u);
    perPartyMemberDrop.SaveState(writer);
}

// A short read is noticed only after the fields were assigned, so on false the struct may be half
// filled; RestoreState reads into a local one and drops it.
bool FixedItemLevelState::Read(BinaryReader& reader)
{
    state = reader.ReadUInt32();
    locked = reader.ReadUInt32() != 0;
    return perPartyMemberDrop.RestoreState(reader) && reader.IsValid();
}

// The team is set only here, and NotifyAllies searches by it.
FixedItem::FixedItem() : team(TeamManager::DefaultMonsterTeam())
{
    SetPhysicsType(PhysicsTypeNone);
}

FixedItem::~FixedItem()
{
    // The controller was given a pointer to this item, so it goes while the item is still whole.
    controller.reset();
    // In a destructor this virtual call runs this class's version, not an override of a kind.
    RemovePathObstacle();
    // At process exit the object manager may already be gone, taking the sound with it.
    if (lockedSoundId != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(lockedSoundId); sound != nullptr)
            ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    DestroySkill();
}

void FixedItem::DestroySkill()
{
    if (skillId != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (FixedItemSkill* skill = ObjectManager::Get()->GetObject<FixedItemSkill>(skillId); skill != nullptr)
            ObjectManager::Get()->DestroyObjectEx(skill, __FILE__, __LINE__);
    // With the id cleared, a second call does nothing; both Load and the destructor come through
    // here.
    skillId = 0;
}

FixedItemSkill* FixedItem::GetSkill() const
{
    if (skillId == 0 || !Singleton<ObjectManager>::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<FixedItemSkill>(skillId);
}

void FixedItem::OnAddToLevel(Level* level)
{
    Actor::OnAddToLevel(level);
    CreatePathObstacle();
}

void FixedItem::OnRemoveFromLevel(Level* level)
{
    // The reverse order of OnAddToLevel: the obstacles go before the actor leaves the level.
    RemovePathObstacle();
    Actor::OnRemoveFromLevel(level);
}

void FixedItem::OnMoveInLevel(Level* level)
{
    Actor::OnMoveInLevel(level);
    CreatePathObstacle();
}

// Runs on entering a level, on each move and from the countdown in UpdateSelf, so it replaces the
// obstacles instead of piling up new ones.
void FixedItem::CreatePathObstacle()
{
    RemovePathObstacle();
    AddEntityPathObstacles(*this, pathObstacles);
}

void FixedItem::RemovePathObstacle()
{
    // Each obstacle leaves the path finder as it goes, if that is still there.
    pathObstacles.clear();
}

void FixedItem::UpdateSelf(int elapsedMs)
{
    const uint32_t frame = gEngine != nullptr ? gEngine->GetFrameCount() : 0;
    // Taken before the actor's update, so that the gap test below compares against the earlier
    // update's frame.
    const uint32_t previous = GetLastFrameUpdated();
    Actor::UpdateSelf(elapsedMs);
    // The frame's milliseconds as the world update gave them, so that every
    // timer of the item runs on game time.
    if (controller != nullptr)
        controller->Update(elapsedMs);
    // A previous frame of 10 and a current one of 11 are in a row; 10 and 15 are a gap. The gap
    // sets the countdown to 1, and an update in frame 16 brings it to 0 and rebuilds the
    // obstacles. Another gap in between only sets it to 1 again.
    const bool afterGap = previous != frame && previous + 1 != frame;
    if (afterGap || forceObstacleRebuild) {
        obstacleCountdown = 1;
        forceObstacleRebuild = false;
    } else if (obstacleCountdown > 0 && --obstacleCountdown == 0)
        CreatePathObstacle();
}

// The record's skillDelay is in seconds: 0.5 becomes 500 ms, while a negative one is raised to 0
// and then to the minimum of 1 ms. A repeated Load keeps a locked sound it already has but makes
// the skill anew.
void FixedItem::Load(const LoadTable& table)
{
    Actor::Load(table);
    bonus.LoadFromTable(table);
    locked = table.GetBool("locked", false);
    // A delay of 0 would fire the skill in the touch's own frame: at least 1 ms.
    skillDelayMs = std::max<uint32_t>(static_cast<uint32_t>(std::max(table.GetFloat("skillDelay", 0.0f), 0.0f) * 1000.0f), 1u);
    ReadAnimationEventSoundRecords(table, soundRecords);
    lockedTextTag = table.GetValue("lockedTextTag", "");
    // Starts from an empty drop, so nothing of an earlier one stays beside the new base name.
    perPartyMemberDrop = ItemReplicaInfo();
    perPartyMemberDrop.baseName = table.GetValue("perPartyMemberDropItemName", "");
    const std::string lockedSoundRecord = table.GetValue("lockedSound", "");
    if (!lockedSoundRecord.empty() && lockedSoundId == 0)
        if (SoundPak* sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(lockedSoundRecord); sound != nullptr)
            lockedSoundId = sound->GetObjectId();
    DestroySkill();
    if (const std::string skillName = table.GetValue("skillName", ""); !skillName.empty()) {
        // Made without naming a class, since the record decides it; an object that turns out not
        // to be a FixedItemSkill is destroyed again, as nothing would hold its id.
        Object* made = ObjectManager::Get()->CreateObjectFromFile(skillName);
        if (auto* skill = DynamicCast<FixedItemSkill>(made); skill != nullptr) {
            skill->AssignParent(this);
            skillId = skill->GetObjectId();
        } else if (made != nullptr)
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
    }
}

bool FixedItem::PreLoad(int elapsedMs, bool force)
{
    if (!Actor::PreLoad(elapsedMs, force))
        return false;
    animationSounds.PreLoad();
    if (FixedItemSkill* skill = GetSkill(); skill != nullptr)
        skill->PreLoad();
    return true;
}

void FixedItem::InitialUpdate()
{
    Actor::InitialUpdate();
    if (pendingState != FixedItemState_None) {
        const FixedItem_State state = pendingState;
        // Cleared because WriteReplicationData and SaveState prefer a pending state: left set, it
        // would hide every later change from them.
        pendingState = FixedItemState_None;
        SetFixedItemState(state, 0, true, false);
    }
    AddAnimationEventSounds(animationSounds, soundRecords);
    // Sent last, so listeners find the item with its waiting state already applied.
    GameEvent_FixedItemSpawn spawned;
    spawned.objectId = GetObjectId();
    spawned.objectName = GetObjectName();
    EventManager::Get()->Send(&spawned, kFixedItemSpawnEventId);
}

void FixedItem::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Actor::WriteReplicationData(buffer);
    const FixedItem_State state = pendingState != FixedItemState_None ? pendingState : currentState;
    // An open, locked item gives 2 | 0x80 = 0x82; ReadReplicationData splits that into state 2 and
    // the lock.
    const auto byte = static_cast<char>((static_cast<uint8_t>(state) & kStateBits) | (locked ? kLockedBit : 0));
    buffer.Add(&byte);
}

void FixedItem::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Actor::ReadReplicationData(buffer);
    char byte = 0;
    buffer.Remove(&byte);
    receivedState = static_cast<uint8_t>(byte) & kStateBits;
    receivedLock = (static_cast<uint8_t>(byte) & kLockedBit) != 0;
}

// The lock takes effect here, but the state waits for InitialUpdate. A received value above 12,
// such as 100, becomes None, and InitialUpdate then shows nothing.
void FixedItem::ApplyReplicationData()
{
    Actor::ApplyReplicationData();
    SetLock(receivedLock);
    // A state no kind knows is not passed on to one.
    pendingState = receivedState <= FixedItemState_QuestOpen ? static_cast<FixedItem_State>(receivedState)
                                                              : FixedItemState_None;
}

void FixedItem::SaveState(BinaryWriter& writer) const
{
    Actor::SaveState(writer);
    FixedItemLevelState saved;
    // Before the first update currentState can still be None while the real state is pending;
    // saving currentState alone would lose it.
    saved.state = pendingState != FixedItemState_None ? pendingState : currentState;
    saved.locked = locked;
    saved.perPartyMemberDrop = perPartyMemberDrop;
    saved.Write(writer);
}

void FixedItem::RestoreState(BinaryReader& reader)
{
    Actor::RestoreState(reader);
    FixedItemLevelState saved;
    // On a failed read the actor's part is already restored, but the item keeps the state, lock
    // and drop it had.
    if (!saved.Read(reader))
        return;
    // A state no kind knows is not handed to one.
    pendingState = saved.state <= FixedItemState_QuestOpen ? static_cast<FixedItem_State>(saved.state)
                                                           : FixedItemState_None;
    SetLock(saved.locked);
    perPartyMemberDrop = saved.perPartyMemberDrop;
}

void FixedItem::AnimationCallback(int channel, const Name& event)
{
    Actor::AnimationCallback(channel, event);
    const WorldCoords coords = GetCoords();
    animationSounds.PlaySound(this, event, &coords);
    // A chest depends on this call: its controller drops the loot and finishes the opening on
    // animation events.
    if (controller != nullptr)
        controller->AnimationCallback(channel, event);
}

std::u16string FixedItem::GetGameDescription(bool highlight, bool colour) const
{
    std::u16string text = colour ? u"^y" : u"";
    text += Actor::GetGameDescription(highlight, colour);
    LocalizationManager* localization = LocalizationManager::Instance();
    // Only the description without colour carries the locked text.
    if (locked && !lockedTextTag.empty() && !colour && localization != nullptr) {
        text += u"^n";
        if (const char16_t* lockedText = localization->Localize("SimpleStringFormat", lockedTextTag.c_str()))
            text += lockedText;
    }
    return text;
}

// The state is stored before the controller hears of it, so a controller that asks the item back
// gets the new one.
void FixedItem::SetCurrentState(FixedItem_State state)
{
    currentState = state;
    if (controller != nullptr)
        controller->SetFixedItemState(state);
}

// The old controller goes even when no new one is kept. The state is handed over before the
// controller's InitialUpdate, because a container picks its starting phase from it.
void FixedItem::InstallController(std::unique_ptr<FixedItemController> made)
{
    controller.reset();
    // Only the machine that owns the rules decides.
    if (made == nullptr || (gEngine != nullptr && (gEngine->IsNetworkClient() || gEngine->IsEditorMode())))
        return;
    controller = std::move(made);
    controller->SetParent(this);
    controller->LoadFromDatabase(GetObjectName());
    controller->SetFixedItemState(currentState);
    controller->InitialUpdate();
}

void FixedItem::RequestToUse(uint32_t characterId)
{
    lastUser = characterId;
    if (controller != nullptr)
        controller->HasBeenTouchedByActor(characterId);
    // Tested after the controller has had the touch, so an item that the touch itself unlocks
    // stays silent.
    if (IsLocked() || IsAlternateLock(characterId))
        PlayLockedSound();
}

void FixedItem::PlayLockedSound()
{
    if (lockedSoundId == 0)
        return;
    if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(lockedSoundId); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void FixedItem::NotifyAllies(uint32_t user)
{
    if (gGameEngine == nullptr)
        return;
    std::vector<uint32_t> allies;
    gGameEngine->GetTargetsInRadius(team, GetCoords().GetOrigin(), kNotifyAlliesRadius, allies, 0, true, false);
    // Ids that no longer lead to a Character are passed over.
    for (uint32_t id : allies)
        if (Character* ally = ObjectManager::Get()->GetObject<Character>(id); ally != nullptr)
            ally->AllyAttacked(GetObjectId(), user);
}

WorldCoords FixedItem::GetLootDropCoords() const
{
    static const Name spawnPoint = Name::Create("SpawnPoint");
    const GraphicsMeshInstance* instance = GetMeshInstance();
    const GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    // A missing instance, mesh or attach point each falls back to the item's own place.
    if (mesh != nullptr && mesh->GetAttachPoint(spawnPoint) != nullptr)
        return GetAttachedCoords(spawnPoint);
    return GetCoords();
}

// With a mesh, extents of 1.5 and a radius of 0.5 give 4.0; without one, the same radius gives
// 3.5.
float FixedItem::GetStandingDistance(float radius) const
{
    if (GetMeshInstance() != nullptr)
        return GetExtents() + radius + 2.0f;
    return radius + 3.0f;
}

// The front is the side the item's Z axis points to. An offset whose part along that axis is 2 is
// in front; -1 is not, and neither is exactly 0.
bool FixedItem::IsCharacterInFront(const WorldCoords& coords) const
{
    const WorldCoords own = GetCoords();
    return (coords.GetOrigin() - own.GetOrigin()).Dot(own.GetZAxis()) > 0.0f;
}

WorldVec3 FixedItem::GetMoveToPoint(uint32_t characterId)
{
    const WorldVec3 own = GetCoords().GetOrigin();
    const Character* character = ObjectManager::Get()->GetObject<Character>(characterId);
    if (character == nullptr || GetMeshInstance() == nullptr)
        return own;
    Vec3 toward = character->GetCoords().GetOrigin() - own;
    const float length = toward.Length();
    // Keeps a character standing on the item's centre from causing a division by zero; written
    // this way round, it also catches a NaN length.
    if (!(length > 0.0f))
        return own;
    // For a character 10 away and a standing distance of 4, the offset is scaled by 0.4 and ends 4
    // from the centre.
    toward = toward * (GetStandingDistance(character->GetExtents()) / length);
    WorldVec3 point = own;
    point.TranslateToFloor(toward);
    return point;
}

void FixedItem::UseOnTarget(uint32_t primary, const std::vector<uint32_t>& targets)
{
    // Only a use by a player sends the event; the bonus is given whoever the primary is.
    if (ObjectManager::Get()->GetObject<Player>(primary) != nullptr) {
        GameEvent_FixedItemUse used;
        used.userId = primary;
        used.objectId = GetObjectId();
        used.objectName = GetObjectName();
        EventManager::Get()->Send(&used, kFixedItemUseEventId);
    }
    GiveBonusToTargets(targets);
}

// Without a skill the list is left as the caller passed it.
void FixedItem::GetSkillTargets(uint32_t primary, std::vector<uint32_t>& targets)
{
    if (FixedItemSkill* skill = GetSkill(); skill != nullptr)
        skill->GetTargets(primary, targets);
}

void FixedItem::UseSkillOnTargets(uint32_t primary, const std::vector<uint32_t>& targets)
{
    if (FixedItemSkill* skill = GetSkill(); skill != nullptr)
        skill->ProcessTargetResults(primary, targets);
}

void FixedItem::PlaySkillWarningFx()
{
    if (FixedItemSkill* skill = GetSkill(); skill != nullptr)
        skill->PlayWarningFx();
}

void FixedItem::GiveBonusToTargets(const std::vector<uint32_t>& targets)
{
    // Read when the bonus is given, not at the touch, so a state change in between decides how the
    // life is counted.
    const PlayStatsLifeType kind = GetFixedItemState() == FixedItemState_Active ? kShrineLife : kPlainLife;
    for (uint32_t id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->TakeBonus(bonus, false, kind);
}

} // namespace GAME
