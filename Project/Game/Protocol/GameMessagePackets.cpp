/*
 * Defines the field layout of many game messages and creates packet objects from their type
 * numbers. Each Fields method hands the packet's members to a MessageFields visitor in a fixed
 * order, and the visitor decides what is done with them, such as describing them under their
 * labels. The order and kind of the calls are therefore the layout, and both ends of a connection
 * must agree on them. CreateGameMessagePacket picks the class, and with it the layout, for a given
 * type.
 */
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/MessageFields.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"

namespace GAME {

// ---- Trade ----

void TradePacket::Fields(MessageFields& fields)
{
    // These two ids lead every trade message below that calls this method first, so a change here
    // shifts the layout of the gold, add, remove and finalize messages together.
    fields.U32("Sender: ", senderId);
    fields.U32("Receiver: ", receiverId);
}

void TradeSetGoldPacket::Fields(MessageFields& fields)
{
    // The shared ids must be visited before the amount; moving this call would change the layout.
    TradePacket::Fields(fields);
    fields.U32("goldAmount: ", goldAmount);
}

void TradeAddItemPacket::Fields(MessageFields& fields)
{
    TradePacket::Fields(fields);
    // The slot comes first, then the base name on its own, then the compact item; none of the
    // three has a label here.
    fields.Pair(nullptr, slotPosition);
    fields.FileName(nullptr, item.baseName);
    fields.CompactItem(item, false);
}

void TradeFinalizePacket::Fields(MessageFields& fields)
{
    TradePacket::Fields(fields);
    fields.U32("Revisions: ", revisions);
}

void TradeRemoveItemPacket::Fields(MessageFields& fields)
{
    TradePacket::Fields(fields);
    fields.U32("Item Id: ", itemId);
}

// ---- Markets ----

void MarketC2SUpdateRequestPacket::Fields(MessageFields& fields)
{
    fields.U32("Market Id: ", marketId);
}

void MarketItemRequestPacket::Fields(MessageFields& fields)
{
    fields.U32("Market Id: ", marketId);
    fields.U32("Level: ", level);
    fields.U32("Seed: ", seed);
    fields.U32("Item Index: ", itemIndex);
    fields.U32("Buyer Id: ", buyerId);
}

void MarketS2CStatusUpdatePacket::Fields(MessageFields& fields)
{
    fields.U32("Market Id: ", marketId);
    fields.U32("Item Index: ", itemIndex);
    fields.I32("Status: ", status);
}

void MarketS2CPurchaseDeniedPacket::Fields(MessageFields& fields)
{
    // Starts with the same three fields as the purchase confirmation and adds the status at the
    // end.
    fields.U32("Market Id: ", marketId);
    fields.U32("Item Index: ", itemIndex);
    fields.U32("Buyer Id: ", buyerId);
    fields.I32("Status: ", status);
}

void MarketS2CPurchaseConfirmationPacket::Fields(MessageFields& fields)
{
    fields.U32("Market Id: ", marketId);
    fields.U32("Item Index: ", itemIndex);
    fields.U32("Buyer Id: ", buyerId);
}

void MarketS2CUpdatePacket::Fields(MessageFields& fields)
{
    fields.U32("Market Id: ", marketId);
    fields.FileName("Market Name: ", marketName);
    fields.U32("Level: ", level);
    fields.U32("Seed: ", seed);
    // A description lists the sold items one per entry, so {3, 8} gives a size of 2 followed by
    // the indexes 3 and 8. The return keeps the list from being visited a second time below.
    if (fields.IsDescribing()) {
        fields.Describer().Describe("Sold Item Index Size", static_cast<unsigned>(soldItemIndexes.size()), 0);
        for (uint32_t index : soldItemIndexes)
            fields.Describer().Describe("  Item Index: ", static_cast<unsigned>(index), 0);
        return;
    }
    // Reached only when not describing, which is why no labels are passed; the visitor gets the
    // whole vector and handles its size itself.
    fields.U32List(nullptr, nullptr, soldItemIndexes);
}

// ---- World objects and travel ----

void CreateItemTeleportPacket::Fields(MessageFields& fields)
{
    fields.Coords("Coords: ", coords);
    fields.U32("Owner: ", ownerId);
    fields.U32("ObjectId: ", objectId);
    fields.Raw("SectorTag: ", sectorTag);
}

void ObjectIdPacket::Fields(MessageFields& fields)
{
    fields.U32("ObjectId: ", objectId);
}

void CreateGravestonePacket::Fields(MessageFields& fields)
{
    // The same first three fields as the item teleport, in the same order, but with no sector tag
    // after them.
    fields.Coords("Coords: ", coords);
    fields.U32("Owner: ", ownerId);
    fields.U32("ObjectId: ", objectId);
}

void StartTeleportPacket::Fields(MessageFields& fields)
{
    fields.U32("Player Id: ", playerId);
    // Passed as three separate floats, while the respawn message below passes one position; the
    // two forms should not be swapped on one end only.
    fields.F32("x: ", x);
    fields.F32("y: ", y);
    fields.F32("z: ", z);
}

void NRLoaderStatePacket::Fields(MessageFields& fields)
{
    fields.U32("Player Id: ", playerId);
    fields.I32("State: ", state);
}

void StartServerRespawnPacket::Fields(MessageFields& fields)
{
    fields.U32("Player Id: ", playerId);
    fields.Position("Location: ", location);
}

// ---- Game state and quest commands ----

void ObjectFlagPacket::Fields(MessageFields& fields)
{
    // The labels are variables, so packets sharing this layout can describe themselves in their
    // own words; the layout stays an id followed by a flag whatever the labels say.
    fields.U32(idLabel, objectId);
    fields.Flag(flagLabel, flag);
}

void GameWonPacket::Fields(MessageFields& fields)
{
    fields.U32("Player Id: ", playerId);
}

void QuestCommandMovePacket::Fields(MessageFields& fields)
{
    fields.Raw("Id Tag: ", idTag);
    fields.U32("Character Id: ", characterId);
    fields.U32("Target Id: ", targetId);
    fields.Position("Target Pos: ", targetPosition);
    fields.Flag("Allow Interruptions: ", allowInterruptions);
}

void QuestCommandWalkPacket::Fields(MessageFields& fields)
{
    // Differs from the move command by having no id tag in front, so the two layouts are not
    // interchangeable.
    fields.U32("Character Id: ", characterId);
    fields.U32("Target Id: ", targetId);
    fields.Position("Target Pos: ", targetPosition);
    fields.Flag("allow Interruptions: ", allowInterruptions);
}

void QuestCommandPlayAnimationPacket::Fields(MessageFields& fields)
{
    fields.Raw("Id Tag: ", idTag);
    fields.U32("Character Id: ", characterId);
    fields.U32("Animation: ", animation);
    // Two flags in a row: swapping them would keep the message the same size and silently exchange
    // their meanings.
    fields.Flag("Looping: ", looping);
    fields.Flag("allow Interruptions: ", allowInterruptions);
}

void QuestCommandUseSkillPacket::Fields(MessageFields& fields)
{
    fields.U32("Character Id: ", characterId);
    fields.U32("Target Id: ", targetId);
    fields.U32("Location Id: ", locationId);
    fields.FileName("Skill Name: ", skillName);
    fields.Flag("allow Interruptions: ", allowInterruptions);
}

void MonsterUseControllerPacket::Fields(MessageFields& fields)
{
    fields.U32("Object Id: ", objectId);
    fields.Byte("Type: ", controllerType);
}

void GameBalanceUpdatePacket::Fields(MessageFields& fields)
{
    // Signed, like the int level that GameEngineServerServicesModule::Update computes; four
    // players at difficulty 1 arrive as 4 + 6 = 10.
    fields.I32("Game Balance Level: ", level);
}

void PetBonusPacket::Fields(MessageFields& fields)
{
    fields.U32("Owner Id: ", ownerId);
    fields.FileName("Bonus Name: ", bonusName);
    fields.U32("Level: ", level);
}

// ---- Positions, parties, gold and bonuses ----

void UpdatePositionPacket::Fields(MessageFields& fields)
{
    fields.I32("Originator ID: ", originatorHostId);
    fields.U32("Entity ID: ", entityId);
    fields.Coords(nullptr, coords);
}

void PartyPlayerPacket::Fields(MessageFields& fields)
{
    fields.U32(playerLabel, playerId);
    fields.I32("Party: ", party);
}

void GiveGoldPacket::Fields(MessageFields& fields)
{
    // Signed, so this field can carry a negative amount, whereas the gold of a trade is unsigned.
    fields.U32("PlayerID: ", playerId);
    fields.I32("GoldAmount: ", goldAmount);
}

namespace {

// Visits the part that both bonus messages share, so the two directions can't drift apart: four
// floats, four signed integers, then the source id. The bonus is taken by reference so that the
// visitor works on the packet's own values and not on a copy.
void BonusValues(MessageFields& fields, Bonus& bonus)
{
    fields.F32("Life Points: ", bonus.lifePoints);
    fields.F32("Life Percent: ", bonus.lifePercent);
    fields.F32("Mana Points: ", bonus.manaPoints);
    fields.F32("Mana Percent: ", bonus.manaPercent);
    fields.I32("Gold Points: ", bonus.goldPoints);
    fields.I32("Skill Points: ", bonus.skillPoints);
    fields.I32("Attribute Points: ", bonus.attributePoints);
    fields.I32("Exp Points: ", bonus.experiencePoints);
    fields.U32(nullptr, bonus.source);
}

} // namespace

void BonusToClientPacket::Fields(MessageFields& fields)
{
    BonusValues(fields, bonus);
    // Follows the shared part, so the recipient comes right after the source.
    fields.U32(nullptr, bonus.recipient);
}

void BonusToServerPacket::Fields(MessageFields& fields)
{
    BonusValues(fields, bonus);
    // The recipient is not visited in this direction; a position and the active player's id take
    // its place after the shared part.
    fields.Position(nullptr, position);
    fields.U32("Active Player: ", activePlayerId);
}

// ---- By type ----

NetPacket* CreateGameMessagePacket(PACKET_TYPE type)
{
    // The cases are plain numbers, hence the cast. Each successful call returns a new heap object
    // that the caller has to delete.
    switch (static_cast<int>(type)) {
    case 17: return new QuestMessagePacket();
    // Having a class here does not imply a route: GetGameMessageRoute answers NotGameMessage for
    // this type, as it does for 25, 28 to 30 and 51 to 53, among others.
    case 20: return new FrustumUpdatePacket();
    case 21: return new AllPlayersHeartbeatPacket();
    case 22: return new SinglePlayerHeartbeatPacket();
    case 23: return new AllPlayersBasicInfoPacket();
    case 24: return new SinglePlayerBasicInfoPacket();
    case 25: return new WorldInitPacket();
    case 26: return new RemoteMessagePacket();
    case 27: return new RemoteWMessagePacket();
    case 28: return new PlayerPositionUpdatePacket();
    case 29: return new PartyRequestResponsePacket();
    case 30: return new SpawnPlayerPacket();
    case 32: return new CreateItemPacket();
    case 33: return new CreateEntityPacket();
    case 34: return new ServerSpawnCompletePacket();
    case 35: return new AckEntityPacket();
    case 36: return new NackEntityPacket();
    case 37: return new WarpEntityPacket();
    case 38: return new ExperienceNotificationPacket();
    case 39: return new InspectHelperPacket();
    case 40: return new InspectRequestPacket();
    case 41: return new TradeInitiatePacket();
    case 42: return new TradeCancelPacket();
    case 43: return new TradeSetGoldPacket();
    case 44: return new TradeAddItemPacket();
    case 45: return new TradeRemoveItemPacket();
    case 46: return new TradeFinalizePacket();
    case 47: return new CreateItemTeleportPacket();
    case 48: return new DestroyItemTeleportPacket();
    case 49: return new CreateGravestonePacket();
    case 50: return new DestroyGravestonePacket();
    case 51: return new StartTeleportPacket();
    case 52: return new NRLoaderStatePacket();
    case 53: return new StartServerRespawnPacket();
    // The routing follows the direction of the market messages: 54 to 56 are applied on the server
    // and ignored by clients, while 57 to 60 are applied by clients and both applied and relayed
    // on the server.
    case 54: return new MarketC2SUpdateRequestPacket();
    case 55: return new MarketC2SSellBackPacket();
    case 56: return new MarketC2SPurchaseRequestPacket();
    case 57: return new MarketS2CStatusUpdatePacket();
    case 58: return new MarketS2CPurchaseDeniedPacket();
    case 59: return new MarketS2CPurchaseConfirmationPacket();
    case 60: return new MarketS2CUpdatePacket();
    case 61: return new GameWonPacket();
    case 62: return new UnJoinLeaderPacket();
    case 63: return new QuestCommandMovePacket();
    case 64: return new QuestCommandWalkPacket();
    case 65: return new QuestCommandPlayAnimationPacket();
    case 66: return new QuestCommandUseSkillPacket();
    case 67: return new QuestCommandLockFixedItemPacket();
    case 68: return new QuestCommandOpenDynGridEntrancePacket();
    case 69: return new QuestCommandEnableMonsterSkillsPacket();
    case 70: return new MonsterUseControllerPacket();
    case 71: return new GameBalanceUpdatePacket();
    case 72: return new SetPetBonusPacket();
    case 73: return new RemovePetBonusPacket();
    // The numbers are not continuous: they jump from 73 to 128, and 131 to 133 fall through to the
    // default.
    case 128: return new UpdatePositionPacket();
    case 129: return new JoinPartyConfigCmdPacket();
    case 130: return new InvitePartyConfigCmdPacket();
    case 134: return new GiveGoldPacket();
    case 135: return new BonusToClientPacket();
    case 136: return new BonusToServerPacket();
    // Callers must test for null before using the result; type 18 ends here too, although it has a
    // route.
    default: return nullptr;
    }
}

} // namespace GAME
