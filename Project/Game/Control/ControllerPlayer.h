#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Engine/Triggers/TriggerToken.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"

namespace GAME {

class HotSlotOption;
class Player;

// The controller of the local player's character: the one entry through
// which the in-game interface makes the hero act. It keeps the context of a
// click (held button, repeat target and point, the foe and friend picked
// under the cursor) and hands every request to the executing player state,
// which turns it into a state, an action or a command. It also drives the
// respawn after death and keeps a small mailbox of texts for the interface.
class ControllerPlayer : public ControllerAI
{
    GAME_DECLARE_CLASS(ControllerPlayer)

public:
    ControllerPlayer();
    ~ControllerPlayer() override;

    void Load(const LoadTable& table) override;
    // The machine, then the player's bags.
    void Update(int ms) override;
    CharacterActionPermission CheckAction(CharacterActionType type) override;

    // ---- Requests from the interface ----
    // A click: true when it became a plain move. `target` is the object under
    // the cursor (0 ground) and is written back.
    bool HandleActionFromMouse(bool primary, bool standStill, bool panelTarget, bool repeat, const WorldVec3& point,
                               unsigned& target);
    bool SendSkillAction(Character& character, bool standStill, bool panelTarget, unsigned skill,
                         const WorldVec3& point, unsigned& target);
    virtual bool UseItem(uint32_t itemId, bool flag);
    virtual bool ReleasePet(uint32_t petId);
    virtual bool UseRelic(uint32_t relicId, uint32_t targetId);
    void SetPet(uint32_t id) { pet = id; }
    uint32_t GetPet() const { return pet; }
    // Sends the stored pet at the foe under the cursor, else to the point.
    bool HandlePetAction(Character& character, bool, bool, const WorldVec3& point, unsigned& target);

    void SetCombatEnemy(uint32_t id) { combatEnemy = id; }
    void SetCombatAlly(uint32_t id) { combatAlly = id; }
    uint32_t GetCombatEnemy() const { return combatEnemy; }
    uint32_t GetCombatAlly() const { return combatAlly; }

    // The hot slot the button uses now; null without a player.
    HotSlotOption* GetPrimarySlotOption() const;
    HotSlotOption* GetSecondarySlotOption() const;
    bool AreHotSlotsDisabled() const;
    bool IsAnyHotSlotActive() const;
    // The option a key activated, waiting for a target (then forgotten).
    HotSlotOption* TakeActiveSlotOption() const;
    bool IsSecondarySlotUsable() const;
    void ActivateSecondarySlot() const;
    // The skill of a skill option; 0 for none or another kind of option.
    static uint32_t GetOptionSkillId(const HotSlotOption* option);
    static bool IsSkillOption(const HotSlotOption* option);

    // ---- Items ----
    PlayerInventoryCtrl& GetInventoryCtrl() { return inventory; }
    const PlayerInventoryCtrl& GetInventoryCtrl() const { return inventory; }
    // Equipment first, then the bags.
    bool GiveItemToPlayer(uint32_t itemId);
    bool GiveArtifactToPlayer(uint32_t itemId);
    bool GiveRecoveredItemToPlayer(uint32_t itemId);

    // ---- What the player states share ----
    void ClearTarget();
    bool IsCommandRepeated() const { return commandRepeated; }
    void SetMouseRepeat(uint32_t target, const WorldVec3& point)
    {
        repeatTarget = target;
        repeatPoint = point;
    }
    uint32_t GetRepeatTarget() const { return repeatTarget; }
    const WorldVec3& GetRepeatPoint() const { return repeatPoint; }
    void SetTargetPoint(const WorldVec3& point) { targetPoint = point; }
    const WorldVec3& GetTargetPoint() const { return targetPoint; }
    Player* GetPlayer() const;

    // ---- Conversation and facing ----
    void ChatWithNPC(uint32_t npcId);
    void FaceTarget(uint32_t id);

    // ---- Tokens ----
    void BestowToken(const TriggerToken& token);
    void RemoveToken(const TriggerToken& token);
    const std::vector<std::string>& GetBestowedTokens() const { return bestowedTokens; }

    // ---- Mailboxes ----
    // Nothing is added for an empty text or a time below 1.
    void SetUserText(const std::string& text, int time);
    const std::string& GetMailboxUserText() const;
    int GetMailboxUserTextTime() const;
    void PopUserText();
    uint32_t GetMailboxItem() const { return itemMailbox.empty() ? 0 : itemMailbox.front(); }
    void PopMailboxItem();
    uint32_t GetMailboxNpcChat() const { return npcChatMailbox.empty() ? 0 : npcChatMailbox.front(); }
    void PopMailboxNpcChat();

    // ---- Death and respawn ----
    void CharacterIsDying() override;
    void CharacterIsDead() override;
    bool NeedsDeathUpdate() const override { return true; }
    // Starts the respawn activity, then respawns when the activity is done
    // and the record's death delay has passed.
    void DeathUpdate(int ms) override;
    virtual void RespawnMe();
    int GetDeathDelay() const { return deathDelay; }
    int GetDeathCountdown() const { return deathCountdown; }
    uint32_t GetRespawnActivity() const { return respawnActivity; }

    // ---- Conditions, forwarded to the executing state ----
    void BeginStun() override;
    void EndStun() override;
    void BeginSleep() override;
    void EndSleep() override;
    void BeginImmobilize() override;
    void EndImmobilize() override;
    void BeginTrap() override;
    void EndTrap() override;

protected:
    void PostParentAttached() override;
    void RegisterStates() override;
    void RegisterTemporaryStates() override {}
    void InitializeStates() override;

public:
    // The names of the states, in the order they were registered.
    const std::vector<std::string>& GetRegisteredStateNames() const { return registeredStates; }

private:
    void Register(const char* name, ControllerAIState* state);

    struct UserText
    {
        std::string text;
        int time = 0;
    };

    std::deque<uint32_t> itemMailbox;
    std::deque<uint32_t> npcChatMailbox;
    std::deque<UserText> userTextMailbox;
    std::string emptyText;
    int deathDelay = 0;
    int deathCountdown = 0;
    bool commandRepeated = false;
    uint32_t repeatTarget = 0;
    WorldVec3 repeatPoint;
    uint32_t combatEnemy = 0;
    uint32_t combatAlly = 0;
    PlayerInventoryCtrl inventory;
    uint32_t pet = 0;
    uint32_t respawnActivity = 0;
    WorldVec3 targetPoint;
    std::vector<std::string> bestowedTokens;
    std::vector<std::string> registeredStates;
};

} // namespace GAME
