#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

class PlayerNetBasicInfo;
class WorldVec3;

// Game event 32: another player invites the main player into its party.
constexpr uint32_t kInviteToPartyEventId = 32;
struct GameEvent_InviteToParty : GameEvent
{
    GameEvent_InviteToParty() : GameEvent(kInviteToPartyEventId) {}
    explicit GameEvent_InviteToParty(uint32_t inviterId) : GameEvent(kInviteToPartyEventId), inviter(inviterId) {}

    uint32_t inviter = 0;
};

// The players' parties. There is no party table here: a player's party is
// the party id in the player list's cache (the object id of its leader, 0
// for none), and every change goes out through the network interface so
// that each machine's cache agrees. The manager also runs the main player's
// invitation dialog, one invitation at a time.
class PartyManager
{
public:
    static constexpr const char* kInviteSoundRecord = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";
    // Who waits for the answer to an invitation in the dialog queue.
    static constexpr int kInvitationParty = 6;

    PartyManager();
    virtual ~PartyManager();

    PartyManager(const PartyManager&) = delete;
    PartyManager& operator=(const PartyManager&) = delete;

    // ---- Queries over the player list's cache ----

    // 0 for a player not cached or in no party.
    int GetParty(uint32_t player) const;
    bool IsPartyLeader(uint32_t player) const { return GetParty(player) == static_cast<int>(player); }
    bool IsNotInParty(uint32_t player) const { return GetParty(player) == 0; }
    // Its party, or the player itself when it has none.
    uint32_t GetPlayerFaction(uint32_t player) const;
    // A player is always in a party with himself; two players without a
    // party are not together.
    bool AreInPartyTogether(uint32_t first, uint32_t second) const;
    // 1 for party 0: a loner is a party of one.
    int GetNumPlayersInParty(int party) const;
    int GetNumInPlayersParty(uint32_t player) const { return GetNumPlayersInParty(GetParty(player)); }
    int GetNumPlayersInPartyNear(int party, const WorldVec3& position, float radius) const;
    // Party 0 empties out; otherwise the members are appended in cache order.
    void GetPlayersInParty(int party, std::vector<uint32_t>& out) const;
    // The player's party, or the player alone.
    void GetPartyMembers(uint32_t player, std::vector<uint32_t>& out) const;
    // The share of the victim's registered damage that the player's party did.
    float GetPartyExperienceMultiplier(uint32_t player, uint32_t victim) const;

    // ---- Invitations and changes ----

    // On the invitee's machine: only for the main player, while it has no party.
    void HandlePartyInvite(uint32_t invitee, int32_t inviter);
    void OnInviteToParty(const GameEvent_InviteToParty& event);
    // Takes the main player's answer to the invitation shown.
    void Update();
    bool IsInvitationShowing() const { return invitationShowing; }
    size_t GetNumPendingInvitations() const { return pendingInvitations.size(); }
    uint32_t GetShownInviter() const { return shownInvitation.inviter; }

    // Each other member of the party is told about the player.
    void MessagePlayerJoin(uint32_t party, uint32_t player);
    void MessagePlayerInvited(uint32_t party, uint32_t player);
    void MessagePlayerLeaving(uint32_t party, uint32_t player);
    // Only the leader of the player's party may kick, and not himself.
    void AttemptToKickFromLocalParty(uint32_t player);
    // A leader left the game: the first remaining member leads, or a lone
    // remaining member has no party any more.
    void CleanUpForPlayerLeave(uint32_t leaver);
    // The same with the main player as the one who left.
    void ReassignRemainingParty();

    void CreateResources();
    void DestroyResources();
    uint32_t GetInviteSoundId() const { return inviteSound; }

private:
    class InviteHandler : public EventHandlerInterface
    {
    public:
        explicit InviteHandler(PartyManager& owner);
        ~InviteHandler() override;
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "PartyManager"; }

    private:
        PartyManager& owner;
    };

    const std::vector<PlayerNetBasicInfo>* GetCache() const;
    void ShowInvitation(const GameEvent_InviteToParty& event);
    void MessageParty(uint32_t party, uint32_t player, const char* tag);
    void DestroySound();

    bool invitationShowing = false;
    InviteHandler inviteHandler;
    uint32_t inviteSound = 0;
    std::vector<GameEvent_InviteToParty> pendingInvitations;
    GameEvent_InviteToParty shownInvitation;
};

} // namespace GAME
