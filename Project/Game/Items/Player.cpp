/*
 * Carries out what sets a player's hero apart from other characters: taking in items, voicing
 * refusals, remembering travel points, tokens and dialogs, capping speeds, asking for saves and
 * describing itself to other machines. Load creates the sounds, skills, light and a stub
 * controller; SetIsControllingCharacter later swaps the controller. Controller, sounds and light
 * are held by object id and looked up when needed, so most item work does nothing further when no
 * ControllerPlayer is found. Travel points are kept per difficulty and follow the game's current
 * one. Changes worth keeping set a save request instead of saving at once.
 */
#include "Game/Items/Player.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Light.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/World.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerReplicaRecord.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Player, Character)

// Quest events 39 (a quest completed) and 40 (a quest's state changed)
// ask for the quest state to be saved at the hero's next update.
class Player::QuestEventHandler : public EventHandlerInterface
{
public:
    // Creature deaths arrive through this handler as well as the two quest events. The manager is
    // given this address three times, so the destructor has to take back all three.
    explicit QuestEventHandler(Player& owner) : owner(owner)
    {
        EventManager::Get()->Register(kQuestCompleteEventIdOfPlayer, this);
        EventManager::Get()->Register(kQuestUpdateEventId, this);
        EventManager::Get()->Register(kCreatureDeathEventId, this);
    }
    ~QuestEventHandler() override
    {
        // The event manager can be destroyed before the last hero; then there is nothing left to
        // unregister from.
        if (!EventManager::HasInstantiated())
            return;
        EventManager::Get()->UnRegister(kQuestCompleteEventIdOfPlayer, this);
        EventManager::Get()->UnRegister(kQuestUpdateEventId, this);
        EventManager::Get()->UnRegister(kCreatureDeathEventId, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        if (event == nullptr)
            return;
        // Handled first and left at once, so a death never asks for a quest save.
        if (event->eventId == kCreatureDeathEventId) {
            owner.OnCreatureDeath(*static_cast<const GameEvent_CreatureDeath*>(event));
            return;
        }
        // The flag exists only in the update event. Testing the id first keeps a quest-completed
        // event from being cast to the wrong type.
        const bool update = event->eventId == kQuestUpdateEventId;
        owner.OnQuestEvent(update, update && static_cast<const GameEvent_QuestUpdate*>(event)->flag);
    }
    const char* GetHandlerTypeName() const override { return "Player"; }

    static constexpr uint32_t kQuestCompleteEventIdOfPlayer = 39;

private:
    Player& owner;
};

// The handler only stores the reference while the hero is still being built; it uses it when an
// event arrives.
Player::Player() : questEvents(std::make_unique<QuestEventHandler>(*this))
{
    hotSlotCtrl.SetPlayer(this);
}

void Player::OnCreatureDeath(const GameEvent_CreatureDeath& death)
{
    // Only this hero's own kills count. The test for 0 keeps a death without an attacker from
    // matching a hero that has no id yet.
    if (death.attackerId != GetObjectId() || death.attackerId == 0)
        return;
    const auto* victim = ObjectManager::Get()->GetObject<Character>(death.objectId);
    if (victim == nullptr)
        return;
    // The greatest monster is the one with the most life and mana per level.
    const double victimWorth =
            std::trunc((static_cast<double>(victim->GetLifeLimit()) + victim->GetManaLimit()) * victim->GetCharLevel());
    // Worth is life plus mana, times level: 800 life and 200 mana at level 10 make 10000. Against
    // a record of 1500 at level 6, worth 9000, that victim becomes the new greatest.
    PlayStats& stats = GetPlayStats();
    const double recordedWorth =
            static_cast<double>(stats.GetGreatestMonsterKilledLifeAndMana()) * stats.GetGreatestMonsterKilledLevel();
    // An equal worth keeps the earlier monster, and so does one that is not a number.
    if (!(victimWorth > recordedWorth))
        return;
    // Name, level and life with mana must change together, since the next comparison multiplies
    // the last two. The sum is cut to a whole number, the form in which the statistics are saved.
    stats.SetGreatestMonsterKilledName(Utf16ToUtf8(victim->GetGameDescription(false, false)));
    stats.SetGreatestMonsterKilledLevel(victim->GetCharLevel());
    stats.SetGreatestMonsterKilledLifeAndMana(std::trunc(victim->GetLifeLimit() + victim->GetManaLimit()));
}

void Player::OnQuestEvent(bool update, bool flag)
{
    // A completed quest asks for the save but leaves the argument as the latest update set it.
    questSaveWanted = true;
    if (update)
        questSaveArgument = flag;
}

namespace {

// The first record drives the hero this machine controls, the second a hero it does not. Load uses
// the stub too, until control is decided.
constexpr const char* kPlayerControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
constexpr const char* kPlayerStubControllerRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
// The tutorial page that tells why an item fell beside the hero.
constexpr unsigned kTutorialPageInventoryFull = 33;
// Each skill tree record lists up to this many skills.
constexpr unsigned kPlayerSkillTreeSize = 25;

} // namespace

// Replaces the controller even when the value is the same as before. Don't keep a controller
// pointer across this call; look it up again through GetControllerId.
void Player::SetIsControllingCharacter(bool value)
{
    Character::SetIsControllingCharacter(value);
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    if (Object* old = objects->GetObject(GetControllerId()); old != nullptr)
        objects->DestroyObjectEx(old, __FILE__, __LINE__);
    // Cleared before the new one is made, so that a failed creation leaves no id of a destroyed
    // controller behind.
    SetControllerId(0);
    Object* made = objects->CreateObjectFromFile(value ? kPlayerControllerRecord : kPlayerStubControllerRecord);
    // A record of another class cannot drive the hero.
    auto* controller = DynamicCast<Controller>(made);
    // An object of the wrong class has no other holder here and must be destroyed, leaving the
    // hero without a controller.
    if (controller == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
    } else {
        // Both directions are linked: the hero stores the controller's id, and the controller gets
        // the hero's.
        SetControllerId(controller->GetObjectId());
        controller->AttachParent(GetObjectId());
    }
    if (value)
        GetSkillManager().SetAsControllingManager();
}

void Player::ClearTarget()
{
    if (ObjectManager::Get() == nullptr)
        return;
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId()); controller != nullptr)
        controller->ClearTarget();
}

void Player::PlaySound(Sound sound) const
{
    // A sound whose pak cannot be found stays silent; Load stores 0 for a sound without a record.
    if (auto* pak = ObjectManager::Get()->GetObject<SoundPak>(sounds[sound]); pak != nullptr)
        pak->Play2D(true);
}

// Each cue has its own timer, so a locked door can be voiced right after a locked chest while the
// chest's own cue still waits.
void Player::PlayLockedVox(LockedCue cue)
{
    if (!IsControllingCharacter() || lockedCueTimers[cue] > 0)
        return;
    lockedCueTimers[cue] = kLockedCueIntervalMs;
    ++lockedVoxCount;
    // The cue is added to the first locked sound, so the cues must run in the same order as the
    // sounds: cue 2 plays the second sound after kSoundLockedChest.
    PlaySound(static_cast<Sound>(static_cast<int>(kSoundLockedChest) + static_cast<int>(cue)));
}

// Two timers hold the cues back. The gap timer silences them all for a while; the longer rule
// stops only the same cue for the same skill. Once the gap is over, skill 7 lacking mana again
// stays silent, but skill 9 lacking mana is voiced.
void Player::PlaySkillVox(SkillCue cue, uint32_t skillId)
{
    if (!IsControllingCharacter() || cueGapTimer > 0)
        return;
    if (skillCueTimer > 0 && lastCueSkill[cue] == skillId)
        return;
    skillCueTimer = kSkillCueIntervalMs;
    cueGapTimer = kCueGapMs;
    lastCueSkill[cue] = skillId;
    ++skillVoxCount;
    // Relies on the skill cues following kSoundNotEnoughMana in the order of the sounds, as the
    // locked cues do from theirs.
    PlaySound(static_cast<Sound>(static_cast<int>(kSoundNotEnoughMana) + static_cast<int>(cue)));
}

void Player::ResetSkillVox()
{
    // Forgets which skill each cue was for. The gap timer is left running, so the next cue still
    // keeps its distance from the last one.
    skillCueTimer = 0;
    for (uint32_t& skill : lastCueSkill)
        skill = 0;
}

void Player::PlayInventoryFullSound()
{
    PlaySound(kSoundInventoryFull);
}

Player::~Player()
{
    // The object manager may be gone at shutdown, and everything below is found and destroyed
    // through it.
    if (Singleton<ObjectManager>::HasInstantiated())
        DestroyPaperDoll();
    // The gear the hero wears is its own: worn items leave the bags, and
    // nothing else holds them (what is still in the bags goes with them).
    // Gear kept in a slot but taken off (its requirements no longer met) is
    // the hero's as well.
    if (Singleton<ObjectManager>::HasInstantiated()) {
        // Ids are gathered from two places, the items attached to the body and the controller's
        // slots, because gear taken off but kept in its slot is found only in the second.
        std::vector<unsigned> held;
        GetCombatManager().GetEquipManager().GetAllAttachedItems(held);
        if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId());
            controller != nullptr) {
            const EquipmentCtrl& gear = controller->GetEquipmentCtrl();
            for (EquipmentCtrlLocation location :
                 {EquipmentCtrlLocation_Head, EquipmentCtrlLocation_Neck, EquipmentCtrlLocation_UpperBody,
                  EquipmentCtrlLocation_LowerBody, EquipmentCtrlLocation_Finger1, EquipmentCtrlLocation_Finger2,
                  EquipmentCtrlLocation_Forearm, EquipmentCtrlLocation_Artifact})
                held.push_back(gear.GetItem(location));
            // Both weapon sets are asked, each for its two hands; an empty hand is sorted out by
            // the check for 0 further down.
            for (bool second : {false, true}) {
                held.push_back(gear.GetWeaponSet(second).GetRightHand().itemId);
                held.push_back(gear.GetWeaponSet(second).GetLeftHand().itemId);
            }
        }
        // A worn item is usually in both sources. Sorting puts equal ids side by side, which
        // unique needs, so that each item is destroyed once: 7, 3, 7 becomes 3, 7.
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        // An item still in the inventory is left alone, as the inventory disposes of it;
        // destroying it here too would do so twice.
        for (unsigned id : held)
            if (id != 0 && !GetInventory().IsItemInInventory(id))
                if (Object* item = ObjectManager::Get()->GetObject(id); item != nullptr)
                    ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
    // The sound paks were created by this hero's Load, so they end with it.
    for (uint32_t& sound : sounds) {
        if (Object* pak = sound != 0 ? ObjectManager::Get()->GetObject(sound) : nullptr; pak != nullptr)
            ObjectManager::Get()->DestroyObjectEx(pak, __FILE__, __LINE__);
        sound = 0;
    }
}

bool Player::PreLoad(int priority, bool force)
{
    // The sounds wait until the character itself is ready; a false here leaves them for a later
    // call.
    if (!Character::PreLoad(priority, force))
        return false;
    for (uint32_t sound : sounds)
        if (auto* pak = ObjectManager::Get()->GetObject<SoundPak>(sound); pak != nullptr)
            pak->PreLoad(ResourcePriority{});
    return true;
}

// The item enters the inventory first, and only then does the controller look for a place for it.
// Without a ControllerPlayer it stays in the inventory with no place given, no sound and no save
// request.
void Player::DeliverItem(Item* item, Delivery delivery)
{
    if (item == nullptr)
        return;
    const uint32_t id = item->GetObjectId();
    GetInventory().AddItemToInventory(id, false);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr)
        return;
    // The kind of delivery picks the controller's routine; whatever is neither an artifact nor
    // recovered goes the ordinary way.
    const bool placed = delivery == kDeliverArtifact    ? controller->GiveArtifactToPlayer(id)
                        : delivery == kDeliverRecovered ? controller->GiveRecoveredItemToPlayer(id)
                                                        : controller->GiveItemToPlayer(id);
    // Only an ordinary item makes the pick-up sound; all three kinds ask for a save.
    if (placed) {
        if (delivery == kDeliverItem)
            PlaySound(kSoundPickUp);
        SetSaveWanted();
        return;
    }
    // No room: the hero is told why and the item falls beside it.
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kTutorialPageInventoryFull, true);
    // The controller is asked to drop the item by its id, so this path does not remove it from the
    // inventory itself.
    controller->SendDropItemRandom(id);
    PlayInventoryFullSound();
}

void Player::GiveItemToCharacter(Item* item)
{
    DeliverItem(item, kDeliverItem);
}

void Player::GiveArtifactToCharacter(Item* item)
{
    DeliverItem(item, kDeliverArtifact);
}

void Player::GiveRecoveredItemToCharacter(Item* item)
{
    DeliverItem(item, kDeliverRecovered);
}

// The item may lie in an equipment slot or in a bag, so both are told to let go of it. A save is
// asked for even when there is no controller.
void Player::NotifyControllerItemRemovedFromInventory(unsigned itemId)
{
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId()); controller != nullptr) {
        controller->GetEquipmentCtrl().RemoveItem(itemId);
        // Required by the call; the ids it may receive are not used here.
        std::vector<uint32_t> released;
        controller->GetInventoryCtrl().RemoveItem(itemId, released);
    }
    SetSaveWanted();
}

bool Player::IsInventorySpaceAvailable(const Item* item) const
{
    const auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId());
    // Without a ControllerPlayer the answer is no, so a caller sees that case as a full inventory.
    return controller != nullptr && controller->GetInventoryCtrl().IsSpaceAvailable(item);
}

void Player::SetPlayerTexture(const std::string& texture)
{
    if (texture.empty())
        return;
    // The paper doll is a second Player showing the same hero, so it has to change its texture
    // too; it is null while none is built.
    for (Player* hero : {this, paperDoll}) {
        if (hero == nullptr)
            continue;
        hero->playerTexture = texture;
        hero->SetBaseTexture(texture.c_str());
        hero->SetSaveWanted();
    }
}

void Player::PickNewTexture(unsigned index)
{
    // An index past the end takes the last texture: 7 with three textures gives index 2. With an
    // empty list the current name stays and is applied again.
    if (!playerTextures.empty())
        playerTexture = playerTextures[std::min<std::size_t>(index, playerTextures.size() - 1)];
    ResetPlayerTexture();
}

std::u16string Player::GetClassNameA() const
{
    const std::string tag = GetClassTag();
    if (tag.empty())
        return std::u16string();
    const char16_t* text = LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str());
    // A tag the localization does not know is shown as the tag itself, so a missing text remains
    // visible.
    return text != nullptr ? std::u16string(text) : Utf8ToUtf16(tag);
}

std::u16string Player::GetRolloverDescription() const
{
    // The separator appears only when there is a class name; a hero without masteries shows the
    // bare name.
    const std::u16string className = GetClassNameA();
    return className.empty() ? playerName : playerName + u" ~ " + className;
}

namespace {

// Shared by boat masters, dialogs and illuminations; a record type needs only a name member. The
// search is linear and gives the first match.
template <class Record>
typename std::vector<Record>::const_iterator PlayerRecordNamed(const std::vector<Record>& records,
                                                               const std::string& name)
{
    return std::find_if(records.begin(), records.end(), [&](const Record& record) { return record.name == name; });
}

template <class Record>
bool PlayerCopyRecord(const std::vector<Record>& records, const std::string& name, Record& out)
{
    const auto found = PlayerRecordNamed(records, name);
    // On a miss the caller's record is left untouched, so its content means something only after
    // true.
    if (found == records.end())
        return false;
    out = *found;
    return true;
}

template <class Record>
void PlayerRemoveRecord(std::vector<Record>& records, const std::string& name)
{
    // Removing one entry is enough, because the Add methods keep at most one record per name.
    const auto found = PlayerRecordNamed(records, name);
    if (found != records.end())
        records.erase(found);
}

} // namespace

void Player::AddBoatMaster(const BoatMasterData& data)
{
    // The first record of a name wins here; adding it again with other data changes nothing.
    // Dialogs and illuminations do the opposite.
    if (!IsBoatMaster(data.name))
        boatMasters.push_back(data);
}

bool Player::IsBoatMaster(const std::string& name) const
{
    return PlayerRecordNamed(boatMasters, name) != boatMasters.end();
}

bool Player::GetBoatMaster(const std::string& name, BoatMasterData& out) const
{
    return PlayerCopyRecord(boatMasters, name, out);
}

void Player::AddNpcDialog(const NpcDialogData& data)
{
    // The newest record of a name replaces the older one and moves to the end of the list.
    PlayerRemoveRecord(npcDialogs, data.name);
    npcDialogs.push_back(data);
}

bool Player::IsNpcDialog(const std::string& name) const
{
    return PlayerRecordNamed(npcDialogs, name) != npcDialogs.end();
}

bool Player::GetNpcDialog(const std::string& name, NpcDialogData& out) const
{
    return PlayerCopyRecord(npcDialogs, name, out);
}

void Player::RemoveNpcDialog(const std::string& name)
{
    PlayerRemoveRecord(npcDialogs, name);
}

void Player::AddNpcIllumination(const NpcIlluminationData& data)
{
    // Replaces in the same way as AddNpcDialog: remove first, then append, which keeps names
    // unique.
    PlayerRemoveRecord(npcIlluminations, data.name);
    npcIlluminations.push_back(data);
}

bool Player::IsNpcIllumination(const std::string& name) const
{
    return PlayerRecordNamed(npcIlluminations, name) != npcIlluminations.end();
}

bool Player::GetNpcIllumination(const std::string& name, NpcIlluminationData& out) const
{
    return PlayerCopyRecord(npcIlluminations, name, out);
}

void Player::RemoveNpcIllumination(const std::string& name)
{
    PlayerRemoveRecord(npcIlluminations, name);
}

namespace {

// The game-balance record, or null when there is none.
const LoadTable* PlayerBalanceRecord()
{
    return ObjectManager::Get()->LoadTableFile(GameEngine::kRecordPath);
}

unsigned PlayerBalanceDifficulty()
{
    // Picks the entry in the balance record's per-difficulty arrays; the first one serves when
    // there is no engine or the value is outside 0 to 2.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return difficulty >= 0 && difficulty < 3 ? static_cast<unsigned>(difficulty) : 0u;
}

} // namespace

float Player::GetDefenseAttributeCap() const
{
    const LoadTable* balance = PlayerBalanceRecord();
    // A missing record and a missing key both give 0.
    return balance != nullptr ? balance->GetArrayReal("playerDefenseCap", PlayerBalanceDifficulty(), 0.0f) : 0.0f;
}

// The limits are percentages of the character's base value. With base 4, minimum 50 and maximum
// 150 the range is 2 to 6, so 7.5 becomes 6 and 1 becomes 2.
float Player::CapSpeed(float value, const char* minKey, const char* maxKey, int baseAttribute) const
{
    const LoadTable* balance = PlayerBalanceRecord();
    if (balance == nullptr)
        return value;
    const float low = balance->GetArrayReal(minKey, PlayerBalanceDifficulty(), 0.0f);
    const float high = balance->GetArrayReal(maxKey, PlayerBalanceDifficulty(), 0.0f);
    // Both limits must be above zero; if either is not, the speed passes unchanged instead of
    // being pressed to 0.
    if (!(low > 0.0f) || !(high > 0.0f))
        return value;
    const float base = GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(baseAttribute));
    // std::clamp must not be given an upper bound below the lower one. Taking the larger of the
    // two ensures that: with base 4, minimum 120 and maximum 100, both bounds are 4.8.
    return std::clamp(value, base * low * 0.01f, std::max(base * low * 0.01f, base * high * 0.01f));
}

float Player::CapRunSpeed(float value) const
{
    // The last argument is a CharAttributeType value passed as an int. It must name the attribute
    // that the two percentages refer to, here and in the two methods below.
    return CapSpeed(value, "playerRunSpeedCapMin", "playerRunSpeedCapMax", 11);
}

float Player::CapSpellCastSpeed(float value) const
{
    return CapSpeed(value, "playerSpellCastSpeedCapMin", "playerSpellCastSpeedCapMax", 13);
}

float Player::CapAttackSpeed(float value) const
{
    return CapSpeed(value, "playerAttackSpeedCapMin", "playerAttackSpeedCapMax", 12);
}

namespace {

// The game's difficulty as an index of the per-difficulty lists.
unsigned PlayerDifficultyIndex()
{
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return difficulty >= 0 && difficulty < 3 ? static_cast<unsigned>(difficulty) : 0u;
}

} // namespace

// No distances are compared: the result is the respawn point last set for this difficulty. If the
// id is null or its group data, the world or the region cannot be found, the spawn point is
// returned.
WorldCoords Player::GetClosestRespawnPoint() const
{
    WorldCoords coords = GetSpawnPoint();
    const UniqueId& id = respawnPoint[PlayerDifficultyIndex()];
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    const InstanceGroup::EntityData* data = !id.IsNull() && groups != nullptr ? groups->GetEntityData(id) : nullptr;
    World* world = World::GetCurrent();
    Region* region = data != nullptr && world != nullptr ? world->GetRegionById(data->region) : nullptr;
    // Only the origin is replaced; the rest of the coordinates still comes from the spawn point.
    if (region != nullptr)
        coords.SetOrigin(WorldVec3(region, data->position));
    return coords;
}

namespace {

bool PlayerKnowsId(const std::vector<UniqueId>& known, const UniqueId& id)
{
    return std::find(known.begin(), known.end(), id) != known.end();
}

} // namespace

void Player::AddTeleportUID(const UniqueId& id)
{
    // Taken by reference, so the push below changes the member list. An id already known returns
    // early and causes no save.
    std::vector<UniqueId>& known = teleportIds[PlayerDifficultyIndex()];
    if (PlayerKnowsId(known, id))
        return;
    known.push_back(id);
    SetSaveWanted();
}

void Player::AddMarkerUID(const UniqueId& id)
{
    std::vector<UniqueId>& known = markerIds[PlayerDifficultyIndex()];
    if (PlayerKnowsId(known, id))
        return;
    known.push_back(id);
    SetSaveWanted();
}

void Player::AddRespawnUID(const UniqueId& id)
{
    const unsigned difficulty = PlayerDifficultyIndex();
    std::vector<UniqueId>& known = respawnIds[difficulty];
    // Learning a point and making it the current one are separate steps. With A and B known and B
    // current, adding A again leaves the list alone, makes A current and asks for a save.
    if (!PlayerKnowsId(known, id)) {
        known.push_back(id);
        SetSaveWanted();
    }
    if (respawnPoint[difficulty] != id) {
        respawnPoint[difficulty] = id;
        SetSaveWanted();
    }
}

bool Player::IsTeleportUIDKnown(const UniqueId& id) const
{
    return PlayerKnowsId(teleportIds[PlayerDifficultyIndex()], id);
}

bool Player::IsMarkerUIDKnown(const UniqueId& id) const
{
    return PlayerKnowsId(markerIds[PlayerDifficultyIndex()], id);
}

bool Player::IsRespawnUIDKnown(const UniqueId& id) const
{
    return PlayerKnowsId(respawnIds[PlayerDifficultyIndex()], id);
}

const std::vector<UniqueId>& Player::GetTeleportUIDs() const
{
    return teleportIds[PlayerDifficultyIndex()];
}

const std::vector<UniqueId>& Player::GetMarkerUIDs() const
{
    return markerIds[PlayerDifficultyIndex()];
}

void Player::ClearTeleportLocations()
{
    // Only the current difficulty's list is emptied, and no save is asked for.
    teleportIds[PlayerDifficultyIndex()].clear();
}

void Player::RestoreUISettings(PlayerSave_UISetting& settings)
{
    if (gameInterface != nullptr)
        gameInterface->RestoreUISettings(settings);
}

void Player::AutoSave()
{
    const bool editor = gEngine != nullptr && gEngine->IsEditorMode();
    // Saves only for the hero this machine controls, outside the editor and while the game allows
    // it.
    if (!editor && IsControllingCharacter() && gGameEngine != nullptr && gGameEngine->IsSaveEnabled())
        gGameEngine->AutoSave();
    // Reset even when nothing was saved, so a hero that may not save does not keep the request
    // pending.
    autoSaveCountdownMs = kAutoSaveIntervalMs;
    saveWanted = false;
}

// Unlike AutoSave it leaves the countdown and the save requests as they are and does not ask
// whether saving is enabled.
void Player::AutoSaveQuest(bool immediately)
{
    const bool editor = gEngine != nullptr && gEngine->IsEditorMode();
    if (!editor && IsControllingCharacter() && gGameEngine != nullptr)
        gGameEngine->AutoSaveQuest(immediately);
}

bool Player::IsCurrentRespawnPoint(const UniqueId& id) const
{
    return respawnPoint[PlayerDifficultyIndex()] == id;
}

void Player::ClearRespawnLocation()
{
    // Only the choice is reset; the respawn points known in this difficulty stay in their list.
    respawnPoint[PlayerDifficultyIndex()] = UniqueId();
}

std::string Player::GetPlayerNameInChar() const
{
    return Utf16ToUtf8(playerName);
}

void Player::SetPlayerCharacterClass(const std::string& text)
{
    characterClass = EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(text);
}

std::string Player::GetClassTag() const
{
    // No mastery, or no engine to ask, gives an empty tag, which GetClassNameA turns into an empty
    // name.
    std::vector<uint32_t> masteries;
    GetSkillManager().GetSkillMasteries(masteries);
    if (masteries.empty() || gGameEngine == nullptr)
        return std::string();
    // Only the first two masteries name the class.
    if (masteries.size() == 1)
        return gGameEngine->GetClassTag(masteries[0]);
    return gGameEngine->GetClassTag(masteries[0], masteries[1]);
}

GameDifficulty Player::GetGreatestDifficultyCompleted() const
{
    // The member can hold a number outside the enum's range; such a number is answered as normal
    // difficulty.
    if (greatestDifficultyCompleted < GameDifficultyNormal || greatestDifficultyCompleted > GameDifficultyLegendary)
        return GameDifficultyNormal;
    return static_cast<GameDifficulty>(greatestDifficultyCompleted);
}

void Player::SendCameraShakeEvent(int durationMs, float amplitude)
{
    // The event lives on the stack for this call only, so a receiver must copy whatever it wants
    // to keep.
    GameEvent_CameraShake event;
    event.durationMs = static_cast<float>(durationMs);
    event.amplitude = amplitude;
    event.position = GetCoords().GetOrigin();
    event.sourceId = GetObjectId();
    EventManager::Get()->Send(&event, kCameraShakeEventId);
}

std::u16string Player::GetGameDescription(bool, bool) const
{
    // Reads as name, dash, class and the level in parentheses. Both flags are ignored.
    return playerName + u" - " + GetClassNameA() + u" (" + Utf8ToUtf16(IntToString(static_cast<int>(GetCharLevel()))) +
           u")";
}

void Player::GetPlayerNetHeartbeatInfo(PlayerNetHeartbeatInfo& out) const
{
    // Reset first, so that fields skipped below, such as the party id without a party manager, do
    // not keep values from an earlier call.
    out = PlayerNetHeartbeatInfo();
    out.playerId = GetObjectId();
    const CharacterBio& bio = GetCharacterBio();
    out.life = bio.GetCurrentLife();
    out.maxLife = bio.GetLifeLimit();
    out.mana = bio.GetCurrentMana();
    out.maxMana = bio.GetManaLimit();
    out.level = static_cast<int32_t>(GetCharLevel());
    if (gGameEngine != nullptr && gGameEngine->GetPartyManager() != nullptr)
        out.partyId = gGameEngine->GetPartyManager()->GetParty(GetObjectId());
    out.position = GetCoords().GetOrigin();
    if (gEngine != nullptr)
        out.cinematicTag = gEngine->GetCinematicText();
    out.classTag = GetClassTag();
    GetActiveStatusSkills(out.statusSkills);
}

void Player::GetPlayerNetBasicInfo(PlayerNetBasicInfo& out) const
{
    out.attachedItems.clear();
    out.heartbeat.statusSkills.clear();
    // Fills the shared part first; the level is replaced further down, so that step has to come
    // after this one.
    GetPlayerNetHeartbeatInfo(out.heartbeat);
    out.name = playerName;
    out.texture = playerTexture;
    std::vector<InventoryReplica> inventory;
    GetInventoryReplica(inventory);
    // Only items in an equipment location are listed, each by its base name and location; bag
    // contents are left out.
    for (const InventoryReplica& entry : inventory)
        if (entry.location != EquipLocations_None)
            out.attachedItems.emplace_back(entry.info.baseName, static_cast<int32_t>(entry.location));
    // With an engine, the level comes from the game info instead of from the character.
    if (gEngine != nullptr)
        out.heartbeat.level = static_cast<int32_t>(gEngine->GetGameInfo().GetPlayerLevel());
    if (gEngine != nullptr)
        out.heartbeat.cinematicTag = gEngine->GetCinematicText();
    out.heartbeat.classTag = GetClassTag();
    out.flagIndex = LocalizationManager::Instance()->GetCurrentLanguage();
    // Any class other than the sorceress counts as male, including one not yet set.
    out.isMale = characterClass != PlayerCharacterClassSorceress;
}

bool Player::HasToken(const char* name) const
{
    // A string must not be compared with a null pointer, so a null name is answered before the
    // search.
    if (name == nullptr)
        return false;
    return std::any_of(triggerTokens.begin(), triggerTokens.end(),
                       [&](const TriggerToken& token) { return token.GetName() == name; });
}

void Player::RemoveToken(const TriggerToken& token)
{
    // Compares whole tokens, whereas HasToken looks at the name alone. Only the first equal token
    // goes.
    const auto found = std::find(triggerTokens.begin(), triggerTokens.end(), token);
    if (found != triggerTokens.end())
        triggerTokens.erase(found);
}

std::vector<std::string> Player::GetTriggerTokensAsString() const
{
    std::vector<std::string> names;
    for (const TriggerToken& token : triggerTokens)
        names.push_back(token.GetName());
    return names;
}

std::vector<std::string> Player::GetPendingTriggerTokensAsString() const
{
    // Lists the tokens still pending, which are kept apart from those HasToken searches.
    std::vector<std::string> names;
    for (const TriggerToken& token : pendingTokens)
        names.push_back(token.GetName());
    return names;
}

void Player::Load(const LoadTable& table)
{
    // The base goes first because the code below builds on it: the team is checked and the skill
    // manager is filled after it.
    Character::Load(table);
    // A hero of no team is no one's foe: monsters would never see it.
    if (!GetTeam().IsInitialized())
        SetTeam(TeamManager::DefaultPlayerTeam());
    // The position is the Sound value. The four locked sounds and the three from
    // notEnoughManaSound on must stay together and in order, since PlayLockedVox and PlaySkillVox
    // reach them by adding the cue.
    static constexpr const char* kSoundKeys[kSoundCount] = {
            "inventoryFullSound", "pickUpSoundName",        "lockedChestSound",     "lockedShrineSound",
            "lockedDoorSound",    "lockedQuestObjectSound", "notEnoughManaSound",   "invalidEquipmentSound",
            "skillCooldownSound"};
    for (unsigned sound = 0; sound < kSoundCount; ++sound) {
        const std::string record = table.GetValue(kSoundKeys[sound], "");
        Object* pak = record.empty() ? nullptr : ObjectManager::Get()->CreateObjectFromFile(record);
        // Only the id is kept; 0 marks a sound without a record or one that could not be created.
        sounds[sound] = pak != nullptr ? pak->GetObjectId() : 0;
    }
    SkillManager& skills = GetSkillManager();
    skills.LoadDefaultSkills();
    const int gold = table.GetInt("defaultGold", 0);
    // A negative amount must not reach the cast: -1 would become 4294967295.
    if (gold > 0)
        AddMoney(static_cast<unsigned>(gold));
    // Reads skillTree1 to skillTree10. These load before the switches below are set, while the
    // quest and potion trees load with them on; moving a call across a switch changes how its
    // skills are marked.
    for (int tree = 1; tree <= 10; ++tree)
        skills.LoadSkills(table.GetValue("skillTree" + std::to_string(tree), ""), kPlayerSkillTreeSize);
    skills.SetHideSkillsFromUI(true);
    skills.SetAsStaticSkills(true);
    skills.LoadSkills(table.GetValue("questTree", ""), kPlayerSkillTreeSize);
    skills.SetAsItemSkills(true);
    skills.LoadSkills(table.GetValue("potionTree", ""), kPlayerSkillTreeSize);
    skills.LoadSkills(table.GetValue("potionTree2", ""), kPlayerSkillTreeSize);
    skills.SetAsStaticSkills(false);
    skills.SetHideSkillsFromUI(false);

    const std::string lightRecord = table.GetValue("playerLight", "");
    if (!lightRecord.empty()) {
        Object* made = ObjectManager::Get()->CreateObjectFromFile(lightRecord);
        // An object that is not a light is destroyed at once, as its id is stored nowhere.
        if (auto* light = DynamicCast<Light>(made); light != nullptr) {
            lightId = light->GetObjectId();
            light->SetForceShadows(true);
        } else if (made != nullptr) {
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        }
    }
    // The list PickNewTexture chooses from.
    table.GetArrayValue("playerTextures", playerTextures);
    maxMoveToRatio = table.GetFloat("maxMoveToRatio", 0.0f);
    // A new hero's bar: its skills are loaded above, so the default skill is
    // known. A saved body read afterwards sets every slot as it was saved.
    hotSlotCtrl.SetToDefaults();
    // Until the hero is made controlling, the stub drives it.
    if (GetControllerId() == 0) {
        Object* made = ObjectManager::Get()->CreateObjectFromFile(kPlayerStubControllerRecord);
        if (auto* controller = DynamicCast<Controller>(made); controller != nullptr) {
            SetControllerId(controller->GetObjectId());
            controller->AttachParent(GetObjectId());
        } else if (made != nullptr) {
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        }
    }
}

} // namespace GAME
