#pragma once

#include <vector>

#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/SenderControl.h"

namespace GAME {

// The network interface that applies every call on this machine: installed in
// single-player play and used for every game packet received. A target that
// is not here (character, monster, fixed item, market) makes a call do nothing.
class GameEngineInboundInterface : public GameEngineNetworkInterface
{
public:
    void TradeInitiate(uint32_t sender, uint32_t receiver) override;
    void TradeCancel(uint32_t sender, uint32_t receiver) override;
    void TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions) override;
    void TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item) override;
    void TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId) override;
    void TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount) override;
    void GiveGoldToPlayer(uint32_t playerId, int32_t amount) override;
    void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* name) override;
    void CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId) override;
    void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t recipient) override;
    void CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId) override;
    void DestroyGravestone(uint32_t objectId) override;
    void DestroyFixedItemTeleport(uint32_t objectId) override;
    void StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats) override;
    void CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat) override;
    void StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players) override;
    void CtoS_AddNewPlayer(const PlayerNetBasicInfo& player) override;
    void HandleBonusToClient(const Bonus& bonus, const uint32_t& recipient) override;
    void HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer) override;
    void HandleExperienceNotification(uint32_t player, ExperienceNotificationType type, uint32_t experience) override;
    void HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiver) override;
    void AddPlayerToParty(uint32_t player, int32_t party) override;
    void InvitePlayerToParty(uint32_t player, int32_t party) override;
    void GameBalanceUpdate(int32_t level) override;
    void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes) override;
    void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer) override;
    void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status) override;
    void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) override;
    void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) override;
    void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player) override;
    void C2S_MarketUpdateRequest(uint32_t marketId) override;
    void MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item) override;
    void DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag) override;
    void DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text) override;
    void HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel, std::vector<uint32_t> recipients) override;
    void GameWonMsg(uint32_t killer) override;
    void UnJoinLeader_Net(uint32_t id, bool flag) override;
    void QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions) override;
    void QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions) override;
    void QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions) override;
    void QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions) override;
    void QuestCommandLockFixedItem(uint32_t objectId, bool locked) override;
    void QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open) override;
    void QuestCommandEnableMonsterSkills(uint32_t objectId, bool on) override;
    void MonsterUseController(uint32_t objectId, int32_t controllerType) override;
    void SetPetBonus(uint32_t owner, const std::string& record, uint32_t level) override;
    void RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level) override;

    // A party change or invitation received over the link to senderHost (the
    // link decides who sent it, never the packet). A change is applied only
    // for a player that host owns, a player whose party that host's player
    // leads, or the inviter of an invitation that host's player received;
    // an invitation only from the inviter's own host. False when refused.
    bool ReceiveAddPlayerToParty(int senderHost, uint32_t player, int32_t party);
    bool ReceiveInvitePlayerToParty(int senderHost, uint32_t invitee, int32_t party);
    // A bonus a client sent over the link to senderHost: a peer may only
    // claim gold, and only for a character of its own host (the id's top
    // bits), so everything but the gold points is dropped before the bonus
    // goes on to HandleBonusToServer. A client's claim (any host but 0) takes
    // the oldest gold pile the server saw that player pick up and counts at
    // most its gold. False when refused.
    bool ReceiveBonusToServer(int senderHost, const Bonus& bonus, const WorldVec3& position, uint32_t player);
    // The server saw the player pick up a gold pile of that amount: one claim may follow.
    void NoteGoldPickUp(uint32_t player, uint32_t amount);
    // An invitation this machine's own player sent: its acceptance is let in
    // like that of a relayed one.
    void NoteInvitation(uint32_t invitee, uint32_t inviter);
    // The trades the server took and the gold they owe (see AcceptGameMessageFrom).
    TradeGoldLedger& GetTradeGoldLedger() { return tradeGold; }

private:
    struct RelayedInvitation
    {
        uint32_t invitee;
        uint32_t inviter;
    };
    std::vector<RelayedInvitation> relayedInvitations;
    struct GoldPickUp
    {
        uint32_t player;
        uint32_t amount;
    };
    std::vector<GoldPickUp> unclaimedGold;
    TradeGoldLedger tradeGold;
};

} // namespace GAME
