#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SkillReplicaTransfer.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/PlayerGameInterface.h"
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

class IOStream;
class Item;
struct GameEvent_CreatureDeath;
class SoundPak;
class Region;
struct PlayerReplicaRecord;

// A boat dialog a quest granted: the boat master's object name, the text
// tag of its question and the destination in whole world units.
struct BoatMasterData
{
    std::string name;
    std::string questionTag;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// An NPC dialog or highlight a quest granted: the NPC's normalised object
// name and an action id (-1 for none).
struct NpcDialogData
{
    std::string name;
    int32_t actionId = -1;
};
struct NpcIlluminationData
{
    std::string name;
    int32_t actionId = -1;
};
class PlayerNetBasicInfo;
struct PlayerNetHeartbeatInfo;

// The hero: a character with a name, a class, a saved identity, the quest
// tokens it holds and the state its character file keeps. Records whose
// "Class" is "Player" make it.
class Player : public Character
{
    GAME_DECLARE_CLASS(Player)

public:
    static constexpr const char16_t* kDefaultName = u"Gastrel";
    // The version of the body this program writes.
    static constexpr unsigned kStreamVersion = 5;
    // The greatest difficulty completed while none is.
    static constexpr int kNoDifficultyCompleted = 3;
    // The longest time between two auto-saves.
    static constexpr int kAutoSaveIntervalMs = 60000;
    // The character file keeps this many tutorial pages.
    static constexpr unsigned kSavedTutorialPages = 41;

    Player();
    ~Player() override;

    // The character's record, its team, its nine voice and cue sounds, its
    // skills (the default attacks, "skillTree1" to "skillTree10", the hidden
    // static "questTree" and the item skills of "potionTree" and
    // "potionTree2"), "defaultGold", its light, textures and the stub
    // controller of a hero driven from elsewhere.
    void Load(const LoadTable& table) override;
    bool PreLoad(int priority, bool force) override;

    // ---- Identity ----
    const std::u16string& GetPlayerName() const { return playerName; }
    void SetPlayerName(const std::u16string& name) { playerName = name; }
    // The name as UTF-8, the form folder names take.
    std::string GetPlayerNameInChar() const;
    PlayerCharacterClassType GetPlayerCharacterClass() const { return characterClass; }
    void SetPlayerCharacterClass(PlayerCharacterClassType type) { characterClass = type; }
    // "Warrior", "Archer" or "Sorceress"; any other text is no class.
    void SetPlayerCharacterClass(const std::string& text);
    // Named after the character's masteries; empty while it has none.
    std::string GetClassTag() const;
    const UniqueId& GetUniqueSaveId() const { return uniqueSaveId; }
    void SetUniqueSaveId(const UniqueId& id) { uniqueSaveId = id; }

    // ---- Progress ----
    bool IsInMainQuest() const { return inMainQuest; }
    void SetIsInMainQuest(bool value) { inMainQuest = value; }
    bool GetHasBeenInGame() const { return hasBeenInGame; }
    void SetHasBeenInGame(bool value) { hasBeenInGame = value; }
    // 0 while no difficulty is completed.
    GameDifficulty GetGreatestDifficultyCompleted() const;
    void SetGreatestDifficultyCompleted(GameDifficulty difficulty) { greatestDifficultyCompleted = difficulty; }
    // Where the player comes back after death: its spawn point, moved to
    // the entity of the respawn point in force for the game's difficulty
    // when the instance groups know it.
    WorldCoords GetClosestRespawnPoint() const;
    // ---- Discovered points, per difficulty (the game's current one) ----
    // Each id is kept once; a new one asks for a save.
    void AddTeleportUID(const UniqueId& id);
    void AddMarkerUID(const UniqueId& id);
    // Notes a discovered respawn point (once) and puts it in force for the
    // game's difficulty.
    void AddRespawnUID(const UniqueId& id);
    bool IsTeleportUIDKnown(const UniqueId& id) const;
    bool IsMarkerUIDKnown(const UniqueId& id) const;
    bool IsRespawnUIDKnown(const UniqueId& id) const;
    const std::vector<UniqueId>& GetTeleportUIDs() const;
    const std::vector<UniqueId>& GetMarkerUIDs() const;
    void ClearTeleportLocations();
    bool IsCurrentRespawnPoint(const UniqueId& id) const;
    void ClearRespawnLocation();
    // Where something the player calls up stands: the first of four free
    // spots around it the hero can walk to, else its own place.
    WorldCoords GetNearSpawnCoords() const;
    bool CanMoveTo(const WorldVec3& point, float tolerance) const override;
    // The next of the world's player spawn points (the first jump takes the
    // second).
    void JumpToNextSpawnPoint();

    // ---- Appearance ----
    // The record's texture of that index (the last for a larger one).
    void PickNewTexture(unsigned index);
    const std::string& GetPlayerTexture() const { return playerTexture; }
    // A dye's texture: on the hero and its paper doll; asks for a save. An
    // empty name changes nothing.
    void SetPlayerTexture(const std::string& texture);
    void ResetPlayerTexture() { SetPlayerTexture(std::string(playerTexture)); }
    const std::vector<std::string>& GetPlayerTextures() const { return playerTextures; }
    // The copy of the hero the inventory window shows.
    void CreatePaperDoll(bool withEquipment);
    int GetPaperDollCount() const { return paperDollCount; }
    // The copy the windows' scene views show (not owned); null until one is made.
    Player* GetPaperDoll() const { return paperDoll; }
    void SetPaperDoll(Player* doll) { paperDoll = doll; }
    // The doll's private region; null until a doll is made.
    Region* GetPaperDollRegion() const { return paperDollRegion; }
    // Takes the doll out of its region; the caller owns it.
    Player* StealPaperDoll();
    // A new player of this record with this one's state (its items under new
    // ids); null when the record makes no player.
    Player* CreateCopy();
    // The same round trip for any entity (items); null for an unknown id.
    Entity* CreateCopy(uint32_t entityId);
    // Whether applying replication data replaces the inventory.
    void SetEquipmentReplication(bool value) { equipmentReplication = value; }
    bool GetEquipmentReplication() const { return equipmentReplication; }
    // Items read with the replication data get new ids.
    void SetFreshItemIds(bool value) { freshItemIds = value; }
    // The hero's item id -> its copy on the paper doll.
    const std::vector<std::pair<uint32_t, uint32_t>>& GetPaperDollItems() const { return paperDollItems; }
    // Keep the paper doll dressed like the hero.
    void AttachItemAction(unsigned itemId, EquipLocations location) override;
    void DetachItemAction(unsigned itemId) override;
    // Destroys the doll made here with its region.
    void DestroyPaperDoll();
    // Detaches and destroys the light the record gave; a figure shown in a
    // menu or beside another hero carries none of its own.
    void RemoveLight();

    // ---- Control and interface ----
    // True: a player controller from its record drives the hero and the
    // skill manager decides; false: the stub controller of other machines.
    void SetIsControllingCharacter(bool value) override;
    // Back to idle, with no enemy and no held click.
    void ClearTarget();
    // Voice cues, on the controlling hero only. A locked-object cue plays
    // at most once per 8000 ms; a skill cue never within 3000 ms of the
    // last, and again for the same skill only after 8000 ms.
    void PlayLockedChestVox() { PlayLockedVox(kLockedChest); }
    void PlayLockedShrineVox() { PlayLockedVox(kLockedShrine); }
    void PlayLockedDoorVox() { PlayLockedVox(kLockedDoor); }
    void PlayLockedQuestObjectVox() { PlayLockedVox(kLockedQuestObject); }
    void PlayNotEnoughManaVox(uint32_t skillId) { PlaySkillVox(kCueNotEnoughMana, skillId); }
    void PlayInvalidEquipmentVox(uint32_t skillId) { PlaySkillVox(kCueInvalidEquipment, skillId); }
    void PlaySkillCooldownVox(uint32_t skillId) { PlaySkillVox(kCueSkillCooldown, skillId); }
    void ResetSkillVox();
    // On any hero, with no timer.
    void PlayInventoryFullSound();
    // How many skill cues and locked-object cues were decided to play
    // (whether or not the record names their sounds).
    int GetSkillVoxCount() const { return skillVoxCount; }
    int GetLockedVoxCount() const { return lockedVoxCount; }

    // ---- Items ----
    // Into the inventory, then placed by the controller: equipped when a
    // slot is free, else into the bags. A full hero drops it near itself.
    void GiveItemToCharacter(Item* item) override;
    void GiveArtifactToCharacter(Item* item) override;
    void GiveRecoveredItemToCharacter(Item* item) override;
    void NotifyControllerItemRemovedFromInventory(unsigned itemId) override;
    // False without a player controller.
    virtual bool IsInventorySpaceAvailable(const Item* item) const;

    // Game event 11: a character this hero killed may become the greatest
    // monster it has killed in the game's difficulty.
    void OnCreatureDeath(const GameEvent_CreatureDeath& death);

    // ---- Descriptions ----
    // "name ~ class", or the bare name while the hero has no class name.
    std::u16string GetRolloverDescription() const;
    // Empty while the class tag is; else the tag through "SimpleStringFormat".
    std::u16string GetClassNameA() const;

    // ---- Records quests grant, one per name ----
    void AddBoatMaster(const BoatMasterData& data);
    bool IsBoatMaster(const std::string& name) const;
    bool GetBoatMaster(const std::string& name, BoatMasterData& out) const;
    void AddNpcDialog(const NpcDialogData& data);
    bool IsNpcDialog(const std::string& name) const;
    bool GetNpcDialog(const std::string& name, NpcDialogData& out) const;
    void RemoveNpcDialog(const std::string& name);
    void AddNpcIllumination(const NpcIlluminationData& data);
    bool IsNpcIllumination(const std::string& name) const;
    bool GetNpcIllumination(const std::string& name, NpcIlluminationData& out) const;
    void RemoveNpcIllumination(const std::string& name);

    // ---- Caps from the game-balance record, per difficulty ----
    float GetDefenseAttributeCap() const override;
    float CapRunSpeed(float value) const override;
    float CapSpellCastSpeed(float value) const override;
    float CapAttackSpeed(float value) const override;
    void SetGameInterface(PlayerGameInterface* gameInterface) { this->gameInterface = gameInterface; }
    PlayerGameInterface* GetGameInterface() const { return gameInterface; }
    // The session's statistics into the tracking log; nothing is tracked.
    void TrackerDumpSessionStats(const char* /*heading*/) {}
    // Game event 7 from the player's position, the player as its source.
    void SendCameraShakeEvent(int durationMs, float amplitude) override;
    std::u16string GetGameDescription(bool, bool) const override;
    // "MenuName" with the name, a line break, "MenuLevel" with the level.
    virtual std::u16string GetMenuDescription() const;

    // ---- Fighting ----
    // Attack speed as a percentage of the base attribute, scaled by how much
    // faster the bare hands swing than the weapon in hand.
    float CalculateAttackSpeed();
    // The damage and skill bonus the character window shows: one hand's, or
    // the mean of both hands' when two weapons are held.
    void CalculateUIDamageValues(uint32_t& damage, uint32_t& bonus);
    // The speed of the unarmed attack animation; 1 without one.
    float GetUnarmedAnimSpeed() const;
    // A character this hero killed: its experience and hits go to the
    // statistics.
    void ContactWithObject(uint32_t victimId);
    // Dying costs experience by the game's penalty equation.
    void CharacterIsDying() override;
    // A hero changes weapons in play: every weapon style's set is made and
    // loaded up front, so taking up a bow switches to the bow's set.
    bool AllocateAllAnimSets() const override { return true; }
    // The game's per-difficulty player pak.
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;

    // ---- Boss music ----
    // A boss near the main player asks for its music, once a frame while it
    // wants it kept.
    void RegisterMonsterMusic(uint32_t bossId, const std::string& music);
    const std::string& GetCurrentBossMusic() const { return currentBossMusic; }
    // Starts, swaps or leaves the boss music by the frame's requests and
    // the ambience's boss zone.
    void BossMusicStateUpdate();
    void SetDebugSphereRadius(float radius) { debugSphereRadius = radius; }

    // ---- Hot slots and weapon sets ----
    PlayerHotSlotCtrl& GetPlayerHotSlotCtrl() { return hotSlotCtrl; }
    const PlayerHotSlotCtrl& GetPlayerHotSlotCtrl() const { return hotSlotCtrl; }
    // The second weapon set is the active one.
    bool GetAlternateConfig() const { return alternateConfig; }
    // With a player controller the weapon sets switch, and the tutorial
    // tells of the second set.
    void SetAlternateConfig(bool value);
    // Set once an item goes into the second weapon set.
    void EnableAlternateConfig() { alternateConfigEnabled = true; }
    bool GetAlternateConfigEnabled() const { return alternateConfigEnabled; }

    // ---- Network ----
    // What other machines show of this player; life and mana are 0 until
    // the character has attributes, the party 0 until it has parties.
    void GetPlayerNetHeartbeatInfo(PlayerNetHeartbeatInfo& out) const;
    void GetPlayerNetBasicInfo(PlayerNetBasicInfo& out) const;
    // A joining client's player travels in a packet of its own, always with the data that
    // creates it.
    NetPacket* CreateSpawnNetPacket() override;
    // The entity's data, then the hero's skills and buffs.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    // ---- Pets ----
    // The stance (a Monster::ControllerType: 0 normal, 1 aggressive, 2 defensive) chosen for
    // the pets of a key, the skill that spawns them.
    void SetPetControllerType(uint32_t key, uint8_t type) { petControllerTypes[key] = type; }
    // A fresh pet of a key with a chosen stance takes it: at once on a server or in single
    // play, through the server on a client, which governs the pet.
    void PostPetSpawn(unsigned key, Monster* pet) override;

    // ---- Quest tokens ----
    // Tokens granted since the last update; the next update takes them over.
    void BestowToken(const TriggerToken& token) { pendingTokens.push_back(token); }
    void BestowTokenNow(const std::string& name) { triggerTokens.emplace_back(name); }
    bool HasToken(const char* name) const;
    void RemoveToken(const TriggerToken& token);
    void ClearTokens() { triggerTokens.clear(); }
    std::vector<std::string> GetTriggerTokensAsString() const;
    std::vector<std::string> GetPendingTriggerTokensAsString() const;

    // ---- Interface state kept with the hero ----
    int GetCurrentCompassState() const { return compassState; }
    void SetCompassState(int state) { compassState = state; }
    bool GetSkillWindowShowHelp() const { return skillWindowShowHelp; }
    void SetSkillWindowShowHelp(bool show) { skillWindowShowHelp = show; }
    int GetItemsFoundOverLifetimeUniqueTotal() const { return itemsFoundUnique; }
    int GetItemsFoundOverLifetimeRandomizedTotal() const { return itemsFoundRandomized; }
    void SetItemsFoundOverLifetime(int unique, int randomized)
    {
        itemsFoundUnique = unique;
        itemsFoundRandomized = randomized;
    }
    // The record the character file stores: always the defaults; the
    // interface keeps what it shows itself.
    void GetUISettings(PlayerSave_UISetting& settings) const { settings = PlayerSave_UISetting(); }
    // Hands a record read from the character file to the bound interface.
    void RestoreUISettings(PlayerSave_UISetting& settings);

    // ---- Saving ----
    // Something worth keeping changed; the next update saves.
    void SetSaveWanted() { saveWanted = true; }
    bool IsSaveWanted() const { return saveWanted; }
    int GetAutoSaveCountdown() const { return autoSaveCountdownMs; }
    // Saves through the game engine when this is the controlling hero,
    // outside the editor, while saving is enabled; restarts the countdown.
    void AutoSave();
    void AutoSaveQuest(bool immediately);

    // ---- Saved form ----
    // The character file's body, written or read through the same calls:
    // the player block, skills, interface settings, experience, base
    // attributes, statistics, inventory and equipment, hot slots. Reading
    // answers false when a block is damaged (it does not open or close with
    // its own markers, or the skills cannot be read): the caller drops the
    // hero, and the game's tutorial state is left as it was.
    bool StreamProperties(IOStream* stream);
    void StreamPropertiesUI(IOStream* stream);
    // Sacks and equipment, only for a hero with a player controller.
    void StreamPropertiesInventory(IOStream* stream);
    // The quest token file; the tokens read become pending tokens. True.
    bool StreamPropertiesQuestTokens(IOStream* stream);
    // The body version last read; 0 before any.
    unsigned GetPlayerIOStreamVersion() const { return streamVersion; }

    void InitialUpdate() override;

protected:
    // The main player's update also tells the game engine how many points
    // lie in skills and masteries.
    void UpdateSelf(int elapsedMs) override;
    void PrepareFxPak(Entity& effect) override;

private:
    class QuestEventHandler;
    enum LockedCue { kLockedChest, kLockedShrine, kLockedDoor, kLockedQuestObject };
    enum SkillCue { kCueNotEnoughMana, kCueInvalidEquipment, kCueSkillCooldown };
    // The record fields of the nine sounds, in the order of `sounds`.
    enum Sound {
        kSoundInventoryFull,
        kSoundPickUp,
        kSoundLockedChest,
        kSoundLockedShrine,
        kSoundLockedDoor,
        kSoundLockedQuestObject,
        kSoundNotEnoughMana,
        kSoundInvalidEquipment,
        kSoundSkillCooldown,
        kSoundCount
    };
    void PlayLockedVox(LockedCue cue);
    void PlaySkillVox(SkillCue cue, uint32_t skillId);
    void PlaySound(Sound sound) const;
    enum Delivery { kDeliverItem, kDeliverArtifact, kDeliverRecovered };
    void DeliverItem(Item* item, Delivery delivery);
    float CapSpeed(float value, const char* minKey, const char* maxKey, int baseAttribute) const;
    // The player block: the first of the body.
    void StreamPlayerBlock(IOStream* stream);
    void StreamDiscoveredIds(IOStream* stream, const char* versionKey, const char* sizeKey, const char* idKey,
                             std::vector<UniqueId> (&ids)[3]);
    void OnQuestEvent(bool update, bool flag);

    // The game's tutorial state read from a body, applied once the whole
    // body has read soundly.
    struct ReadTutorialState
    {
        bool read = false;
        bool disableAutoPop = false;
        std::vector<int> pages;
    };
    ReadTutorialState readTutorial;

    // Per difficulty: the teleports and map markers discovered.
    std::vector<UniqueId> teleportIds[3];
    std::vector<UniqueId> markerIds[3];
    int compassState = 0;
    bool skillWindowShowHelp = true;
    int itemsFoundUnique = 0;
    int itemsFoundRandomized = 0;
    bool saveWanted = false;
    int autoSaveCountdownMs = kAutoSaveIntervalMs;
    bool questSaveWanted = false;
    bool questSaveArgument = false;
    std::unique_ptr<QuestEventHandler> questEvents;

    std::u16string playerName = kDefaultName;
    PlayerCharacterClassType characterClass = PlayerCharacterClassInvalid;
    UniqueId uniqueSaveId;
    bool inMainQuest = true;
    bool hasBeenInGame = false;
    int greatestDifficultyCompleted = kNoDifficultyCompleted;
    std::string playerTexture;
    std::vector<std::string> playerTextures;
    uint32_t sounds[kSoundCount] = {};
    static constexpr int kLockedCueIntervalMs = 8000;
    static constexpr int kSkillCueIntervalMs = 8000;
    static constexpr int kCueGapMs = 3000;
    int lockedCueTimers[4] = {};
    uint32_t lastCueSkill[3] = {};
    int skillCueTimer = 0;
    int cueGapTimer = 0;
    int lockedVoxCount = 0;
    uint32_t lightId = 0;
    float maxMoveToRatio = 0.0f;
    std::vector<BoatMasterData> boatMasters;
    std::vector<NpcDialogData> npcDialogs;
    std::vector<NpcIlluminationData> npcIlluminations;
    int paperDollCount = 0;
    Player* paperDoll = nullptr;
    Region* paperDollRegion = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> paperDollItems;
    bool equipmentReplication = true;
    bool freshItemIds = false;
    // The payload read and not yet applied.
    std::unique_ptr<PlayerReplicaRecord> pendingReplica;
    PlayerGameInterface* gameInterface = nullptr;
    std::vector<TriggerToken> triggerTokens;
    std::vector<TriggerToken> pendingTokens;
    // Skills and buffs read with the replication data, until applied.
    SkillReplicaTransfer skillTransfer;
    unsigned streamVersion = 0;
    // Per difficulty: the respawn points discovered and the one in force.
    std::vector<UniqueId> respawnIds[3];
    UniqueId respawnPoint[3];
    PlayerHotSlotCtrl hotSlotCtrl;
    bool alternateConfig = false;
    bool alternateConfigEnabled = false;
    int skillVoxCount = 0;
    std::string previousBossMusic;
    std::string currentBossMusic;
    float debugSphereRadius = 0.0f;
    unsigned spawnPointIndex = 0;
    std::map<uint32_t, uint8_t> petControllerTypes;
};

} // namespace GAME
