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
    GameMessagePacket packet(static_cast<PACKET_TYPE>(41)); // TradeInitiatePacket
    packet.Fill(sender, receiver);
    Send(packet);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t sender, uint32_t receiver)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(42)); // TradeCancelPacket
    packet.Fill(sender, receiver);
    Send(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t sender, uint32_t receiver)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(46)); // TradeFinalizePacket
    packet.Fill(sender, receiver);
    Send(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(44)); // TradeAddItemPacket
    packet.Fill(sender, receiver, position, item);
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(45)); // TradeRemoveItemPacket
    packet.Fill(sender, receiver, itemId);
    Send(packet);
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(43)); // TradeSetGoldPacket
    packet.Fill(sender, receiver, amount);
    Send(packet);
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(134)); // GiveGoldPacket
    packet.Fill(playerId, amount);
    Send(packet);
}

void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* /*name*/)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(32)); // CreateItemPacket
    packet.Fill(characterId, coords, ItemWithoutId(item));
    Send(packet);
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(33)); // CreateEntityPacket
    packet.Fill(coords, record, objectId);
    Send(packet);
}

void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t /*recipient*/)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(47)); // CreateItemTeleportPacket
    packet.Fill(coords, owner, objectId, sectorTag);
    Send(packet);
}

void GameEngineOutboundInterface::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(49)); // CreateGravestonePacket
    packet.Fill(coords, owner, objectId);
    Send(packet);
}

void GameEngineOutboundInterface::DestroyGravestone(uint32_t objectId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(50)); // DestroyGravestonePacket
    packet.Fill(objectId);
    Send(packet);
}

void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t objectId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(48)); // DestroyItemTeleportPacket
    packet.Fill(objectId);
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(21)); // AllPlayersHeartbeatPacket
    packet.Fill(beats);
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(22)); // SinglePlayerHeartbeatPacket
    packet.Fill(beat);
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(23)); // AllPlayersBasicInfoPacket
    packet.Fill(players);
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(24)); // SinglePlayerBasicInfoPacket
    packet.Fill(player);
    Send(packet);
}

void GameEngineOutboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t& /*recipient*/)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(135)); // BonusToClientPacket
    packet.Fill(bonus);
    Send(packet);
}

void GameEngineOutboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(136)); // BonusToServerPacket
    packet.Fill(bonus, position, killer);
    Send(packet);
}

void GameEngineOutboundInterface::HandleExperienceNotification(uint32_t player, uint32_t experience, uint32_t kind)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(38)); // ExperienceNotificationPacket
    packet.Fill(player, experience, kind);
    Send(packet);
}

void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(17)); // QuestMessagePacket
    packet.Fill(sender, conditionSet, data, receiver);
    Send(packet);
}

void GameEngineOutboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(129)); // JoinPartyConfigCmdPacket
    packet.Fill(player, party);
    Send(packet);
}

void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t player, int32_t party)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(130)); // InvitePartyConfigCmdPacket
    packet.Fill(player, party);
    Send(packet);
}

void GameEngineOutboundInterface::GameBalanceUpdate(int32_t level)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(71)); // GameBalanceUpdatePacket
    packet.Fill(level);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(60)); // MarketS2CUpdatePacket
    packet.Fill(marketId, marketName, level, seed, soldItemIndexes);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(59)); // MarketS2CPurchaseConfirmationPacket
    packet.Fill(marketId, itemIndex, buyer);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(58)); // MarketS2CPurchaseDeniedPacket
    packet.Fill(marketId, itemIndex, buyer, status);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(57)); // MarketS2CStatusUpdatePacket
    packet.Fill(marketId, itemIndex, status);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(56)); // MarketC2SPurchaseRequestPacket
    packet.Fill(marketId, level, seed, itemIndex, buyer);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(55)); // MarketC2SSellBackPacket
    packet.Fill(marketId, level, seed, itemIndex, player);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(54)); // MarketC2SUpdateRequestPacket
    packet.Fill(marketId);
    Send(packet);
}

void GameEngineOutboundInterface::MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(32)); // CreateItemPacket
    packet.Fill(characterId, WorldCoords(), item);
    Send(packet);
}

void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(26)); // RemoteMessagePacket
    packet.Fill(recipient, subject, asBubble, tag);
    Send(packet);
}

void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(27)); // RemoteWMessagePacket
    packet.Fill(recipient, asBubble, text);
    Send(packet);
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
    GameMessagePacket packet(static_cast<PACKET_TYPE>(61)); // GameWonPacket
    packet.Fill(killer);
    Send(packet);
}

void GameEngineOutboundInterface::UnJoinLeader_Net(uint32_t id, bool flag)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(62)); // UnJoinLeaderPacket
    packet.Fill(id, flag);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(63)); // QuestCommandMovePacket
    packet.Fill(tag, character, target, position, allowInterruptions);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(64)); // QuestCommandWalkPacket
    packet.Fill(character, target, position, allowInterruptions);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(65)); // QuestCommandPlayAnimationPacket
    packet.Fill(tag, character, animation, looping, allowInterruptions);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(66)); // QuestCommandUseSkillPacket
    packet.Fill(character, skillName, target, location, allowInterruptions);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(67)); // QuestCommandLockFixedItemPacket
    packet.Fill(objectId, locked);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(68)); // QuestCommandOpenDynGridEntrancePacket
    packet.Fill(objectId, open);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(69)); // QuestCommandEnableMonsterSkillsPacket
    packet.Fill(objectId, on);
    Send(packet);
}

void GameEngineOutboundInterface::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(70)); // MonsterUseControllerPacket
    packet.Fill(objectId, controllerType);
    Send(packet);
}

void GameEngineOutboundInterface::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(72)); // SetPetBonusPacket
    packet.Fill(owner, record, level);
    Send(packet);
}

void GameEngineOutboundInterface::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    GameMessagePacket packet(static_cast<PACKET_TYPE>(73)); // RemovePetBonusPacket
    packet.Fill(owner, record, level);
    Send(packet);
}

} // namespace GAME
