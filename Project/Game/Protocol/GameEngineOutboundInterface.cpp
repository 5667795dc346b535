#include "Game/Protocol/GameEngineOutboundInterface.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/ChatPacket.h"
#include "Engine/Net/ConnectionManager.h"
#include "Game/Protocol/GameMessagePacket.h"

namespace GAME {

namespace {

// Every message goes to the server through the current role's connection manager.
void Send(NetPacket& packet)
{
    if (gEngine == nullptr)
        return;
    if (ConnectionManager* connection = gEngine->GetNetworkConnectionManager())
        connection->SendPacketToServer(packet);
}

// One message: its type's packet carrying the values in call order.
template <class... Values>
void SendMessage(int type, const Values&... values)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(type));
    packet.Fill(values...);
    Send(packet);
}

// A created item gets a new id where it is made.
ItemReplicaInfo ItemWithoutId(const ItemReplicaInfo& item)
{
    ItemReplicaInfo copy = item;
    copy.objectId = 0;
    return copy;
}

} // namespace

void GameEngineOutboundInterface::TradeInitiate(uint32_t sender, uint32_t receiver)
{
    SendMessage(41, sender, receiver); // TradeInitiatePacket
}

void GameEngineOutboundInterface::TradeCancel(uint32_t sender, uint32_t receiver)
{
    SendMessage(42, sender, receiver); // TradeCancelPacket
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t sender, uint32_t receiver)
{
    SendMessage(46, sender, receiver); // TradeFinalizePacket
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item)
{
    SendMessage(44, sender, receiver, position, item); // TradeAddItemPacket
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId)
{
    SendMessage(45, sender, receiver, itemId); // TradeRemoveItemPacket
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount)
{
    SendMessage(43, sender, receiver, amount); // TradeSetGoldPacket
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount)
{
    SendMessage(134, playerId, amount); // GiveGoldPacket
}

void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* /*name*/)
{
    SendMessage(32, characterId, coords, ItemWithoutId(item)); // CreateItemPacket
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    SendMessage(33, coords, record, objectId); // CreateEntityPacket
}

void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t /*recipient*/)
{
    SendMessage(47, coords, owner, objectId, sectorTag); // CreateItemTeleportPacket
}

void GameEngineOutboundInterface::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    SendMessage(49, coords, owner, objectId); // CreateGravestonePacket
}

void GameEngineOutboundInterface::DestroyGravestone(uint32_t objectId)
{
    SendMessage(50, objectId); // DestroyGravestonePacket
}

void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t objectId)
{
    SendMessage(48, objectId); // DestroyItemTeleportPacket
}

void GameEngineOutboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    SendMessage(21, beats); // AllPlayersHeartbeatPacket
}

void GameEngineOutboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat)
{
    SendMessage(22, beat); // SinglePlayerHeartbeatPacket
}

void GameEngineOutboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    SendMessage(23, players); // AllPlayersBasicInfoPacket
}

void GameEngineOutboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player)
{
    SendMessage(24, player); // SinglePlayerBasicInfoPacket
}

void GameEngineOutboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t& /*recipient*/)
{
    SendMessage(135, bonus); // BonusToClientPacket
}

void GameEngineOutboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    SendMessage(136, bonus, position, killer); // BonusToServerPacket
}

void GameEngineOutboundInterface::HandleExperienceNotification(uint32_t player, uint32_t experience, uint32_t kind)
{
    SendMessage(38, player, experience, kind); // ExperienceNotificationPacket
}

void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver)
{
    SendMessage(17, sender, conditionSet, data, receiver); // QuestMessagePacket
}

void GameEngineOutboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    SendMessage(129, player, party); // JoinPartyConfigCmdPacket
}

void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t player, int32_t party)
{
    SendMessage(130, player, party); // InvitePartyConfigCmdPacket
}

void GameEngineOutboundInterface::GameBalanceUpdate(int32_t level)
{
    SendMessage(71, level); // GameBalanceUpdatePacket
}

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes)
{
    SendMessage(60, marketId, marketName, level, seed, soldItemIndexes); // MarketS2CUpdatePacket
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer)
{
    SendMessage(59, marketId, itemIndex, buyer); // MarketS2CPurchaseConfirmationPacket
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    SendMessage(58, marketId, itemIndex, buyer, status); // MarketS2CPurchaseDeniedPacket
}

void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status)
{
    SendMessage(57, marketId, itemIndex, status); // MarketS2CStatusUpdatePacket
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer)
{
    SendMessage(56, marketId, level, seed, itemIndex, buyer); // MarketC2SPurchaseRequestPacket
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player)
{
    SendMessage(55, marketId, level, seed, itemIndex, player); // MarketC2SSellBackPacket
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId)
{
    SendMessage(54, marketId); // MarketC2SUpdateRequestPacket
}

void GameEngineOutboundInterface::MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item)
{
    SendMessage(32, characterId, WorldCoords(), item); // CreateItemPacket
}

void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag)
{
    SendMessage(26, recipient, subject, asBubble, tag); // RemoteMessagePacket
}

void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text)
{
    SendMessage(27, recipient, asBubble, text); // RemoteWMessagePacket
}

void GameEngineOutboundInterface::HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel, std::vector<uint32_t> recipients)
{
    ChatPacket packet;
    packet.playerName = sender;
    packet.message = text;
    packet.kind = channel;
    packet.recipients = std::move(recipients);
    Send(packet);
}

void GameEngineOutboundInterface::GameWonMsg(uint32_t killer)
{
    SendMessage(61, killer); // GameWonPacket
}

void GameEngineOutboundInterface::UnJoinLeader_Net(uint32_t id, bool flag)
{
    SendMessage(62, id, flag); // UnJoinLeaderPacket
}

void GameEngineOutboundInterface::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    SendMessage(63, tag, character, target, position, allowInterruptions); // QuestCommandMovePacket
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    SendMessage(64, character, target, position, allowInterruptions); // QuestCommandWalkPacket
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions)
{
    SendMessage(65, tag, character, animation, looping, allowInterruptions); // QuestCommandPlayAnimationPacket
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions)
{
    SendMessage(66, character, skillName, target, location, allowInterruptions); // QuestCommandUseSkillPacket
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    SendMessage(67, objectId, locked); // QuestCommandLockFixedItemPacket
}

void GameEngineOutboundInterface::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    SendMessage(68, objectId, open); // QuestCommandOpenDynGridEntrancePacket
}

void GameEngineOutboundInterface::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    SendMessage(69, objectId, on); // QuestCommandEnableMonsterSkillsPacket
}

void GameEngineOutboundInterface::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    SendMessage(70, objectId, controllerType); // MonsterUseControllerPacket
}

void GameEngineOutboundInterface::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    SendMessage(72, owner, record, level); // SetPetBonusPacket
}

void GameEngineOutboundInterface::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    SendMessage(73, owner, record, level); // RemovePetBonusPacket
}

} // namespace GAME
