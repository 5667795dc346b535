/*
 * Answers questions about parties by scanning the engine's cached player list, and takes an
 * invitation from its arrival to the player's answer. HandlePartyInvite sends an event that the
 * nested handler passes to OnInviteToParty, which shows it or queues it behind the one on screen.
 * Update polls the dialog queue for the answer, then either joins the party or moves on to the
 * next invitation. Party changes are handed to the engine, and the queries see them only once the
 * cache does. The invitation sound plays only if CreateResources has loaded it.
 */
#include "Game/Rules/PartyManager.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// The handler is registered for exactly as long as it lives, so the event manager is not left with
// a pointer to a dead one. Only the reference is stored here, since the manager is still being
// constructed.
PartyManager::InviteHandler::InviteHandler(PartyManager& manager) : owner(manager)
{
    EventManager::Get()->Register(kInviteToPartyEventId, this);
}

PartyManager::InviteHandler::~InviteHandler()
{
    EventManager::Get()->UnRegister(kInviteToPartyEventId, this);
}

void PartyManager::InviteHandler::HandleEvent(const GameEvent* event)
{
    // The id is tested before the cast because static_cast checks nothing at run time.
    if (event != nullptr && event->eventId == kInviteToPartyEventId)
        owner.OnInviteToParty(*static_cast<const GameEvent_InviteToParty*>(event));
}

PartyManager::PartyManager() : inviteHandler(*this) {}

PartyManager::~PartyManager()
{
    // Does nothing if DestroyResources already ran, as the sound id is then 0.
    DestroySound();
}

// ---- Queries ----

const std::vector<PlayerNetBasicInfo>* PartyManager::GetCache() const
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerInfoCache() : nullptr;
}

int PartyManager::GetParty(uint32_t player) const
{
    if (const std::vector<PlayerNetBasicInfo>* cache = GetCache())
        for (const PlayerNetBasicInfo& info : *cache)
            if (info.heartbeat.playerId == player)
                return info.heartbeat.partyId;
    return 0;
}

// Party ids are leaders' object ids, so both results come from the same range of numbers: member 7
// of party 5 gives 5, and so does leader 5, while a loner 7 gives 7.
uint32_t PartyManager::GetPlayerFaction(uint32_t player) const
{
    const int party = GetParty(player);
    return party != 0 ? static_cast<uint32_t>(party) : player;
}

bool PartyManager::AreInPartyTogether(uint32_t first, uint32_t second) const
{
    if (first == second)
        return true;
    const int party = GetParty(first);
    // Without the test for 0, two loners would match, since both report 0.
    return party != 0 && party == GetParty(second);
}

int PartyManager::GetNumPlayersInParty(int party) const
{
    if (party == 0)
        return 1;
    int count = 0;
    if (const std::vector<PlayerNetBasicInfo>* cache = GetCache())
        for (const PlayerNetBasicInfo& info : *cache)
            if (info.heartbeat.partyId == party)
                ++count;
    return count;
}

int PartyManager::GetNumPlayersInPartyNear(int party, const WorldVec3& position, float radius) const
{
    if (party == 0)
        return 1;
    int count = 0;
    if (const std::vector<PlayerNetBasicInfo>* cache = GetCache())
        for (const PlayerNetBasicInfo& info : *cache) {
            // The distance is taken only when both positions have a region; a member without one
            // is not counted.
            if (info.heartbeat.partyId != party || info.heartbeat.position.GetRegion() == nullptr
                || position.GetRegion() == nullptr)
                continue;
            if ((info.heartbeat.position - position).Length() <= radius)
                ++count;
        }
    return count;
}

void PartyManager::GetPlayersInParty(int party, std::vector<uint32_t>& out) const
{
    if (party == 0) {
        out.clear();
        return;
    }
    if (const std::vector<PlayerNetBasicInfo>* cache = GetCache())
        for (const PlayerNetBasicInfo& info : *cache)
            if (info.heartbeat.partyId == party)
                out.push_back(info.heartbeat.playerId);
}

void PartyManager::GetPartyMembers(uint32_t player, std::vector<uint32_t>& out) const
{
    const int party = GetParty(player);
    // The loner is added here because GetPlayersInParty would clear the list for party 0.
    if (party == 0) {
        out.push_back(player);
        return;
    }
    GetPlayersInParty(party, out);
}

float PartyManager::GetPartyExperienceMultiplier(uint32_t player, uint32_t victim) const
{
    if (gGameEngine == nullptr)
        return 0.0f;
    std::vector<uint32_t> members;
    GetPartyMembers(player, members);
    // The members' values are simply added: 30 and 20 give 50, in whatever unit
    // GetPlayerDamagePercent returns. A loner gets just its own value.
    float share = 0.0f;
    for (uint32_t member : members)
        share += gGameEngine->GetPlayerDamagePercent(member, victim);
    return share;
}

// ---- Invitations ----

void PartyManager::HandlePartyInvite(uint32_t invitee, int32_t inviter)
{
    TraceEngineCall("PartyManager::HandlePartyInvite");
    if (gGameEngine == nullptr || gGameEngine->GetMainPlayer() == nullptr || invitee != gGameEngine->GetPlayerId())
        return;
    // A player missing from the cache also reports party 0 and so passes this test.
    if (!IsNotInParty(invitee))
        return;
    const GameEvent_InviteToParty event(static_cast<uint32_t>(inviter));
    EventManager::Get()->Send(&event, kInviteToPartyEventId);
}

void PartyManager::OnInviteToParty(const GameEvent_InviteToParty& event)
{
    if (invitationShowing)
        pendingInvitations.push_back(event);
    else
        ShowInvitation(event);
}

void PartyManager::ShowInvitation(const GameEvent_InviteToParty& event)
{
    invitationShowing = true;
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(1, true, kInvitationParty, std::string("tagInviteMessage"), true,
                                                  event.inviter, true);
    // The sound is held by id and looked up at each use, so an invitation still appears when there
    // is no sound to play.
    if (inviteSound != 0)
        if (auto* sound = ObjectManager::Get()->GetObject<SoundPak>(inviteSound))
            sound->Play2D(true);
    shownInvitation = event;
}

// Has to be called repeatedly, as nothing else picks up the answer. Until a response is waiting it
// returns and leaves the invitation as it is.
void PartyManager::Update()
{
    TraceEngineCall("PartyManager::Update");
    if (!invitationShowing || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(kInvitationParty) <= 0)
        return;
    const bool yes = dialogs.GetResponseFor(kInvitationParty).answer;
    // Cleared before the answer is handled, because ShowInvitation sets it again when a queued
    // invitation follows.
    invitationShowing = false;
    const uint32_t mainPlayer = gGameEngine->GetPlayerId();
    const uint32_t inviter = shownInvitation.inviter;
    gGameEngine->SendPartyRequestResponse(mainPlayer, inviter, yes);
    if (yes) {
        // The inviter's id becomes the party id, and the inviter is put into that party too: if 7
        // accepts an invitation from 5, both end up in party 5.
        gGameEngine->AddPlayerToParty(mainPlayer, static_cast<int32_t>(inviter));
        gGameEngine->AddPlayerToParty(inviter, static_cast<int32_t>(inviter));
        MessagePlayerJoin(inviter, mainPlayer);
        // The player now has a party, so the invitations still waiting are dropped unanswered.
        pendingInvitations.clear();
        return;
    }
    gGameEngine->DisplayMessageRemote(inviter, mainPlayer, true, "tagMessageDeny");
    if (!pendingInvitations.empty()) {
        // Copied out first, because erasing the front element would leave a reference to it
        // invalid.
        const GameEvent_InviteToParty next = pendingInvitations.front();
        pendingInvitations.erase(pendingInvitations.begin());
        ShowInvitation(next);
    }
}

// ---- Messages and changes ----

void PartyManager::MessageParty(uint32_t party, uint32_t player, const char* tag)
{
    if (gGameEngine == nullptr)
        return;
    std::vector<uint32_t> members;
    // For party 0 this leaves the list empty, so nobody is messaged.
    GetPlayersInParty(static_cast<int>(party), members);
    for (uint32_t member : members)
        if (member != player)
            gGameEngine->DisplayMessageRemote(member, player, true, tag);
}

void PartyManager::MessagePlayerJoin(uint32_t party, uint32_t player)
{
    MessageParty(party, player, "tagMessageJoin");
}

void PartyManager::MessagePlayerInvited(uint32_t party, uint32_t player)
{
    MessageParty(party, player, "tagInviteSend");
}

void PartyManager::MessagePlayerLeaving(uint32_t party, uint32_t player)
{
    MessageParty(party, player, "tagMessageLeave");
}

void PartyManager::AttemptToKickFromLocalParty(uint32_t player)
{
    if (gGameEngine == nullptr)
        return;
    const uint32_t mainPlayer = gGameEngine->GetPlayerId();
    const int party = GetParty(player);
    // The main player leads the party exactly when its id equals his own. The test for 0 keeps
    // loners from matching a main player id of 0.
    if (party != static_cast<int>(mainPlayer) || party == 0 || player == mainPlayer) {
        gGameEngine->AddUINotification(6, u"You do not have permission to kick that person.");
        return;
    }
    // Sent before the change, while the cache still lists the members the message goes to.
    MessagePlayerLeaving(static_cast<uint32_t>(party), player);
    // The count still includes the kicked player, so 2 means the leader would be left alone; his
    // party is then dissolved as well.
    if (GetNumPlayersInParty(party) == 2)
        gGameEngine->AddPlayerToParty(mainPlayer, 0);
    gGameEngine->AddPlayerToParty(player, 0);
}

// The leaver's id is used as a party id, so this finds members only when the leaver led a party;
// when anyone else leaves, the list is empty and nothing changes.
void PartyManager::CleanUpForPlayerLeave(uint32_t leaver)
{
    if (gGameEngine == nullptr || leaver == 0)
        return;
    std::vector<uint32_t> remaining;
    GetPlayersInParty(static_cast<int>(leaver), remaining);
    // A leaver still listed must not be handed its own party again.
    std::erase(remaining, leaver);
    if (remaining.empty())
        return;
    // If leader 5 leaves 7 and 9 behind, in that cache order, both move to party 7; if only 7 is
    // left, it gets 0.
    const int newParty = remaining.size() > 1 ? static_cast<int>(remaining.front()) : 0;
    for (uint32_t member : remaining)
        gGameEngine->AddPlayerToParty(member, newParty);
}

void PartyManager::ReassignRemainingParty()
{
    if (gGameEngine != nullptr)
        CleanUpForPlayerLeave(gGameEngine->GetPlayerId());
}

void PartyManager::CreateResources()
{
    TraceEngineCall("PartyManager::CreateResources");
    // Repeated calls keep the one sound already created.
    if (inviteSound != 0)
        return;
    if (Object* sound = ObjectManager::Get()->CreateObjectFromFile(kInviteSoundRecord))
        inviteSound = sound->GetObjectId();
}

void PartyManager::DestroyResources()
{
    TraceEngineCall("PartyManager::DestroyResources");
    DestroySound();
}

void PartyManager::DestroySound()
{
    if (inviteSound == 0)
        return;
    // The object may already be gone, so it is looked up first; the id is cleared either way,
    // which makes a second call do nothing.
    if (Object* sound = ObjectManager::Get()->GetObject<Object>(inviteSound))
        ObjectManager::Get()->DestroyObjectEx(sound, "Project/Game/PartyManager", __LINE__);
    inviteSound = 0;
}

} // namespace GAME
