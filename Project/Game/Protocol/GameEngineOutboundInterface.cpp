/*
 * Turns calls on the network interface into packets. A method takes its reusable packet from the
 * base class, overwrites the fields and passes it to Send, which gives it to the engine's
 * connection manager for the server; experience notifications are the exception and go directly to
 * one host. Nothing is applied to the local game here, and the methods return nothing, so a caller
 * does not learn whether a message went out. Because the packets are shared by successive calls,
 * filling and sending one must finish before the same method is entered again.
 */
#include "Game/Protocol/GameEngineOutboundInterface.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Game/Protocol/GameEngineNetworkPackets.h"

namespace GAME {

namespace {

// Looks the manager up again for each message instead of keeping a pointer, so a manager replaced
// in the engine is picked up by the next send. The result is null when there is no engine or the
// engine has no manager, and callers must test it.
ConnectionManager* OutboundConnection()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

// Every message goes to the server through the current role's connection manager.
void Send(NetPacket& packet)
{
    // Without a connection the message is dropped: it is not queued, and the filled packet is
    // simply overwritten by the next call.
    if (ConnectionManager* connection = OutboundConnection())
        connection->SendPacketToServer(packet);
}

// A created item gets a new id where it is made.
ItemReplicaInfo ItemWithoutId(const ItemReplicaInfo& item)
{
    // Works on a copy because the argument is the caller's own description, whose id must survive
    // the call.
    ItemReplicaInfo copy = item;
    // An item passed in with id 77 leaves with id 0, while the caller's item still says 77.
    copy.objectId = 0;
    return copy;
}

} // namespace

void GameEngineOutboundInterface::TradeInitiate(uint32_t sender, uint32_t receiver)
{
    // Must be a reference: the packet is the long-lived one in the base class, and the later
    // methods follow the same pattern.
    TradeInitiatePacket& packet = Packets().tradeInitiate;
    packet.senderId = sender;
    packet.receiverId = receiver;
    Send(packet);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t sender, uint32_t receiver)
{
    TradeCancelPacket& packet = Packets().tradeCancel;
    packet.senderId = sender;
    packet.receiverId = receiver;
    Send(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions)
{
    TradeFinalizePacket& packet = Packets().tradeFinalize;
    packet.senderId = sender;
    packet.receiverId = receiver;
    // Sent as one packed number. With the sender's own offer at change 3 and the receiver's at
    // change 5 it is 5 * 65536 + 3 = 327683; swapping the halves would confirm the wrong offers.
    packet.revisions = revisions;
    Send(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item)
{
    TradeAddItemPacket& packet = Packets().tradeAddItem;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.slotPosition = position;
    // The item is copied whole, object id included, unlike in CreateItem.
    packet.item = item;
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId)
{
    TradeRemoveItemPacket& packet = Packets().tradeRemoveItem;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.itemId = itemId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount)
{
    TradeSetGoldPacket& packet = Packets().tradeSetGold;
    packet.senderId = sender;
    packet.receiverId = receiver;
    packet.goldAmount = amount;
    Send(packet);
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount)
{
    GiveGoldPacket& packet = Packets().giveGold;
    packet.playerId = playerId;
    packet.goldAmount = amount;
    Send(packet);
}

// The name pointer is not used: the item is made by whoever applies the packet, so there is
// nothing to write back, and the caller's string stays as it was.
void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* /*name*/)
{
    CreateItemPacket& packet = Packets().createItem;
    packet.characterId = characterId;
    packet.coords = coords;
    // Clears the id in the packet only, so the machine that makes the item does not take over the
    // sender's id.
    packet.item = ItemWithoutId(item);
    Send(packet);
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    CreateEntityPacket& packet = Packets().createEntity;
    packet.coords = coords;
    packet.recordName = record;
    packet.objectId = objectId;
    Send(packet);
}

// The recipient is left out of the packet, so the receiving side can only go by the owner and the
// object id.
void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t /*recipient*/)
{
    CreateItemTeleportPacket& packet = Packets().createItemTeleport;
    packet.coords = coords;
    packet.ownerId = owner;
    packet.objectId = objectId;
    packet.sectorTag = sectorTag;
    Send(packet);
}

void GameEngineOutboundInterface::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    CreateGravestonePacket& packet = Packets().createGravestone;
    packet.coords = coords;
    packet.ownerId = owner;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::DestroyGravestone(uint32_t objectId)
{
    DestroyGravestonePacket& packet = Packets().destroyGravestone;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t objectId)
{
    DestroyItemTeleportPacket& packet = Packets().destroyItemTeleport;
    packet.objectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    AllPlayersHeartbeatPacket& packet = Packets().allPlayersHeartbeat;
    // Assignment replaces the whole list left by the previous call, so a shorter or empty list
    // leaves no old heartbeats behind.
    packet.heartbeats = beats;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat)
{
    SinglePlayerHeartbeatPacket& packet = Packets().singlePlayerHeartbeat;
    packet.heartbeat = beat;
    Send(packet);
}

void GameEngineOutboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    AllPlayersBasicInfoPacket& packet = Packets().allPlayersBasicInfo;
    packet.players = players;
    Send(packet);
}

void GameEngineOutboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player)
{
    SinglePlayerBasicInfoPacket& packet = Packets().singlePlayerBasicInfo;
    packet.player = player;
    Send(packet);
}

// Only the bonus is sent. The recipient is dropped here, so the packet itself cannot tell the
// receiver whom it was meant for.
void GameEngineOutboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t& /*recipient*/)
{
    BonusToClientPacket& packet = Packets().bonusToClient;
    packet.bonus = bonus;
    Send(packet);
}

// Sends the bonus in full, but the receiving side's ReceiveBonusToServer keeps only its gold
// points and may refuse the claim, so sending it does not mean it will be granted.
void GameEngineOutboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    BonusToServerPacket& packet = Packets().bonusToServer;
    packet.bonus = bonus;
    packet.position = position;
    packet.activePlayerId = killer;
    Send(packet);
}

void GameEngineOutboundInterface::HandleExperienceNotification(uint32_t player, ExperienceNotificationType type,
                                                               uint32_t experience)
{
    // Only the player's own machine shows it; the id stays behind, the host says who.
    ExperienceNotificationPacket& packet = Packets().experienceNotification;
    packet.experience = experience;
    packet.type = type;
    // Does not use Send, which knows only the server, and so repeats the null check. The host
    // number is the top four bits of the id: 0x30000005 >> 28 gives 3. The id is unsigned, so the
    // shift fills with zeros and the result stays within 0 to 15, even for ids with the highest
    // bit set.
    if (ConnectionManager* connection = OutboundConnection())
        connection->SendPacketToHost(packet, static_cast<int>(player >> 28));
}

void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver)
{
    QuestMessagePacket& packet = Packets().questMessage;
    packet.senderId = sender;
    packet.conditionSet = conditionSet;
    // Replaces the data of the previous quest message, so an empty vector really sends no values.
    packet.data = data;
    packet.receiverId = receiver;
    Send(packet);
}

// Sends a request rather than making the change. ReceiveAddPlayerToParty on the other side decides
// by the sending host whether it applies, so the caller must not assume that the player has
// joined.
void GameEngineOutboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    JoinPartyConfigCmdPacket& packet = Packets().joinPartyConfigCmd;
    packet.playerId = player;
    packet.party = party;
    Send(packet);
}

// Here player is the one being invited. The receiving side accepts the invitation only from the
// inviter's own host.
void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t player, int32_t party)
{
    InvitePartyConfigCmdPacket& packet = Packets().invitePartyConfigCmd;
    packet.playerId = player;
    packet.party = party;
    Send(packet);
}

void GameEngineOutboundInterface::GameBalanceUpdate(int32_t level)
{
    GameBalanceUpdatePacket& packet = Packets().gameBalanceUpdate;
    packet.level = level;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes)
{
    MarketS2CUpdatePacket& packet = Packets().marketS2CUpdate;
    packet.marketId = marketId;
    packet.marketName = marketName;
    packet.level = level;
    packet.seed = seed;
    // The list is replaced, not extended; otherwise items sold in one market would show up as sold
    // in the next update.
    packet.soldItemIndexes = soldItemIndexes;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer)
{
    MarketS2CPurchaseConfirmationPacket& packet = Packets().marketS2CPurchaseConfirmation;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    MarketS2CPurchaseDeniedPacket& packet = Packets().marketS2CPurchaseDenied;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    // The enum travels as its number, so MarketItemStatus must have the same values on both
    // machines.
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status)
{
    MarketS2CStatusUpdatePacket& packet = Packets().marketS2CStatusUpdate;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.status = static_cast<int32_t>(status);
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer)
{
    MarketC2SPurchaseRequestPacket& packet = Packets().marketC2SPurchaseRequest;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyer;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player)
{
    MarketC2SSellBackPacket& packet = Packets().marketC2SSellBack;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    // The selling player goes into the field called buyerId.
    packet.buyerId = player;
    Send(packet);
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId)
{
    MarketC2SUpdateRequestPacket& packet = Packets().marketC2SUpdateRequest;
    packet.marketId = marketId;
    Send(packet);
}

void GameEngineOutboundInterface::MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item)
{
    // The same packet object as in CreateItem, so whatever that call left in it has to be
    // overwritten here.
    CreateItemPacket& packet = Packets().createItem;
    packet.characterId = characterId;
    // Resets the place to a default one, since this call has none to give; without this the
    // coordinates of the last CreateItem would be sent.
    packet.coords = WorldCoords();
    // Copies the item with its object id, where CreateItem clears it with ItemWithoutId. The two
    // calls are therefore not interchangeable, although they share a packet type.
    packet.item = item;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag)
{
    RemoteMessagePacket& packet = Packets().remoteMessage;
    packet.receiverId = recipient;
    // The subject's id goes out as optionalInsert, next to the text tag rather than merged into
    // it, so no text is built on this side.
    packet.optionalInsert = subject;
    packet.asBubble = asBubble;
    packet.textTag = tag;
    Send(packet);
}

void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text)
{
    RemoteWMessagePacket& packet = Packets().remoteWMessage;
    packet.receiverId = recipient;
    packet.asBubble = asBubble;
    packet.text = text;
    Send(packet);
}

void GameEngineOutboundInterface::HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel, std::vector<uint32_t> recipients)
{
    ChatPacket& packet = Packets().chat;
    packet.playerName = sender;
    packet.message = text;
    packet.kind = channel;
    // The parameter is already this method's own copy, so moving it avoids copying the list again.
    // It must not be read after this line.
    packet.recipients = std::move(recipients);
    Send(packet);
}

void GameEngineOutboundInterface::GameWonMsg(uint32_t killer)
{
    GameWonPacket& packet = Packets().gameWon;
    packet.playerId = killer;
    Send(packet);
}

void GameEngineOutboundInterface::UnJoinLeader_Net(uint32_t id, bool flag)
{
    UnJoinLeaderPacket& packet = Packets().unJoinLeader;
    packet.objectId = id;
    packet.flag = flag;
    Send(packet);
}

// Both the target id and the position are sent as given; which of them counts is left to the side
// that carries out the move.
void GameEngineOutboundInterface::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    QuestCommandMovePacket& packet = Packets().questCommandMove;
    packet.idTag = tag;
    packet.characterId = character;
    packet.targetId = target;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

// Like QuestCommandMove but with no tag, because QuestCommandWalk is not given one.
void GameEngineOutboundInterface::QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    QuestCommandWalkPacket& packet = Packets().questCommandWalk;
    packet.characterId = character;
    packet.targetId = target;
    packet.targetPosition = position;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions)
{
    QuestCommandPlayAnimationPacket& packet = Packets().questCommandPlayAnimation;
    packet.idTag = tag;
    packet.characterId = character;
    packet.animation = animation;
    packet.looping = looping;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions)
{
    QuestCommandUseSkillPacket& packet = Packets().questCommandUseSkill;
    packet.characterId = character;
    // Copied into the packet, so the caller's string is left unchanged despite the non-const
    // reference.
    packet.skillName = skillName;
    packet.targetId = target;
    packet.locationId = location;
    packet.allowInterruptions = allowInterruptions;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    QuestCommandLockFixedItemPacket& packet = Packets().questCommandLockFixedItem;
    packet.objectId = objectId;
    // The lock, grid entrance and monster skill packets all call their switch flag; its meaning
    // comes from the packet type, and here true means locked.
    packet.flag = locked;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    QuestCommandOpenDynGridEntrancePacket& packet = Packets().questCommandOpenDynGridEntrance;
    packet.objectId = objectId;
    packet.flag = open;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    QuestCommandEnableMonsterSkillsPacket& packet = Packets().questCommandEnableMonsterSkills;
    packet.objectId = objectId;
    packet.flag = on;
    Send(packet);
}

void GameEngineOutboundInterface::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    MonsterUseControllerPacket& packet = Packets().monsterUseController;
    packet.objectId = objectId;
    // Keeps only the low eight bits, so types from 0 to 255 arrive unchanged, while 256 would
    // become 0 and -1 would become 255.
    packet.controllerType = static_cast<uint8_t>(controllerType);
    Send(packet);
}

void GameEngineOutboundInterface::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    SetPetBonusPacket& packet = Packets().setPetBonus;
    packet.ownerId = owner;
    packet.bonusName = record;
    packet.level = level;
    Send(packet);
}

// Uses a packet type of its own instead of a flag on the SetPetBonus one, and sends the level
// along with the record, so the receiver gets the same three values for setting and removing.
void GameEngineOutboundInterface::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    RemovePetBonusPacket& packet = Packets().removePetBonus;
    packet.ownerId = owner;
    packet.bonusName = record;
    packet.level = level;
    Send(packet);
}

} // namespace GAME
