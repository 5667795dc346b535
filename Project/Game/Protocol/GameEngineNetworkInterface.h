/*
 * Lets game code raise a message by calling one virtual method, without knowing whether the call
 * becomes a packet or takes effect at once. An interface object builds its own set of packets in
 * its constructor and owns it until it is destroyed; a derived class reaches the set through
 * Packets(). The packet types stay out of this header, so code that only makes calls does not
 * depend on their definitions. A new message needs a pure virtual here, an override in both the
 * inbound and the outbound class, and a packet for the outbound one to fill.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/MarketTradeNetwork.h"
#include "Game/Items/MarketTypes.h"
#include "Game/Rules/PlayerNetInfo.h"

namespace GAME {

// Which kill an experience message reports.
enum ExperienceNotificationType : uint32_t
{
    // The outbound form copies this number into the experience packet, so sender and receiver must
    // agree on the values.
    ExperienceNotificationBoss = 0,
    ExperienceNotificationHero = 1,
};

// Only declared here, which is enough for the unique_ptr member and the reference returned by
// Packets(). Code that touches a packet has to include GameEngineNetworkPackets.h.
struct GameEngineNetworkPackets;

// Every game message the rules send, in one call interface. The role decides
// what stands behind it: the outbound form turns each call into its packet for
// the server, the inbound form applies it on this machine (single-player play,
// and every packet received).
class GameEngineNetworkInterface : public MarketTradeNetwork
{
public:
    // Allocates the packet set for any derived class, so the inbound form carries one too.
    GameEngineNetworkInterface();
    // Defined in the .cpp because destroying the unique_ptr needs the complete packet type; a
    // defaulted body here would not compile where that type is only declared. It is virtual so
    // that deleting through a base pointer also runs the derived destructor.
    virtual ~GameEngineNetworkInterface();

    // The packets are working storage of one interface object, so that object is neither copied
    // nor assigned.
    GameEngineNetworkInterface(const GameEngineNetworkInterface&) = delete;
    GameEngineNetworkInterface& operator=(const GameEngineNetworkInterface&) = delete;

    virtual void TradeInitiate(uint32_t sender, uint32_t receiver) = 0;
    virtual void TradeCancel(uint32_t sender, uint32_t receiver) = 0;
    // revisions: the offers' change counts the sender confirms (low 16 bits its
    // own offer, high 16 bits the receiver's).
    virtual void TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions) = 0;
    virtual void TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item) = 0;
    virtual void TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId) = 0;
    virtual void TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount) = 0;
    virtual void GiveGoldToPlayer(uint32_t playerId, int32_t amount) = 0;
    // name is an optional extra for a form that makes the item itself; the outbound form ignores
    // it and writes nothing back, so a caller must not count on it being filled.
    virtual void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* name) = 0;
    virtual void CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId) = 0;
    // The outbound form does not put recipient into its packet.
    virtual void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t recipient) = 0;
    virtual void CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId) = 0;
    virtual void DestroyGravestone(uint32_t objectId) = 0;
    virtual void DestroyFixedItemTeleport(uint32_t objectId) = 0;
    virtual void StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats) = 0;
    virtual void CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat) = 0;
    virtual void StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players) = 0;
    virtual void CtoS_AddNewPlayer(const PlayerNetBasicInfo& player) = 0;
    virtual void HandleBonusToClient(const Bonus& bonus, const uint32_t& recipient) = 0;
    virtual void HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer) = 0;
    // The top four bits of player choose the host the outbound form sends to, so this must be a
    // full object id and not a bare player index.
    virtual void HandleExperienceNotification(uint32_t player, ExperienceNotificationType type, uint32_t experience) = 0;
    virtual void HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver) = 0;
    virtual void AddPlayerToParty(uint32_t player, int32_t party) = 0;
    virtual void InvitePlayerToParty(uint32_t player, int32_t party) = 0;
    virtual void GameBalanceUpdate(int32_t level) = 0;
    virtual void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes) = 0;
    virtual void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer) = 0;
    virtual void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status) = 0;
    virtual void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) = 0;
    virtual void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) = 0;
    virtual void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player) = 0;
    virtual void C2S_MarketUpdateRequest(uint32_t marketId) = 0;
    // Shares the outbound packet of CreateItem, but takes no coordinates and keeps the item's
    // object id.
    virtual void MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item) = 0;
    virtual void DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag) = 0;
    virtual void DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text) = 0;
    // recipients is taken by value so that an implementation can move the list into its own
    // storage.
    virtual void HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel, std::vector<uint32_t> recipients) = 0;
    virtual void GameWonMsg(uint32_t killer) = 0;
    virtual void UnJoinLeader_Net(uint32_t id, bool flag) = 0;
    virtual void QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions) = 0;
    virtual void QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions) = 0;
    virtual void QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions) = 0;
    // skillName is a non-const reference, so callers need a named string and cannot pass a
    // temporary. The outbound form only reads it.
    virtual void QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions) = 0;
    virtual void QuestCommandLockFixedItem(uint32_t objectId, bool locked) = 0;
    virtual void QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open) = 0;
    virtual void QuestCommandEnableMonsterSkills(uint32_t objectId, bool on) = 0;
    virtual void MonsterUseController(uint32_t objectId, int32_t controllerType) = 0;
    virtual void SetPetBonus(uint32_t owner, const std::string& record, uint32_t level) = 0;
    virtual void RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level) = 0;

protected:
    // One packet per message, refilled by every call: the connection manager
    // serializes a packet before its send returns. Only the outbound form
    // touches them.
    GameEngineNetworkPackets& Packets() { return *packets; }

private:
    // Set once in the constructor and not replaced in this class, so Packets() can dereference it
    // without a check.
    std::unique_ptr<GameEngineNetworkPackets> packets;
};

} // namespace GAME
