#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Game/Characters/Character.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/PlayerGameInterface.h"
#include "Game/Skills/SkillReplicaTransfer.h"
#include "Game/Rules/GameDifficulty.h"

namespace GAME {

class IOStream;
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

    // The character's record, then its skills: the default attacks, the
    // trees "skillTree1" to "skillTree10", the hidden static "questTree" and
    // the item skills of "potionTree" and "potionTree2".
    void Load(const LoadTable& table) override;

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
    // Where a portal the player opens stands: for now the player's own place.
    WorldCoords GetNearSpawnCoords() const { return GetCoords(); }

    // ---- Appearance ----
    // Chooses the texture of that index among the record's textures.
    void PickNewTexture(int index) { textureIndex = index; }
    int GetTextureIndex() const { return textureIndex; }
    const std::string& GetPlayerTexture() const { return playerTexture; }
    // A dye's texture replaces the record's.
    void SetPlayerTexture(const std::string& texture) { playerTexture = texture; }
    // The copy of the hero the inventory window shows.
    void CreatePaperDoll(bool withEquipment);
    int GetPaperDollCount() const { return paperDollCount; }
    // The copy the windows' scene views show (not owned); null until one is made.
    Player* GetPaperDoll() const { return paperDoll; }
    void SetPaperDoll(Player* doll) { paperDoll = doll; }

    // ---- Control and interface ----
    // True: a player controller from its record drives the hero and the
    // skill manager decides; false: the stub controller of other machines.
    void SetIsControllingCharacter(bool value) override;
    // Back to idle, with no enemy and no held click.
    void ClearTarget();
    // The hero's voice for a skill it cannot use now: once per skill until
    // a use succeeds and the memory is reset.
    void PlaySkillCooldownVox(uint32_t skillId);
    void PlayNotEnoughManaVox(uint32_t skillId);
    void ResetSkillVox() { voicedSkill = 0; }
    // How many voice lines the hero has spoken.
    int GetSkillVoxCount() const { return skillVoxCount; }
    void SetGameInterface(PlayerGameInterface* gameInterface) { this->gameInterface = gameInterface; }
    PlayerGameInterface* GetGameInterface() const { return gameInterface; }
    // The session's statistics into the tracking log; nothing is tracked.
    void TrackerDumpSessionStats(const char* /*heading*/) {}
    // Game event 7 from the player's position, the player as its source.
    void SendCameraShakeEvent(int durationMs, float amplitude) override;
    std::u16string GetGameDescription(bool, bool) const override;

    // ---- Hot slots and weapon sets ----
    PlayerHotSlotCtrl& GetPlayerHotSlotCtrl() { return hotSlotCtrl; }
    const PlayerHotSlotCtrl& GetPlayerHotSlotCtrl() const { return hotSlotCtrl; }
    // The second weapon set is the active one.
    bool GetAlternateConfig() const { return alternateConfig; }
    void SetAlternateConfig(bool value) { alternateConfig = value; }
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
    // answers false when the skill block is damaged.
    bool StreamProperties(IOStream* stream);
    void StreamPropertiesUI(IOStream* stream);
    // Sacks and equipment, only for a hero with a player controller.
    void StreamPropertiesInventory(IOStream* stream);
    // The quest token file; the tokens read become pending tokens. True.
    bool StreamPropertiesQuestTokens(IOStream* stream);
    // The body version last read; 0 before any.
    unsigned GetPlayerIOStreamVersion() const { return streamVersion; }

protected:
    // The main player's update also tells the game engine how many points
    // lie in skills and masteries.
    void UpdateSelf(int elapsedMs) override;

private:
    class QuestEventHandler;
    // The player block: the first of the body.
    void StreamPlayerBlock(IOStream* stream);
    void StreamDiscoveredIds(IOStream* stream, const char* versionKey, const char* sizeKey, const char* idKey,
                             std::vector<UniqueId> (&ids)[3]);
    void OnQuestEvent(bool update, bool flag);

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
    int textureIndex = 0;
    std::string playerTexture;
    int paperDollCount = 0;
    Player* paperDoll = nullptr;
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
    uint32_t voicedSkill = 0;
    int skillVoxCount = 0;
};

} // namespace GAME
