#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Characters/Character.h"

namespace GAME {

class Action_IlluminateNpc;
class Action_UpdateNPCDialog;
class DialogPak;
class GraphicsAnim;
class NpcDialogPak;
class SoundDescriptor;
struct BoatMasterData;

// A character the player talks to: invincible, never fights, driven by an
// NPC controller. It holds its dialog pack and the mark above its head, the
// quest hooks that change them, the characters it chats with, its herd and
// its level state.
class Npc : public Character
{
    GAME_DECLARE_CLASS(Npc)

public:
    // Which marks an NPC shows (set by the quest action that lights it up).
    enum DialogType : int32_t
    {
        DialogTypeExclamation = 1,
        DialogTypeQuestion = 2,
        DialogTypeGlow = 3,
        DialogTypeDefault = 4,
        DialogTypeService = 5,
    };

    static constexpr const char* kQuestionLit = "Records/Effects/ObjectEffects/Question01.dbr";
    static constexpr const char* kQuestionTalked = "Records/Effects/ObjectEffects/Question03.dbr";
    static constexpr const char* kExclamationLit = "Records/Effects/ObjectEffects/Exclaimation02.dbr";
    static constexpr const char* kExclamationTalked = "Records/Effects/ObjectEffects/Exclaimation03.dbr";
    static constexpr const char* kGlowEffect = "Records/Effects/EnvironmentFX/NPCEffect.dbr";
    static constexpr const char* kAnchorMark = "Records/Effects/ObjectEffects/Anchor01.dbr";
    static constexpr const char* kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr const char* kEditorController = "Records/Controllers/Editor/EditorController.dbr";
    static constexpr const char* kNpcController = "Records/Controllers/Npc/Npc2Controller.dbr";
    static constexpr const char* kHerdAnimalController = "Records/Controllers/Npc/NpcHerdAnimalController.dbr";
    static constexpr const char* kHerderController = "Records/Controllers/Npc/NpcHerderController.dbr";
    static constexpr int kConversationCoolDownMs = 1000;

    Npc();
    ~Npc() override;

    // A character engages the NPC: it converses with it.
    virtual void OnPlayerInteract(uint32_t characterId, bool firstFlag, bool secondFlag);
    // The conversation with that character has ended.
    void OnConversationEnd(uint32_t characterId);
    virtual void Converse(uint32_t characterId);
    const std::vector<uint32_t>& GetConversationPartners() const { return partners; }
    // The first character in conversation with it; 0 for none.
    uint32_t GetSocialTarget() const { return partners.empty() ? 0 : partners.front(); }

    // ---- Record, controller, frame ----
    void Load(const LoadTable& table) override;
    // Creates the controller the load chose (a stub on a client).
    virtual void LoadController();
    void InitialUpdate() override;
    void UpdateSelf(int elapsedMs) override;
    bool IsOfInterest() const override;
    bool ShouldServerSpawn() const override { return true; }
    void SetVisibility(bool visible) override;
    void SetVisibility(Visibility visibility) override;
    // Replaces the controller by one from the record (outside editor mode).
    void SetController(const std::string& record);
    const std::string& GetControllerRecord() const { return controllerRecord; }
    // A plain NPC is on the map only when its record asks and it is visible.
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;
    static constexpr int32_t kMapKind = 2;
    // A "Sheep" turns in proportion to its speed: 0.75 and 2.25 times the
    // length of its motion; any other style keeps the character's limits.
    float GetMinRotationSpeed() const;
    float GetMaxRotationSpeed() const;

    // ---- Level state and replication ----
    bool ShouldSaveState() const override;
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;
    // The loot level a receiver rolls an NPC's equipment at: the message
    // does not carry the sender's.
    static constexpr uint16_t kReplicatedLootLevel = 1;

    // ---- Dialog and marks ----
    virtual void Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog* action, bool heard);
    void Dialog_Illuminate(Action_IlluminateNpc* action);
    void Dialog_Deluminate();
    void SetDialogType(DialogType type) { dialogType = type; }
    DialogType GetDialogType() const { return dialogType; }
    bool HasDialog() const { return dialogPak != nullptr; }
    DialogPak* GetDialogPak() const { return dialogPak; }
    void DestroyDialogPak();
    void Dialog_Push(DialogPak* pack);
    void Dialog_Push(const std::string& record);
    void Dialog_Append(DialogPak* pack);
    void Dialog_Append(const std::string& record);
    // The first pack of the stack, now the caller's; null when empty.
    DialogPak* Dialog_Pop();
    size_t GetDialogStackSize() const { return dialogStack.size(); }
    size_t GetSpokenPackCount() const { return spokenPacks.size(); }
    virtual bool Dialog_DoOverridePlaybackType() { return false; }
    virtual void Dialog_OverridePlayback(const SoundDescriptor&) {}
    void SpeakOut(uint32_t target);
    // 1 within 3 units of the local player, 0 from about 7.16 on.
    float GetDialogFade() const;
    float GetDistanceToPlayer() const;
    int GetGreetingTimer() const { return greetingTimer; }
    bool IsDirty() const { return dirty; }
    Action_UpdateNPCDialog* GetDialogAction() const { return dialogAction; }
    Action_IlluminateNpc* GetIlluminationAction() const { return illuminationAction; }
    virtual bool DoSuppressQuestion() { return true; }

    // ---- Conversation ----
    bool IsAvailableForConversations() const { return availableForConversations && conversationCoolDown <= 0; }
    void SetDispenseItem(uint32_t player, const std::string& record) { dispenseItems[player] = record; }
    virtual Character* GetChatTarget() { return nullptr; }
    // Loaded at record load, held until the NPC goes; null without graphics.
    const GraphicsAnim* GetAlertAnim() const { return alertAnim; }
    const std::string& GetAlertAnimName() const { return alertAnimName; }
    float GetAlertAnimSpeed() const { return alertAnimSpeed; }
    virtual void PlayAlertSound() {}
    void SetChatEnable(bool enable) { chatEnable = enable; }
    bool GetChatEnable() const { return chatEnable; }
    void AddSocialTarget(uint32_t id);
    void DeleteSocialTarget(uint32_t id);
    void UpdateSocialTargetList() {}
    bool IsChatting() const { return !partners.empty(); }
    bool IsChattingWithPlayer(uint32_t id) const;
    bool IsAlerted() const { return false; }

    // ---- Attraction and herds ----
    bool IsNpcAttractor() const { return attractor; }
    // Milliseconds, drawn between the record's bounds for an attractor; 0 otherwise.
    int GetAttractionTime() const;
    bool CanBeAttracted() const { return canBeAttracted && ignoreAttractionTime <= 0; }
    void SetIgnoreAttractionTime(int ms) { ignoreAttractionTime = ms; }
    bool IdleBetweenWaypoints() const { return idleBetweenWaypoints; }
    void SetQuestCommanded(bool commanded) { questCommanded = commanded; }
    bool IsQuestCommanded() const { return questCommanded; }
    void OnDebugRenderClick() { debugRender = !debugRender; }
    bool IsInHerd() const { return inHerd; }
    const std::string& GetHerderFor() const { return herderFor; }
    bool IncludeInMap() const;

    // ---- Boat masters and the player's records ----
    void SetBoatMaster(bool enable, const std::string& question, int x, int y, int z);
    bool IsBoatMaster() const;
    bool GetBoatMaster(BoatMasterData& out) const;
    void SetPlayerNpcDialog(Action_UpdateNPCDialog* action);
    void SetPlayerNpcIllumination(Action_IlluminateNpc* action);
    bool IsPlayerNpcDialog() const;
    int32_t GetPlayerNpcDialog() const;
    bool IsPlayerNpcIllumination() const;
    int32_t GetPlayerNpcIllumination() const;
    // Fires again the quest actions the local player's records name.
    void RestoreInteractState();

protected:
    // The local player's id and whether the id is it.
    static uint32_t LocalPlayerId();
    static bool IsLocalPlayer(uint32_t id) { return id != 0 && id == LocalPlayerId(); }
    void MarkDirty() { dirty = true; }
    void SetCurrentPack(DialogPak* pack) { dialogPak = pack; }
    virtual void Update_Dialog(int elapsedMs);
    // The service kinds (caravan, merchant, reallocator, enchanter): their
    // pack is a merchant pack, replaced without marks or player records.
    void ReplaceWithServicePak(const char* pack);
    // Puts the merchant pack in the mode and speaks it in 2-D.
    void SpeakServicePak(int32_t mode);
    void SetServicePakMode(int32_t mode);
    void SetGreetingTimer(int ms) { greetingTimer = ms; }
    std::string NormalizedName() const;
    // One map entry of the kind with the NPC's description, position and facing.
    void AppendMapNugget(std::vector<MinimapGameNugget>& nuggets, int32_t kind);

    DialogType dialogType = DialogTypeDefault;

private:
    void JoinHerd();
    bool HasLoopingQuestAnimation() const;
    // Turns the mark above the head about the vertical to face the camera.
    void TurnMarkToCamera();

    std::vector<uint32_t> partners;
    std::string dialogPakName;
    DialogPak* dialogPak = nullptr;
    int greetingTimer = -1;
    mutable bool dirty = false;
    Action_IlluminateNpc* illuminationAction = nullptr;
    Action_UpdateNPCDialog* dialogAction = nullptr;
    std::string alertAnimName;
    const GraphicsAnim* alertAnim = nullptr;
    float alertAnimSpeed = 1.0f;
    bool chatEnable = true;
    bool includeInMap = false;
    std::vector<std::unique_ptr<DialogPak>> dialogStack;
    std::vector<std::unique_ptr<DialogPak>> spokenPacks;
    bool availableForConversations = true;
    int conversationCoolDown = 0;
    bool inHerd = false;
    std::string herderFor;
    bool attractor = false;
    int attractionTimeMin = 3;
    int attractionTimeMax = 4;
    bool canBeAttracted = true;
    int ignoreAttractionTime = 0;
    bool idleBetweenWaypoints = false;
    bool questCommanded = false;
    bool debugRender = false;
    std::string controllerRecord;
    std::map<uint32_t, std::string> dispenseItems;
    LootStruct receivedLoot;
    bool receivedLootValid = false;
    bool applyingRecordPak = false;
};

} // namespace GAME
