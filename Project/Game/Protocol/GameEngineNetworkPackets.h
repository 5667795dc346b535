/*
 * Holds the reusable packet objects that the outbound interface fills and sends. A call picks its
 * member, overwrites the fields and hands the packet to the connection manager, so values from the
 * previous call stay in place until they are assigned again. For that reason a field added to a
 * packet must also be set in every outbound method that uses it, or an old value goes out. Members
 * are constructed in declaration order, so moving one changes the order of construction and
 * destruction.
 */
#pragma once

#include "Engine/Net/Packets/ChatPacket.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"

namespace GAME {

// The packets the network interface sends, one of each, made with the
// interface in this order and destroyed in the reverse one.
struct GameEngineNetworkPackets
{
    // Shared by CreateItem and MarketCreateItem. Both must therefore set the same fields, the
    // coordinates included.
    CreateItemPacket createItem;
    CreateEntityPacket createEntity;
    CreateItemTeleportPacket createItemTeleport;
    DestroyItemTeleportPacket destroyItemTeleport;
    QuestMessagePacket questMessage;
    // Carries the experience and the kind of kill but is not given the player's id; it goes
    // straight to that player's host instead of to the server.
    ExperienceNotificationPacket experienceNotification;
    AllPlayersHeartbeatPacket allPlayersHeartbeat;
    SinglePlayerHeartbeatPacket singlePlayerHeartbeat;
    SinglePlayerBasicInfoPacket singlePlayerBasicInfo;
    AllPlayersBasicInfoPacket allPlayersBasicInfo;
    InvitePartyConfigCmdPacket invitePartyConfigCmd;
    CreateGravestonePacket createGravestone;
    DestroyGravestonePacket destroyGravestone;
    // Filled with the bonus alone; the recipient named in the call is not stored.
    BonusToClientPacket bonusToClient;
    BonusToServerPacket bonusToServer;
    JoinPartyConfigCmdPacket joinPartyConfigCmd;
    GameBalanceUpdatePacket gameBalanceUpdate;
    MarketS2CUpdatePacket marketS2CUpdate;
    MarketS2CStatusUpdatePacket marketS2CStatusUpdate;
    MarketS2CPurchaseConfirmationPacket marketS2CPurchaseConfirmation;
    // Its status is stored as an int32_t, converted from MarketItemStatus by the outbound method.
    MarketS2CPurchaseDeniedPacket marketS2CPurchaseDenied;
    MarketC2SUpdateRequestPacket marketC2SUpdateRequest;
    MarketC2SSellBackPacket marketC2SSellBack;
    MarketC2SPurchaseRequestPacket marketC2SPurchaseRequest;
    GameWonPacket gameWon;
    UnJoinLeaderPacket unJoinLeader;
    QuestCommandMovePacket questCommandMove;
    QuestCommandWalkPacket questCommandWalk;
    QuestCommandPlayAnimationPacket questCommandPlayAnimation;
    QuestCommandUseSkillPacket questCommandUseSkill;
    QuestCommandLockFixedItemPacket questCommandLockFixedItem;
    QuestCommandOpenDynGridEntrancePacket questCommandOpenDynGridEntrance;
    QuestCommandEnableMonsterSkillsPacket questCommandEnableMonsterSkills;
    // Its controller type is a single byte, narrower than the int32_t of the call.
    MonsterUseControllerPacket monsterUseController;
    TradeInitiatePacket tradeInitiate;
    TradeFinalizePacket tradeFinalize;
    TradeCancelPacket tradeCancel;
    TradeAddItemPacket tradeAddItem;
    TradeRemoveItemPacket tradeRemoveItem;
    TradeSetGoldPacket tradeSetGold;
    GiveGoldPacket giveGold;
    RemoteMessagePacket remoteMessage;
    RemoteWMessagePacket remoteWMessage;
    ChatPacket chat;
    SetPetBonusPacket setPetBonus;
    RemovePetBonusPacket removePetBonus;
};

} // namespace GAME
