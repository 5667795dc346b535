#include "Game/Protocol/GameEngineOutboundInterface.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"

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
    TradeInitiatePacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    Send(packet);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t sender, uint32_t receiver)
{
    TradeCancelPacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    Send(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions)
{
    TradeFinalizePacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.revisions = revisions;
    Send(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item)
{
    TradeAddItemPacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.slotPosition = position;
    packet.item = item;
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId)
{
    TradeRemoveItemPacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.itemId = itemId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount)
{
    TradeSetGoldPacket packet;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.goldAmount = amount;
    Send(packet);
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount)
{
    GiveGoldPacket packet;
    packet.playerId = playerId;
    packet.goldAmount = amount;
    Send(packet);
}

void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* /*name*/)
{
    CreateItemPacket packet;
    packet.characterId = characterId;
    packet.coords = coords;
    packet.item = ItemWithoutId(item);
    Send(packet);
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    CreateEntityPacket packet;
    packet.coords = coords;
    packet.recordName = record;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t /*recipient*/)
{
    CreateItemTeleportPacket packet;
    packet.coords = coords;
    packet.ownerId = owner;
    packet.objectId = objectId;
    packet.sectorTag = sectorTag;
    Send(packet);
}

void GameEngineOutboundInterface::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    CreateGravestonePacket packet;
    packet.coords = coords;
    packet.ownerId = owner;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::DestroyGravestone(uint32_t objectId)
{
    DestroyGravestonePacket packet;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t objectId)
{
    DestroyItemTeleportPacket packet;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    AllPlayersHeartbeatPacket packet;
    packet.heartbeats = beats;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat)
{
    SinglePlayerHeartbeatPacket packet;
    packet.heartbeat = beat;
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    AllPlayersBasicInfoPacket packet;
    packet.players = players;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player)
{
    SinglePlayerBasicInfoPacket packet;
    packet.player = player;
    Send(packet);
}

void GameEngineOutboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t& /*recipient*/)
{
    BonusToClientPacket packet;
    packet.bonus = bonus;
    Send(packet);
}

void GameEngineOutboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    BonusToServerPacket packet;
    packet.bonus = bonus;
    packet.position = position;
    packet.activePlayerId = killer;
    Send(packet);
}

void GameEngineOutboundInterface::HandleExperienceNotification(uint32_t player, uint32_t experience, uint32_t kind)
{
    ExperienceNotificationPacket packet;
    packet.experience = experience;
    packet.type = kind;
    Send(packet);
}

void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver)
{
    QuestMessagePacket packet;
    packet.senderId = sender;
    packet.conditionSet = conditionSet;
    packet.data = data;
    packet.receiverId = receiver;
    Send(packet);
}

void GameEngineOutboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    JoinPartyConfigCmdPacket packet;
    packet.playerId = player;
    packet.party = party;
    Send(packet);
}

void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t player, int32_t party)
{
    InvitePartyConfigCmdPacket packet;
    packet.playerId = player;
    packet.party = party;
    Send(packet);
}

void GameEngineOutboundInterface::GameBalanceUpdate(int32_t level)
{
    GameBalanceUpdatePacket packet;
    packet.level = level;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes)
{
    MarketS2CUpdatePacket packet;
    packet.marketId = marketId;
    packet.marketName = marketName;
    packet.level = level;
    packet.seed = seed;
    packet.soldItemIndexes = soldItemIndexes;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer)
{
    MarketS2CPurchaseConfirmationPacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    MarketS2CPurchaseDeniedPacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status)
{
    MarketS2CStatusUpdatePacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer)
{
    MarketC2SPurchaseRequestPacket packet;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player)
{
    MarketC2SSellBackPacket packet;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = player;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId)
{
    MarketC2SUpdateRequestPacket packet;
    packet.marketId = marketId;
    Send(packet);
}

void GameEngineOutboundInterface::MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item)
{
    CreateItemPacket packet;
    packet.characterId = characterId;
    packet.coords = WorldCoords();
    packet.item = item;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag)
{
    RemoteMessagePacket packet;
    packet.receiverId = recipient;
    packet.optionalInsert = subject;
    packet.asBubble = asBubble;
    packet.textTag = tag;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text)
{
    RemoteWMessagePacket packet;
    packet.receiverId = recipient;
    packet.asBubble = asBubble;
    packet.text = text;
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
    GameWonPacket packet;
    packet.playerId = killer;
    Send(packet);
}

void GameEngineOutboundInterface::UnJoinLeader_Net(uint32_t id, bool flag)
{
    UnJoinLeaderPacket packet;
    packet.objectId = id;
    packet.flag = flag;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    QuestCommandMovePacket packet;
    packet.idTag = tag;
    packet.characterId = character;
    packet.targetId = target;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    QuestCommandWalkPacket packet;
    packet.characterId = character;
    packet.targetId = target;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions)
{
    QuestCommandPlayAnimationPacket packet;
    packet.idTag = tag;
    packet.characterId = character;
    packet.animation = animation;
    packet.looping = looping;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions)
{
    QuestCommandUseSkillPacket packet;
    packet.characterId = character;
    packet.skillName = skillName;
    packet.targetId = target;
    packet.locationId = location;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    QuestCommandLockFixedItemPacket packet;
    packet.objectId = objectId;
    packet.flag = locked;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    QuestCommandOpenDynGridEntrancePacket packet;
    packet.objectId = objectId;
    packet.flag = open;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    QuestCommandEnableMonsterSkillsPacket packet;
    packet.objectId = objectId;
    packet.flag = on;
    Send(packet);
}

void GameEngineOutboundInterface::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    MonsterUseControllerPacket packet;
    packet.objectId = objectId;
    packet.controllerType = static_cast<uint8_t>(controllerType);
    Send(packet);
}

void GameEngineOutboundInterface::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    SetPetBonusPacket packet;
    packet.ownerId = owner;
    packet.bonusName = record;
    packet.level = level;
    Send(packet);
}

void GameEngineOutboundInterface::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    RemovePetBonusPacket packet;
    packet.ownerId = owner;
    packet.bonusName = record;
    packet.level = level;
    Send(packet);
}

} // namespace GAME
