#pragma once

#include <bitset>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/RandomUniformLocked.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Core/Utility.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Vec2.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Rules/DesignerEquation.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameDifficulty.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameRuleTables.h"
#include "Game/Rules/GameText.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/Team.h"

namespace GAME {

// The facade is declared on the bottom floor so that every floor can reach it; the types of the
// floors above are only named here, and its sources (Game/GameEngine/) see them whole.
enum Market_TypeEnum : int32_t;
enum MarketItemStatus : int32_t;
enum NRLoaderState : int;
enum ZonePage : int;
class AttributePak;
struct Bonus;
class GameCamera;
class GameEngineClientServicesModule;
class PlayerManagerClient;
class InspectHelperPacket;
class InventorySack;
class ItemReplicaInfo;
class SimulationInformation;
class SkillManagerLite;
class SkillProfile;
class GameEngineInboundInterface;
class GameEngineNetworkInterface;
class MarketTradeNetwork;
class GameEngineOutboundInterface;
class GameEngineServerServicesModule;
class GameEngineServerServicesModuleBase;
class GameUIInterface;
class Entity;
class ItemSet;
class Jukebox;
class LoadTable;
class NetPacket;
class NetworkRegionLoaderBase;
class PartyManager;
class PetBonus;
class Proxy;
class Skill;
struct SkillReasons;
class InstanceGroup;
class CharAttributeAccumulator;
class SkillAttributeAccumulator;
class CombatAttributeAccumulator;
class Character;
struct WorldRay;
class Player;
class MarketClient;
class PlayerManagerServer;
class Region;
class TeamManager;
class TradeManager;
class WorldFrustum;
class WorldVec3;

// What a requested character action meets while another runs: 0 it runs at
// once, 1 it is queued, 2 it is refused.
enum CharacterActionPermission : int
{
    CharacterActionPermissionExecute = 0,
    CharacterActionPermissionQueue = 1,
    CharacterActionPermissionRefuse = 2,
};

// The kinds of character actions that the permission matrix knows.
constexpr int kNumCharacterActionTypes = 22;

// Why rendering of the world is off; each reason has its own switch.
enum RenderingDisable : int
{
    RenderingDisableReload = 0,
    RenderingDisableLoadingScreen = 1,
    RenderingDisableTeleport = 2,
    RenderingDisableOther = 3,
};
constexpr int kNumRenderingDisableReasons = 4;

// The kind of an on-screen notification; 6 is a plain message bubble.
using UINotificationType = int;

// The object that owns and updates the game rules. The program creates it
// through InitializeObjects and runs it once a game frame. Designer formulas
// of the rules read its variables.
class GameEngine : public EquationInterface<float>
{
public:
    static constexpr const char* kRecordPath = "Records/ZIrad/Game/GameEngine.dbr";

    GameEngine();
    ~GameEngine() override;

    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // ---- Life ----

    // Lets the game's classes into the named instance groups of a level.
    void Initialize();
    // One game frame of the rules, with the frame's milliseconds.
    void Update(int milliseconds);
    // The frames run so far.
    int GetUpdateCount() const { return updateCount; }
    // Deletes every skill profile.
    void Shutdown();
    // The game engine record; loaded through the object manager when not cached.
    const LoadTable& GetDatabase() const;

    // ---- Owned parts ----

    DialogManager& GetDialogManager() { return dialogManager; }
    PartyManager* GetPartyManager() const { return partyManager.get(); }
    TeamManager* GetTeamManager() const { return teamManager.get(); }
    TradeManager* GetTradeManager() const { return tradeManager.get(); }
    GameCamera* GetCamera() const { return camera.get(); }
    // The engine's music player.
    Jukebox* GetJukebox() const;
    // The game's random numbers (item seeds, loot rolls, replayed attacks).
    RandomUniform& GetRandomGen() { return randomGen; }
    AttributePak& GetMonsterAttributePak() { return *monsterAttributePak; }
    AttributePak& GetPlayerAttributePak() { return *playerAttributePak; }
    AttributePak& GetPetAttributePak() { return *petAttributePak; }
    InventorySack& GetPlayerStash() { return *playerStash; }
    const InventorySack& GetPlayerStash() const { return *playerStash; }
    InventorySack& GetPlayerTransfer() { return *playerTransfer; }
    const InventorySack& GetPlayerTransfer() const { return *playerTransfer; }
    // Sack 1 for a non-zero argument, sack 0 for 0.
    Vec2 GetInventorySackDims(int sack) const { return sack != 0 ? sackDims[1] : sackDims[0]; }
    const std::string& GetItemForearmAnimationName() const { return itemForearmAnimationName; }
    SkillManagerLite* GetDefaultSkillManager() { return skillManagerLite.get(); }
    const std::vector<int>& GetSkillMasteryTierLevels() const { return skillMasteryTierLevels; }

    // The record's tables of item and monster classifications, text styles
    // and loot weights. A classification without an entry has no colour, no
    // sparkle and the common name's text class; the weight getters then
    // leave their argument as it was.
    std::u16string GetItemColorText(ItemClassification classification) const;
    std::string GetItemSparkleName(ItemClassification classification) const;
    GameTextClass GetItemTextClass(ItemClassification classification) const;
    std::u16string GetMonsterColorText(MonsterClassification classification) const;
    void GetMonsterLootWeightModifiers(MonsterClassification classification, RandomizerWeightModifiers& out) const;
    void GetChestLootWeightModifiers(ChestClassification classification, RandomizerWeightModifiers& out) const;
    std::string GetGameTextStyleName(GameTextClass textClass) const;
    float GetGameTextStyleIndent(GameTextClass textClass) const;

    // Names of the record are compared exactly; a name without a row is
    // Common (0), Scroll included.
    static ItemClassification ResolveItemClassificationEnum(const std::string& name);
    static MonsterClassification ResolveMonsterClassificationEnum(const std::string& name);
    static ChestClassification ResolveChestClassificationEnum(const std::string& name);
    // The text tags of a monster race, by exact race name; "noTagUnknownRace"
    // for a race not in the table.
    std::string GetMonsterRaceTagSingular(const std::string& race) const;
    std::string GetMonsterRaceTagPlural(const std::string& race) const;
    // The class tag of two masteries (0 to 8, either order) or of one alone;
    // empty outside the table.
    const std::string& GetClassTag(unsigned first, unsigned second) const;
    const std::string& GetClassTag(unsigned mastery) const { return GetClassTag(mastery, mastery); }
    // The tier a number of mastery points reaches: 0 for no points or no
    // tiers, the last tier beyond the list.
    unsigned GetSkillMasteryLevel(unsigned points) const;
    // Each set is loaded once and kept as long as the engine.
    void LoadItemSet(const std::string& record);
    // Null when not loaded.
    const ItemSet* GetItemSet(const std::string& record) const;

    // Skill profiles by record name, kept until Shutdown; the null profile
    // stands for a name never loaded. Loading may run on the resource loader.
    const SkillProfile* LoadSkillResource(const Name& name, const LoadTable& table);
    const SkillProfile* GetSkillResource(const Name& name) const;
    const SkillProfile* GetNullSkillResource() const { return nullSkillResource.get(); }

    // Tuning values of the record.
    float GetArmorDefensiveAbsorption() const { return armorDefensiveAbsorption; }
    float GetMeleeRange() const { return meleeRange; }
    float GetShortRange() const { return shortRange; }
    float GetModerateRange() const { return moderateRange; }
    float GetLongRange() const { return longRange; }
    float GetMaximumRange() const { return maximumRange; }
    float GetMinRotationSpeed() const { return minRotationSpeed; }
    float GetMaxRotationSpeed() const { return maxRotationSpeed; }
    float GetPathSlowdownLength() const { return pathSlowdownLength; }
    float GetMinPlayerRotationSpeed() const { return minPlayerRotationSpeed; }
    float GetMaxPlayerRotationSpeed() const { return maxPlayerRotationSpeed; }
    float GetPlayerPathSlowdownLength() const { return playerPathSlowdownLength; }
    float GetMeleeAutoTargetDistance() const { return meleeAutoTargetDistance; }
    float GetMeleeTargetDistance() const { return meleeTargetDistance; }
    float GetAlertDistance() const { return alertDistance; }
    int GetDeathPenaltyMin() const { return deathPenaltyMin; }
    int GetDeathPenaltyMax() const { return deathPenaltyMax; }
    float GetRedemptionMultiplier() const { return redemptionMultiplier; }
    const std::string& GetMarketPurchaseSoundName() const { return marketPurchaseSoundName; }
    const std::string& GetMarketSaleSoundName() const { return marketSaleSoundName; }
    bool HasExperienceEquation() const { return experienceEquation != nullptr; }
    bool HasDeathPenaltyEquation() const { return deathPenaltyEquation != nullptr; }

    const Color& GetOverlayColor() const { return overlayColor; }
    void SetOverlayColor(const Color& color) { overlayColor = color; }

    // The program's interface; null for none.
    void SetUI(GameUIInterface* ui) { userInterface = ui; }
    GameUIInterface* GetUI() const { return userInterface; }
    bool UIExists() const { return userInterface != nullptr; }

    // ---- Flags ----

    bool IsGameLoading() const { return gameLoading; }
    void SetGameLoading(bool loading) { gameLoading = loading; }
    bool GetAutoSave() const { return autoSave; }
    void SetAutoSave(bool enabled) { autoSave = enabled; }
    bool IsSaveEnabled() const { return saveEnabled; }
    void SetSaveEnabled(bool enabled) { saveEnabled = enabled; }
    bool IsTransferOpen() const { return transferOpen; }
    void SetTransferOpen(bool open) { transferOpen = open; }
    bool GetPlayerCompletedLevel() const { return playerCompletedLevel; }
    void SetPlayerCompletedLevel(bool completed) { playerCompletedLevel = completed; }
    bool GetPlayerUnlockedLevel() const { return playerUnlockedLevel; }
    void SetPlayerUnlockedLevel(bool unlocked) { playerUnlockedLevel = unlocked; }
    void LockMouse() { mouseLocked = true; }
    void UnlockMouse() { mouseLocked = false; }
    bool IsMouseLocked() const { return mouseLocked; }
    bool GetDisableTutorialAutoPop() const { return disableTutorialAutoPop; }
    void SetDisableTutorialAutoPop(bool disable) { disableTutorialAutoPop = disable; }
    const std::string& GetCaravanDriverTag() const { return caravanDriverTag; }
    void SetCaravanDriverTag(const std::string& tag) { caravanDriverTag = tag; }
    // The main loop sleeps a little after each frame while the count is above 0.
    void IncrementNeedsSleepCounter() { ++needsSleepCounter; }
    void DecrementNeedsSleepCounter() { --needsSleepCounter; }
    bool NeedsSleep() const { return needsSleepCounter > 0; }
    // A library debug switch; the engine gets the new value.
    void TobrinDebug();
    bool IsTobrinDebug() const { return tobrinDebug; }

    // Rendering of the world: each reason switches it off on its own, and it
    // is on again only once every reason has let go. Other reason values are
    // ignored; forcing clears every reason.
    bool IsRenderingEnabled() const;
    void SetRenderingEnabled(bool enabled, RenderingDisable reason);
    void ForceRenderingEnabled() { renderingDisabled.reset(); }

    // The view of a camera at the record's defaults aimed at the position,
    // over a 1024 x 768 screen; no region when the position has none.
    void GetFrustumForPlayer(WorldFrustum& frustum, const WorldVec3& position);
    // Converted to radians for the camera.
    void SetCameraFOV(float degrees);

    // ---- Play state ----

    // Empties the camera's target, unloads the engine's world, destroys the
    // objects waiting for deletion at once, forgets the damage registry and
    // the experience losses of the world, and disables the rules.
    void UnloadWorld();
    // Play begins after a load: the quest repository fires its triggers again,
    // replays its rewards and meets the animation conditions left waiting.
    void SuperPreRun();
    int GetSuperPreRunCount() const { return superPreRunCount; }
    // The rules run once the world and the player are in place.
    void EnableGameEngine();
    bool IsGameEngineEnabled() const { return engineEnabled; }
    // Play ends: the player lists, local pets, teleports, activities and pet
    // bonuses are cleared and the camera goes back to its defaults.
    void ExitPlayingMode();
    int GetExitPlayingModeCount() const { return exitPlayingModeCount; }
    // The interface refuses input while this holds: the game loads, there
    // is no local player, or it is on its way somewhere.
    bool IsGameWaiting() const;
    // The path-finding obstacles drawn over the world, for debugging.
    bool GetShowDynamicObstacles() const { return showDynamicObstacles; }
    void SetShowDynamicObstacles(bool show) { showDynamicObstacles = show; }

    // ---- Pet bonuses, local pets and hero proxies ----

    // Sent to every machine once the engine is enabled; until then kept in
    // order (uninstalling then drops the first equal one).
    void InstallPetBonus(uint32_t owner, const std::string& record, uint32_t level);
    void UninstallPetBonus(uint32_t owner, const std::string& record, uint32_t level);
    size_t GetNumQueuedPetBonuses() const { return queuedPetBonuses.size(); }
    // Applied on every machine: the bonus is made from its record and listed.
    void SetPetBonus(uint32_t owner, const std::string& record, uint32_t level);
    // The first entry equal in all three (the record by exact name) goes.
    void RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level);
    // Every entry of the players of that network host (the top 4 bits of
    // the owner's id).
    void PurgePetBonus(int hostId);
    // Every entry, and the queued ones.
    void RemoveAllPetBonuses();
    struct GameEnginePetBonusStruct
    {
        uint32_t owner = 0;
        std::string record;
        uint32_t level = 0;
        std::unique_ptr<PetBonus> bonus;
    };
    const std::list<GameEnginePetBonusStruct>& GetPetBonusList() const { return petBonuses; }

    void RegisterLocalPet(uint32_t id);
    void UnregisterLocalPet(uint32_t id);
    bool IsLocalPet(uint32_t id) const;
    const std::vector<uint32_t>& GetLocalPetList() const { return localPets; }
    void ClearPetList() { localPets.clear(); }

    // The hero and boss proxies in play, by exact name.
    void RegisterProxyHeroBoss(const std::string& name) { heroBossProxies.insert(name); }
    void UnregisterProxyHeroBoss(const std::string& name) { heroBossProxies.erase(name); }
    bool IsProxyHeroBossInGame(const std::string& name) const { return heroBossProxies.count(name) != 0; }

    // ---- Pet bonus contributions, proxy selection and target queries ----

    // Each entry of the owner whose bonus applies to the pet types adds its
    // attributes of the kind at the entry's level.
    void ContributePetBonusCharAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                          CharAttributeAccumulator& accumulator) const;
    void ContributePetBonusSkillAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                           SkillAttributeAccumulator& accumulator) const;
    void ContributePetBonusOffensiveDamageAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                     CombatAttributeAccumulator& accumulator) const;
    void ContributePetBonusOffensiveModifierAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                       CombatAttributeAccumulator& accumulator) const;
    void ContributePetBonusRetaliationAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                 CombatAttributeAccumulator& accumulator) const;
    void ContributePetBonusDefenseAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                             CombatAttributeAccumulator& accumulator) const;
    void DumpPetBonuses() const;

    enum ProxyType : int
    {
        ProxyTypeNone = 0,
        ProxyTypeUnified = 1,
        ProxyTypeUnique = 2,
    };
    ProxyType GetProxyType(Proxy* proxy) const;
    // By the name of the first instance group holding the proxy; false (or
    // nothing) when it is in none or that name is empty.
    bool GetUnifiedProxyPool(Proxy* proxy, unsigned& pool);
    void SetUnifiedProxyPool(Proxy* proxy, unsigned pool);
    bool GetUnifiedProxyPoolName(const std::string& group, unsigned& pool);
    void SetUnifiedProxyPoolName(const std::string& group, unsigned pool);
    // The first call for a group selects one of its proxies.
    bool IsUniqueProxySelected(Proxy* proxy);
    // A cleared id, selecting nothing, for an empty group.
    UniqueId LoadAndSelectOneProxy(InstanceGroup* group);
    void ClearProxyInfo();
    void DumpGroupProxyData() const;

    // The target queries append object ids to out and never clear it.
    void FilterInvalidTargets(Team team, const std::vector<Entity*>& in, std::vector<uint32_t>& out, uint32_t excludeId,
                              bool friends, bool includeHidden) const;
    void GetTargetsInRadius(Team team, const WorldVec3& center, float radius, std::vector<uint32_t>& out,
                            uint32_t excludeId, bool friends, bool includeHidden) const;
    void GetTargetsInRadius(const Character& character, const WorldVec3& center, float radius,
                            std::vector<uint32_t>& out, uint32_t excludeId, bool friends, bool includeHidden) const;
    // Friends first, then foes.
    void GetAllTargetsInRadius(Team team, const WorldVec3& center, float radius, std::vector<uint32_t>& out,
                               uint32_t excludeId, bool includeHidden) const;
    void GetTargetsAlongRay(Team team, const WorldRay& ray, float length, std::vector<uint32_t>& out,
                            uint32_t excludeId, bool friends, bool includeHidden) const;
    void GetTargetsInCone(Team team, const WorldVec3& apex, const Vec3& direction, float angleDegrees, float length,
                          std::vector<uint32_t>& out, uint32_t excludeId, bool friends, bool includeHidden) const;
    // Left drawn for a while when debug volumes are shown.
    void GetTargetsInFrustum(Team team, const WorldFrustum& frustum, std::vector<uint32_t>& out, uint32_t excludeId,
                             bool friends, bool includeHidden);
    // A random one of the candidates not excluded; 0 when none is left.
    uint32_t PickObject(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded);

    // ---- Portals and gravestones ----

    struct TeleportInfo
    {
        uint32_t objectId = 0;
        uint32_t owner = 0;
        WorldCoords coords;
        std::string sectorTag;
    };
    struct GraveInfo
    {
        uint32_t objectId = 0;
        uint32_t owner = 0;
        WorldCoords coords;
    };
    static constexpr const char* kPortalRecord = "Records/Item/Teleporters/ArtifactShrine.dbr";
    static constexpr const char* kGravestoneRecord = "Records/ZIrad/Item/Gravestones/GravestoneGreece.dbr";
    // ---- Portals, gravestones, respawn, teleports and region loaders ----

    // The main player asks for a portal: at once when it has none, else
    // after a yes to "tagPortalDialog" (Update). Nothing while a request
    // waits or without a main player.
    void CreateFixedItemTeleport();
    // On every machine: one portal and one gravestone per player; the object
    // is placed only by the authority and only in a loaded level.
    void CreateFixedItemTeleportNetHook(const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                        const std::string& sectorTag);
    // Every entry whose object id or owner is the id.
    void DestroyFixedItemTeleportNetHook(uint32_t id);
    void RemovePortalsFor(uint32_t owner);
    const std::vector<TeleportInfo>& GetTeleportInfoList() const { return teleports; }
    // Null when absent.
    const TeleportInfo* GetTeleportInfo(uint32_t objectId) const;
    bool ValidateArtifactPortal(uint32_t objectId) const { return GetTeleportInfo(objectId) != nullptr; }
    bool HasFixedItemTeleport(uint32_t owner) const;
    bool MainPlayerHasPersonalTeleport() const { return HasFixedItemTeleport(GetPlayerId()); }
    // The act of the main player's first portal that lies in a region; 0 when none.
    ZonePage GetMainPlayersPersonalPortalZone() const;
    // Tells a joining player which portals exist.
    void SendFixedItemTeleports(uint32_t recipient);
    // The main player's gravestone replaces its old one on every machine.
    void CreateGravestone();
    void CreateGravestoneNetHook(const WorldCoords& coords, uint32_t owner, uint32_t objectId);
    void RemoveGravestone(uint32_t objectId);
    void RemoveGravestoneFor(uint32_t owner);
    const std::vector<GraveInfo>& GetGravestoneList() const { return gravestones; }
    // 0 when there is no such gravestone.
    uint32_t GetGraveOwner(uint32_t objectId) const;
    bool ValidateGravestone(uint32_t objectId) const { return GetGraveOwner(objectId) != 0; }
    // Null when the main player has none.
    const GraveInfo* GetMainPlayersGraveData() const;
    void SendFixedItemGravestones();
    // While the player is asked whether to replace the portal.
    bool IsWaitingOnTeleportConfirm() const { return waitingOnTeleportConfirm; }
    void StopWaitingOnTeleportConfirm() { waitingOnTeleportConfirm = false; }

    // The id of the respawn activity installed for the main player (running
    // at once); 0 when none could be made.
    uint32_t StartRespawnForLocalPlayer(const WorldVec3& target);
    // On the server: the respawn activity of a remote player.
    void CtoS_StartServerRespawnInbound(uint32_t player, const WorldVec3& target);
    // The teleport activity of the player's kind (main or other, authority or
    // client), started with the target in whole world units.
    void InstallTeleportActivity(uint32_t player, int x, int y, int z);
    void InitiatePlayerTeleport(int x, int y, int z) { InstallTeleportActivity(GetPlayerId(), x, y, z); }
    void StoC_StartTeleportInbound(uint32_t player, int x, int y, int z) { InstallTeleportActivity(player, x, y, z); }
    void CtoS_StartTeleportInbound(uint32_t player, int x, int y, int z) { InstallTeleportActivity(player, x, y, z); }
    // A debugging aid: the main player goes to the entity.
    void TryJump(int entityId);
    bool IsDeathLoaderActive(uint32_t activityId) const;

    // The loaders are owned by their callers; each is listed under its
    // player from its Initialize until it is deleted.
    NetworkRegionLoaderBase* CreateNetworkLoader(uint32_t player, const WorldVec3& target);
    NetworkRegionLoaderBase* CreateNetworkLoaderInbound(uint32_t player, const WorldVec3& target);
    // Null is ignored.
    void DestroyNetworkLoader(NetworkRegionLoaderBase* loader);
    void CreateNetworkLoaderOutbound(uint32_t /*player*/, const WorldVec3& /*target*/) {}
    void DestroyNetworkLoaderInbound(NetworkRegionLoaderBase* /*loader*/) {}
    void DestroyNetworkLoaderOutbound(NetworkRegionLoaderBase* /*loader*/) {}
    void RegisterNRLoader(uint32_t player, NetworkRegionLoaderBase* loader);
    // Every entry of the loader.
    void UnregisterNRLoader(NetworkRegionLoaderBase* loader);
    // The loader of the first entry of the player; null when none.
    NetworkRegionLoaderBase* FindNRLoader(uint32_t player) const;
    size_t GetNumNRLoaderEntries() const { return networkLoaders.size(); }
    // The other machine's state reaches the player's loader, when there is one.
    void CtoS_HandleNRLoaderStateChangeInbound(uint32_t player, NRLoaderState state);
    void StoC_HandleNRLoaderStateChangeInbound(uint32_t player, NRLoaderState state);

    // ---- Chat, bans and debug volumes ----

    struct ChatMessage
    {
        std::u16string sender;
        std::u16string text;
        uint8_t channel = 0;
    };
    void AddChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel);
    // Hands every waiting message to out and forgets them.
    void RemovePendingMessages(std::vector<ChatMessage>& out);
    // Asking queues a yes/no question and bans on yes (Update); not asking
    // tells every other player and bans the player by name.
    void BanPlayer(uint32_t player, bool ask);
    uint32_t GetPendingBan() const { return pendingBan; }
    // The frustum queries leave their frustums drawn for a while.
    void SetShowDebugVolumes(bool show) { showDebugVolumes = show; }
    bool GetShowDebugVolumes() const { return showDebugVolumes; }
    struct DebugFrustum
    {
        Frustum frustum;
        Region* region = nullptr;
        Color color;
        int milliseconds = 0;
    };
    const std::list<DebugFrustum>& GetDebugFrustums() const { return debugFrustums; }

    // ---- Markets ----

    // The market clients live in the client services; the refresh is the
    // server's (every market for id 0).
    void CreateMarketClient(uint32_t marketId);
    void DestroyMarketClient(uint32_t marketId);
    void ForceMarketRefresh(uint32_t marketId);

    // Entities asked for through the current network interface, also kept in
    // order for whoever looks.
    struct EntityRequest
    {
        WorldCoords coords;
        std::string record;
    };
    // Nothing for an empty record name.
    void CreateEntity(const WorldCoords& coords, const std::string& record);
    const std::vector<EntityRequest>& GetEntityRequests() const { return entityRequests; }
    // An item for the character (in its inventory), or dropped at the
    // coordinates when the id is 0, through the current network interface,
    // with an optional message text.
    void CreateItemForCharacter(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                                const std::u16string* message);

    // ---- Player and difficulty ----

    // Hands the local player to the camera and makes it the main player of
    // the player list (null forgets it there).
    void SetPlayer(Player* player);
    // The Player whose id the player list gives as the main player; null while
    // that id is 0 or the object is gone.
    Player* GetMainPlayer() const;
    // The main player's id as the player list knows it; 0 when none.
    uint32_t GetPlayerId() const;
    // The player whose id the player list gives for a network host.
    Player* GetHostPlayer(int hostId) const;
    // The override, or the player list's summary with the current difficulty.
    void GetPlayerInfo(PlayerInfo& info) const;
    // The name of a cached player; empty when not cached.
    std::u16string GetPlayerName(uint32_t playerId) const;
    // Kept in the engine's game information.
    GameDifficulty GetGameDifficulty() const;
    void SetGameDifficulty(GameDifficulty difficulty);
    // "Normal", "Epic", "Legendary"; "Invalid" for any other value.
    static const char* GetGameDifficultyAsString(GameDifficulty difficulty);
    // What the tutorial watches; the player, inventory and item code write it.
    struct TutorialCounters
    {
        int regularSkillPoints = 0;
        int masteryPoints = 0;
        bool potionPickedUp = false;
        bool potionUsed = false;
        bool scrollUsed = false;
        int inventoryTimer = 0;
        int itemsPickedUp = 0;
        int unspentAttributePointsTimer = 0;
        bool hotSlotsCustomized = false;
        int hotSlotTimer = 0;
        int deaths = 0;
        int unspentSkillPointsTimer = 0;
        // A label key that hides broken (or broken and common) loot was used.
        bool labelFilterKeyUsed = false;
    };
    TutorialCounters& GetTutorialCounters() { return tutorialCounters; }
    static constexpr unsigned kNumTutorialPages = 41;
    // Nothing for a page beyond the last or one already unlocked; with notify
    // game event 54 tells the interface.
    void UnlockTutorialPage(unsigned page, bool notify);
    bool IsTutorialPageUnlocked(unsigned page) const { return page < kNumTutorialPages && tutorialPages.test(page); }
    // The pages in the order they were unlocked.
    const std::vector<int>& GetTutorialUnlockList() const { return tutorialUnlockList; }
    // A new hero starts the tutorial from its first page.
    void ResetTutorialState();
    int GetTutorialResetCount() const { return tutorialResetCount; }
    // Asks the program's interface for a backup of the game; false without
    // an interface or when the backup failed.
    bool BackupGame();
    // Asks the program's interface to save: false without one; true at once
    // while auto-save is off.
    bool AutoSave();
    bool AutoSaveQuest(bool immediately);

    // The requests the rules hand to the program's interface (GetUI); each
    // answers false, or does nothing, while none is installed.
    bool SaveGame();
    bool SaveGame(GameDifficulty difficulty);
    bool SaveQuest(bool immediately);
    bool DisplaySkillReallocationWindow(uint32_t npcId);
    bool DisplayEnchanterWindow(uint32_t npcId);
    // The caravan is remembered for its goodbye even when the window stays shut.
    bool DisplayCaravanWindow(uint32_t caravanId);
    uint32_t GetCaravanId() const { return caravanId; }
    bool GiveArtifactToEnchanterWindow(uint32_t itemId);
    bool GiveRecoveredItemToEnchanterWindow(uint32_t itemId);
    void HandleInboundInspectHelper(const InspectHelperPacket* packet);
    // Nothing when the id names no character.
    void InspectPlayer(uint32_t characterId);

    // Where the library reports its failed assertions; kept for the
    // program's assertion support, like the engine's. The two switches are
    // the assertion support's own.
    static void InitializeAssertHandler(AssertHandler handler, bool first = false, bool second = false);
    static AssertHandler GetAssertHandler();
    static void SetAssertHandlerLogPath(const std::string& path);
    static std::string GetAssertHandlerLogPath();

    // ---- Network roles ----

    // The role of this machine: single player (the start), client or server.
    // The switch only exchanges pointers; nothing is sent or reset.
    void SetAsNetworkStub();
    void SetAsNetworkClient();
    void SetAsNetworkServer();
    GameEngineNetworkInterface* GetNetworkInterface() const { return currentInterface; }
    // The same interface, as what markets and trades send through.
    MarketTradeNetwork* GetMarketTradeNetwork() const;
    GameEngineNetworkInterface* GetInboundNetworkInterface() const;
    GameEngineServerServicesModuleBase* GetServerServices() const { return currentServerServices; }
    GameEngineClientServicesModule* GetClientServices() const { return currentClientServices; }
    // True where a player manager of the server runs: on a server and in
    // single-player play.
    bool IsServerOrSingle() const;
    // Null on a client.
    PlayerManagerServer* GetPlayerManagerServer() const;
    PlayerManagerClient* GetPlayerManagerClient() const;
    // The client's list of the players in the game; null where no client runs.
    const std::vector<PlayerNetBasicInfo>* GetPlayerInfoCache() const;
    // The ids of the players in the game by the client's list; none where no client runs.
    const std::vector<uint32_t>& GetAllPlayersInGame() const;
    bool IsPlayerInGame(uint32_t player) const;
    // Tells the other machines where a character of this one was teleported; nothing offline.
    void SendTeleportedPosition(uint32_t entityId, const WorldCoords& where) const;
    // A host left: its players leave the player lists.
    void RemovePlayerFromGame(int host);
    // The character of that id leaves its leader; nothing for another id.
    void UnJoinLeader(uint32_t id, bool flag);

    // Forwarders to the current network interface.
    void CreateItem(const WorldCoords& coords, ItemReplicaInfo& item);
    void CreateItemCopy(const WorldCoords& coords, uint32_t itemId);
    void CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId);
    void DestroyGravestone(uint32_t objectId);
    void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                 const std::string& sectorTag, uint32_t recipient);
    void DestroyFixedItemTeleport(uint32_t objectId);
    void HandleBonusToServerOutbound(const Bonus& bonus, const WorldVec3& position, uint32_t killer);
    void AddPlayerToParty(uint32_t player, int32_t party);
    // Tells the inviting side first: the main player alone, or its party.
    void InvitePlayerToParty(uint32_t player, int32_t party);
    void DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag);
    void DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text);
    void SendChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel,
                         const std::vector<uint32_t>& recipients);
    void GameWonMsg(uint32_t killer);
    void UnJoinLeader_Net(uint32_t id, bool flag);
    void QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, const WorldVec3& position,
                          bool allowInterruptions);
    void QuestCommandWalk(uint32_t character, uint32_t target, const WorldVec3& position, bool allowInterruptions);
    void QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping,
                                   bool allowInterruptions);
    void QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location,
                              bool allowInterruptions);
    void QuestCommandLockFixedItem(uint32_t objectId, bool locked);
    void QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open);
    void QuestCommandEnableMonsterSkills(uint32_t objectId, bool on);
    void MonsterUseController(uint32_t objectId, int32_t controllerType);
    void SendQuestPacket(const std::vector<uint32_t>& data, uint32_t receiver, bool conditionSet);

    // Packets sent straight through the engine's current connection manager.
    void SendPartyRequestResponse(uint32_t player, uint32_t inviter, bool answer);

    void CtoS_StartTeleportOutbound(uint32_t player, int x, int y, int z);
    void StoC_StartTeleportOutbound(uint32_t player, int x, int y, int z);
    // To every cached player's host but the main player's and the teleporting one's.
    void ServerPropegateTeleport(uint32_t player, int x, int y, int z);
    void CtoS_HandleNRLoaderStateChangeOutbound(uint32_t id, int state);
    void StoC_HandleNRLoaderStateChangeOutbound(uint32_t id, int state);
    void CtoS_InitiateServerRespawnLoaderOutbound(const WorldVec3& position);
    void SendInspectRequest(uint32_t target);
    void HandleInspectRequest(uint32_t requester);

    // ---- Rules services ----

    bool GetDesignerVariable(const char* name, float& value) override;
    // Stores the level and announces it (game event 55).
    void SetGameBalanceLevel(int level);
    unsigned GetBalanceDifficulty() const { return gameBalanceLevel; }
    void SetMarketItemCostStored(unsigned cost) { marketItemCost = cost; }
    // From then on GetPlayerInfo answers {level, level, level, 1, difficulty}.
    void ImplantStatisticRunGameInfo(unsigned difficulty, unsigned level);

    // The experience equation's result, max(value, 0) + 0.5 truncated; the
    // monster experience unchanged without an equation.
    unsigned CalculateExperienceReward(unsigned monsterLevel, uint32_t player, unsigned monsterExperience);
    // The death penalty equation's result clamped to the record's bounds.
    unsigned GetPlayerDeathExperiencePenalty(Player* player, uint32_t killerId);
    void RegisterExperienceLoss(uint32_t player, int amount);
    unsigned GetPlayerExperienceRedemptionAmount(uint32_t player) const;
    void PlayerExperienceRedemption(uint32_t player, bool send);

    // The damage registry: on the authority only, players never registered,
    // pets booked to their master.
    void RegisterDamage(uint32_t victim, uint32_t attacker, float damage);
    void RemoveDamageEntry(uint32_t victim);
    float GetTotalDamageDone(uint32_t victim) const;
    float GetDamageByAttacker(uint32_t attacker, uint32_t victim) const;
    // A fraction; 0 when nothing was registered.
    float GetPlayerDamagePercent(uint32_t attacker, uint32_t victim) const;
    // The master of a pet or summoned creature, else the id itself.
    uint32_t GetMasterAttacker(uint32_t id) const;

    void HandleBonusToServerInbound(const Bonus& bonus, const WorldVec3& position, uint32_t killer);
    // The handler of event 11 (creature death).
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);
    // On every machine: the interface's notice, an auto-save, and the next
    // difficulty unlocked and saved for players partied with the killer.
    void GameWon(uint32_t killer);

    CharacterActionPermission CheckPlayerAction(int requested, int running) const;
    // 1 to 32767; item replicas carry it in 16 bits.
    unsigned short GetRandomSeed();

    // ---- Notifications, party answers and interface services ----

    // An on-screen notification: text tags the interface localizes, or
    // ready texts.
    struct UINotification
    {
        std::vector<std::string> tags;
        std::vector<std::u16string> texts;
        UINotificationType type = 0;

        bool operator==(const UINotification&) const = default;
    };
    // Each empties the queue first with clearFirst, then queues the
    // notification unless it equals the last one queued.
    void AddUINotificationTag(UINotificationType type, const std::string& tag, bool clearFirst);
    void AddUINotificationTag(UINotificationType type, const std::vector<std::string>& tags, bool clearFirst);
    void AddUINotification(UINotificationType type, const std::u16string& text, bool clearFirst = false);
    void AddUINotification(UINotificationType type, const std::vector<std::u16string>& texts, bool clearFirst);
    int GetNumNotifications() const { return static_cast<int>(uiNotifications.size()); }
    // Removes and returns the oldest; an empty one when none waits.
    UINotification TakeTopNotification();
    const std::vector<UINotification>& GetUINotifications() const { return uiNotifications; }
    // The bonus experience of a hero (kind 1) or boss (kind 0) kill: its
    // texts queued, and the short one floating over the main player.
    void HandleExperienceNotification(uint32_t player, unsigned kind, unsigned amount);

    // Answers to this player's party requests, as they arrive.
    struct PartyRequestResponse
    {
        uint32_t player = 0;
        bool answer = false;
    };
    void RegisterPartyRequestResponse(uint32_t player, bool answer) { partyResponses.push_back({player, answer}); }
    int GetNumPartyRequestResponses() const { return static_cast<int>(partyResponses.size()); }
    // Removes and returns the oldest; a cleared answer when none waits.
    PartyRequestResponse GetTopPartyRequestResponse();

    // The message of that tag to every cached player.
    void BroadcastMessageRemote(uint32_t subject, bool asBubble, const std::string& tag);

    // Every page, each announced.
    void UnlockAllTutorials();

    // The caravan sacks. A copy of the item (under a new id) goes in; a
    // potion merges into a stack of its kind when it can. A copy that does
    // not end up in the sack is destroyed.
    bool AddItemToStash(const Vec2& position, uint32_t itemId, bool silent);
    bool AddItemToTransfer(const Vec2& position, uint32_t itemId, bool silent);
    bool RemoveItemFromStash(uint32_t itemId);
    // Also remembers the id as the last item taken out of the transfer sack.
    bool RemoveItemFromTransfer(uint32_t itemId);
    bool IsItemInTransfer(uint32_t itemId) const;
    uint32_t GetLastRemovedTransferItem() const { return lastRemovedTransferItem; }
    // Transfers cost nothing and are never refunded.
    unsigned GetItemTransferCost(uint32_t /*itemId*/) const { return 0; }
    bool CanRefundTransfer(uint32_t /*itemId*/) const { return false; }
    void AddItemToTransferRefund(uint32_t /*itemId*/) {}
    void RemoveItemFromTransferRefund(uint32_t /*itemId*/) {}
    void ClearTransferRefundList();
    // The cost line of an item outside the transfer sack.
    void CreateUIPlayerTransferText(uint32_t itemId, std::vector<GameTextLine>& lines) const;

    // The market requests of the interface, each answered by the market
    // client of that id; without one they do nothing and answer false, 0 or
    // null.
    MarketItemStatus GetMarketItemStatus(uint32_t marketId, uint32_t itemId) const;
    InventorySack* GetMarketInventorySack(uint32_t marketId, Market_TypeEnum type);
    const InventorySack* GetMarketInventorySack(uint32_t marketId, Market_TypeEnum type) const;
    bool GetMarketIsItemAffordable(uint32_t marketId, uint32_t itemId) const;
    void OpenMarket(uint32_t marketId, Market_TypeEnum& type, const Vec2& position);
    void CloseMarket(uint32_t marketId);
    void CreateUIPlayerSellText(uint32_t marketId, uint32_t itemId, std::vector<GameTextLine>& lines) const;
    void CreateUIPlayerBuyText(uint32_t marketId, uint32_t itemId, std::vector<GameTextLine>& lines) const;
    bool PlayerPurchaseRequest(uint32_t marketId, uint32_t itemId);
    bool PlayerSaleRequest(uint32_t marketId, uint32_t itemId, bool flag);
    // The record's market sounds, once EnableGameEngine made them.
    void PlayMarketPurchaseSound() const;
    void PlayMarketSaleSound() const;

    // 32 x 32 pixels, scaled down with the screen while downsizing.
    void GetInventoryCellSize(float& width, float& height) const;
    // The remembered caravan says goodbye; the id is forgotten.
    void CaravanGoodbye();
    // "<mod> ~ <level's last part>" in a mod, else the default map's name.
    std::u16string GetMapName() const;
    // The markers of the detail map: the entities in view, the main
    // player's gravestone and every cached player.
    void GetDetailMapData(std::vector<MinimapGameNugget>& out, const WorldFrustum& frustum) const;

    // Skill tooltips; nothing for a null skill.
    static void GenerateUISkillText(const Skill* skill, std::vector<GameTextLine>& lines, const SkillReasons* reasons,
                                    bool brief, bool reclaim, int reclaimCost);
    static void GenerateUISkillInfo(const Skill* skill, std::vector<GameTextLine>& lines);
    static void GenerateUIScrollSkillText(const Skill* skill, std::vector<GameTextLine>& lines);

    SimulationInformation& GetSimInformation() { return *simInformation; }
    // A main player exists and is alive.
    bool IsPlayerAlive() const;
    void DefaultSpawn(uint32_t /*player*/) {}

private:
    friend class GameEngineTestPeer;

    class CreatureDeathHandler : public EventHandlerInterface
    {
    public:
        CreatureDeathHandler();
        ~CreatureDeathHandler() override;
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "GameEngine"; }
        GameEngine* owner = nullptr;
    };

    struct DamageLine
    {
        uint32_t attacker;
        float damage;
    };

    struct QueuedPetBonus
    {
        uint32_t owner;
        std::string record;
        uint32_t level;
    };

    void LoadFromDatabase(const std::string& recordPath);
    void ReadRecord(const LoadTable& table);
    void ReadRuleTables(const LoadTable& table);
    void ReadTextStyles(const LoadTable& table);
    void ReadLootWeights(const LoadTable& table);
    void UpdateTutorial(int milliseconds, const Player* mainPlayer);
    void QueueNotification(UINotification notification, bool clearFirst);
    MarketClient* FindMarketClient(uint32_t marketId) const;
    // The copy of an item goes into one of the caravan sacks.
    bool AddItemCopyToSack(InventorySack& sack, const Vec2& position, uint32_t itemId, bool silent);
    void UpdatePortalConfirmation();
    void UpdateMusic();
    void UpdateBanConfirmation();
    void UpdateDebugVolumes(int milliseconds);
    // Places a portal or gravestone object on the authority when its level is loaded.
    Entity* PlaceNetObject(const char* record, const WorldCoords& coords, uint32_t objectId);
    void InitializeActionMatrix();
    void InitializeMonsterRaceMap();
    void FillClassArray();
    void SetClassEntry(unsigned first, unsigned second, const char* tag);
    void Send(NetPacket& packet, bool toServer);

    // 1. Item seed bounds.
    int seedMinimum = 1;
    int seedMaximum = 0x7fff;
    TutorialCounters tutorialCounters;
    int tutorialResetCount = 0;
    // 3. Play state.
    bool engineEnabled = false;
    bool autoSave = true;
    // 4-6.
    // The party whose yes or no answers the question about replacing a portal.
    static constexpr DialogManager::InterestedParty kPortalReplacementParty = 5;
    DialogManager dialogManager;
    std::vector<UINotification> uiNotifications;
    std::unique_ptr<PartyManager> partyManager;
    std::unique_ptr<TradeManager> tradeManager;
    std::unique_ptr<TeamManager> teamManager;
    // 7-8.
    Color overlayColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::string recordPath = kRecordPath;
    // 10-11. Skill resources.
    std::map<Name, std::unique_ptr<SkillProfile>> skillResources;
    std::unique_ptr<SkillProfile> nullSkillResource;
    std::vector<int> skillMasteryTierLevels;
    std::string marketPurchaseSoundName;
    std::string marketSaleSoundName;
    uint32_t marketPurchaseSound = 0;
    uint32_t marketSaleSound = 0;
    // 12.
    RandomUniformLocked randomGen;
    // 13. Tuning (defaults before the record is read).
    float armorDefensiveAbsorption = 0.0f;
    float meleeRange = 0.4f;
    float shortRange = 2.0f;
    float moderateRange = 4.0f;
    float longRange = 8.0f;
    float maximumRange = 12.0f;
    float minRotationSpeed = 3.0f;
    float maxRotationSpeed = 10.0f;
    float pathSlowdownLength = 0.3f;
    float minPlayerRotationSpeed = 3.0f;
    float maxPlayerRotationSpeed = 10.0f;
    float playerPathSlowdownLength = 0.3f;
    float meleeAutoTargetDistance = 2.5f;
    float meleeTargetDistance = 3.0f;
    float alertDistance = 2.0f;
    // 14-15.
    std::unique_ptr<GameCamera> camera;
    GameUIInterface* userInterface = nullptr;
    // 17. Designer equations.
    std::unique_ptr<DesignerEquation<float>> experienceEquation;
    std::unique_ptr<DesignerEquation<float>> deathPenaltyEquation;
    // 18. Designer variables.
    PlayerInfo variablePlayerInfo;
    unsigned monsterLevel = 0;
    unsigned averagePartyLevel = 0;
    unsigned monsterExperience = 0;
    unsigned playerLevel = 0;
    // 19.
    int deathPenaltyMin = 0;
    int deathPenaltyMax = 0;
    // 20.
    std::map<uint32_t, std::vector<DamageLine>> damageRegistry;
    std::string itemForearmAnimationName;
    std::map<std::string, std::unique_ptr<ItemSet>> itemSets;
    std::map<ItemClassification, ItemClassificationInfo> itemClassifications;
    // 21-22.
    std::unique_ptr<AttributePak> monsterAttributePak;
    std::unique_ptr<AttributePak> playerAttributePak;
    std::unique_ptr<AttributePak> petAttributePak;
    Vec2 sackDims[2];
    // 23.
    std::map<MonsterClassification, std::u16string> monsterColors;
    // Race name -> (singular tag, plural tag).
    std::map<std::string, std::pair<std::string, std::string>> monsterRaces;
    static constexpr unsigned kNumMasteries = 9;
    std::string classTags[kNumMasteries][kNumMasteries];
    // 24.
    CreatureDeathHandler creatureDeathHandler;
    // 25. Network roles.
    GameEngineNetworkInterface* currentInterface = nullptr;
    std::unique_ptr<GameEngineOutboundInterface> outboundInterface;
    std::unique_ptr<GameEngineInboundInterface> inboundInterface;
    GameEngineClientServicesModule* currentClientServices = nullptr;
    GameEngineServerServicesModuleBase* currentServerServices = nullptr;
    std::unique_ptr<GameEngineServerServicesModuleBase> nullServerServices;
    std::unique_ptr<GameEngineServerServicesModule> serverServices;
    std::unique_ptr<GameEngineClientServicesModule> clientServices;
    // 26.
    mutable CriticalSection skillResourceLock;
    CriticalSection proxyPoolLock;
    // 28.
    std::vector<uint32_t> localPets;
    // 29.
    CharacterActionPermission actionMatrix[kNumCharacterActionTypes][kNumCharacterActionTypes];
    // 30.
    std::map<GameTextClass, GameTextStyle> textStyles;
    // 31.
    uint32_t pendingBan = 0;
    WorldCoords pendingPortalCoords;
    uint32_t pendingPortalOwner = 0;
    uint32_t pendingPortalObjectId = 0;
    std::string pendingPortalSectorTag;
    bool waitingOnTeleportConfirm = false;
    // 32.
    std::vector<ChatMessage> pendingChatMessages;
    std::vector<PartyRequestResponse> partyResponses;
    uint32_t lastRemovedTransferItem = 0;
    std::unique_ptr<SimulationInformation> simInformation;
    std::map<MonsterClassification, RandomizerWeightModifiers> monsterLootWeights;
    std::map<ChestClassification, RandomizerWeightModifiers> chestLootWeights;
    // 33.
    std::vector<int> tutorialUnlockList;
    std::bitset<kNumTutorialPages> tutorialPages;
    // 34.
    std::bitset<kNumRenderingDisableReasons> renderingDisabled;
    int needsSleepCounter = 0;
    bool playerCompletedLevel = false;
    bool playerUnlockedLevel = false;
    bool mouseLocked = false;
    bool disableTutorialAutoPop = false;
    // 35.
    unsigned gameBalanceLevel = 0;
    // 36.
    bool gameLoading = true;
    bool saveEnabled = true;
    bool transferOpen = false;
    // 37.
    std::unique_ptr<InventorySack> playerStash;
    std::unique_ptr<InventorySack> playerTransfer;
    unsigned marketItemCost = 0;
    // 38.
    std::map<uint32_t, int> experienceLosses;
    float redemptionMultiplier = 0.5f;
    // 39.
    std::string caravanDriverTag;
    uint32_t caravanId = 0;
    std::list<GameEnginePetBonusStruct> petBonuses;
    std::vector<QueuedPetBonus> queuedPetBonuses;
    // 40.
    std::unique_ptr<SkillManagerLite> skillManagerLite;
    // 41.
    bool statisticOverride = false;
    PlayerInfo statisticPlayerInfo;

    // 43.
    bool showDebugVolumes = false;
    std::list<DebugFrustum> debugFrustums;
    // Portals, gravestones and hero proxies in play.
    std::vector<TeleportInfo> teleports;
    std::vector<GraveInfo> gravestones;
    struct NRLoaderEntry
    {
        NetworkRegionLoaderBase* loader;
        uint32_t player;
    };
    std::vector<NRLoaderEntry> networkLoaders;
    // Instance group name -> selected proxy; group name -> unified pool.
    std::map<std::string, UniqueId> selectedProxies;
    std::map<std::string, unsigned> unifiedProxyPools;
    std::set<std::string> heroBossProxies;

    // Without an engine the difficulty is kept here.
    GameDifficulty fallbackDifficulty = GameDifficultyNormal;
    bool tobrinDebug = false;
    int updateCount = 0;
    int superPreRunCount = 0;
    int exitPlayingModeCount = 0;
    bool showDynamicObstacles = false;
    std::vector<EntityRequest> entityRequests;
};

// The game-rules object; null before InitializeObjects and after
// ShutdownObjects. A plain (C) name, exported from the library.
extern "C" GameEngine* gGameEngine;

} // namespace GAME
