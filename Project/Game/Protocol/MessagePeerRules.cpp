// Who may send each game message: whether a server takes it from a client, class by class in
// type order. A message a server takes from a client is then applied and relayed under the
// routes of its own receiver; a refused one is neither.

#include <cstdint>

#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PeerRecords.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SenderControl.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"

namespace GAME {

// ---- Sessions and players ----

bool QuestMessagePacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId);
}

// The server streams entities around the view of the link's own host.
bool FrustumUpdatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// The lists for every player are the server's.
bool AllPlayersHeartbeatPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool SinglePlayerHeartbeatPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(heartbeat.playerId);
}

bool AllPlayersBasicInfoPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool SinglePlayerBasicInfoPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(player.heartbeat.playerId);
}

bool WorldInitPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// Passed on to the player it names, or shown.
bool RemoteMessagePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool RemoteWMessagePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// The server checks each position against the players of the link's host.
bool PlayerPositionUpdatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool PartyRequestResponsePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// The join decides on the player it brings.
bool SpawnPlayerPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// Only a purchase from a merchant comes with its item's id: it must be an item the merchant
// sold that player, or one the player sold and now buys back. Any other item is for one of
// the sender's players, or dropped into the world.
bool CreateItemPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    if (!IsComplete())
        return false;
    if (item.objectId != 0)
        return check.IsSendersPlayerHere(characterId) && check.TakeBoughtItem(characterId, item);
    return characterId == 0 || check.IsSendersPlayerHere(characterId);
}

// The server gives the entity an id of its own.
bool CreateEntityPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool ServerSpawnCompletePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// What the sender's own machine could create.
bool AckEntityPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool NackEntityPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool WarpEntityPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool ExperienceNotificationPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// An answer about the sender's own player, and a request by it.
bool InspectHelperPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayerHere(playerId);
}

bool InspectRequestPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayerHere(requesterId);
}

// ---- Trade: every step is the sender's own player's ----

// The ledger follows only steps that arrived whole.

bool TradeInitiatePacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId);
}

void TradeInitiatePacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteTradeOpenedOrEnded(senderId, receiverId);
}

bool TradeCancelPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId);
}

void TradeCancelPacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteTradeOpenedOrEnded(senderId, receiverId);
}

// Gold on offer is paid out as a signed amount: one past the signed range would be a negative
// gift, a payment taken from the partner.
bool TradeSetGoldPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId) && goldAmount <= static_cast<uint32_t>(INT32_MAX);
}

void TradeSetGoldPacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteOfferChanged(senderId, receiverId, &goldAmount);
}

// An item offered must be among the player's as the server holds them.
bool TradeAddItemPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return IsComplete() && check.IsSendersPlayerHere(senderId) && check.SendersPlayerHolds(senderId, item);
}

void TradeAddItemPacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteOfferChanged(senderId, receiverId, nullptr);
}

bool TradeRemoveItemPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId);
}

void TradeRemoveItemPacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteOfferChanged(senderId, receiverId, nullptr);
}

bool TradeFinalizePacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(senderId);
}

void TradeFinalizePacket::NoteTaken(TradeGoldLedger& ledger, bool /*fromServer*/) const
{
    if (IsComplete())
        ledger.NoteConfirmed(senderId, receiverId, revisions);
}

// ---- Travel: the rules answer and pass these on themselves ----

bool CreateItemTeleportPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool DestroyItemTeleportPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool CreateGravestonePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool DestroyGravestonePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool StartTeleportPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool NRLoaderStatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool StartServerRespawnPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// ---- Markets: a client asks, the server answers ----

bool MarketC2SUpdateRequestPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsMerchant(marketId);
}

bool MarketC2SSellBackPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsMerchant(marketId) && check.IsSendersPlayer(buyerId);
}

bool MarketC2SPurchaseRequestPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsMerchant(marketId) && check.IsSendersPlayer(buyerId);
}

bool MarketS2CStatusUpdatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool MarketS2CPurchaseDeniedPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool MarketS2CPurchaseConfirmationPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool MarketS2CUpdatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

// ---- Game state, quest commands and pets ----

bool GameWonPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool UnJoinLeaderPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderLeadsPet(objectId);
}

bool QuestCommandMovePacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderMayCommand(characterId);
}

bool QuestCommandWalkPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderMayCommand(characterId);
}

bool QuestCommandPlayAnimationPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderMayCommand(characterId);
}

// The skill is made from its record on every machine: it must be a skill's.
bool QuestCommandUseSkillPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderMayCommand(characterId) && IsSkillRecord(skillName);
}

bool QuestCommandLockFixedItemPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool QuestCommandOpenDynGridEntrancePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool QuestCommandEnableMonsterSkillsPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderMayCommand(objectId);
}

bool MonsterUseControllerPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.SenderLeadsPet(objectId);
}

bool GameBalanceUpdatePacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool SetPetBonusPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool RemovePetBonusPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// ---- Positions, parties, gold and bonuses ----

bool UpdatePositionPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// Party changes are checked by the inbound interface before they are relayed.
bool JoinPartyConfigCmdPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

bool InvitePartyConfigCmdPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return true;
}

// A payment (nothing or less) always; a gift only out of what a finalised trade owes.
bool GiveGoldPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return IsComplete() && check.IsSendersPlayerHere(playerId) &&
           (goldAmount <= 0 || check.TakeTradeGold(playerId, goldAmount));
}

// A client's gift took its gold in its claim; the server's own player takes its trade's gold
// too, so that it is not owed twice.
void GiveGoldPacket::NoteTaken(TradeGoldLedger& ledger, bool fromServer) const
{
    if (fromServer)
        ledger.TakeGold(playerId, goldAmount);
}

// Bonuses shared out are the server's choice.
bool BonusToClientPacket::MayComeFromClient(ClientClaimCheck& /*check*/) const
{
    return false;
}

bool BonusToServerPacket::MayComeFromClient(ClientClaimCheck& check) const
{
    return check.IsSendersPlayer(activePlayerId);
}

} // namespace GAME
