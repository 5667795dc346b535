#include "Game/Protocol/GameEngineInboundInterface.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void GameEngineInboundInterface::TradeInitiate(uint32_t /*sender*/, uint32_t /*receiver*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::TradeCancel(uint32_t /*sender*/, uint32_t /*receiver*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::TradeFinalize(uint32_t /*sender*/, uint32_t /*receiver*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::TradeAddItem(uint32_t /*sender*/, uint32_t /*receiver*/, const Vec2& /*position*/, const ItemReplicaInfo& /*item*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::TradeRemoveItem(uint32_t /*sender*/, uint32_t /*receiver*/, uint32_t /*itemId*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::TradeSetGoldAmount(uint32_t /*sender*/, uint32_t /*receiver*/, uint32_t /*amount*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount)
{
    Character* character = ObjectManager::Get()->GetObject<Character>(playerId);
    if (character == nullptr)
        return;
    if (amount > 0)
        character->AddMoney(static_cast<unsigned>(amount));
    else
        character->SubtractMoney(static_cast<unsigned>(-static_cast<int64_t>(amount)));
}

void GameEngineInboundInterface::CreateItem(uint32_t /*characterId*/, const WorldCoords& /*coords*/, const ItemReplicaInfo& /*item*/, std::u16string* /*name*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    if (record.empty() || gEngine == nullptr || gEngine->GetWorld() == nullptr)
        return;
    Entity* entity = ObjectManager::Get()->CreateObjectFromFile<Entity>(record, objectId, true);
    if (entity == nullptr)
        return;
    if (!gEngine->GetWorld()->AddEntity(entity, coords, false))
        ObjectManager::Get()->DestroyObjectEx(entity, "Project/Game/GameEngineInboundInterface", __LINE__);
}

void GameEngineInboundInterface::CreateFixedItemTeleport(const WorldCoords& /*coords*/, uint32_t /*owner*/, uint32_t /*objectId*/, const std::string& /*sectorTag*/, uint32_t /*recipient*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::CreateGravestone(const WorldCoords& /*coords*/, uint32_t /*owner*/, uint32_t /*objectId*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::DestroyGravestone(uint32_t /*objectId*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::DestroyFixedItemTeleport(uint32_t /*objectId*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerClient() != nullptr)
        gGameEngine->GetPlayerManagerClient()->HandlePlayerHeartbeatInbound(beats);
}

void GameEngineInboundInterface::CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerServer() != nullptr)
        gGameEngine->GetPlayerManagerServer()->HandlePlayerHeartbeatInbound(beat);
}

void GameEngineInboundInterface::StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerClient() != nullptr)
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(players);
}

void GameEngineInboundInterface::CtoS_AddNewPlayer(const PlayerNetBasicInfo& player)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerServer() != nullptr)
        gGameEngine->GetPlayerManagerServer()->HandleNewPlayer(player);
}

void GameEngineInboundInterface::HandleBonusToClient(const Bonus& /*bonus*/, const uint32_t& /*recipient*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    if (gGameEngine != nullptr)
        gGameEngine->HandleBonusToServerInbound(bonus, position, killer);
}

void GameEngineInboundInterface::HandleExperienceNotification(uint32_t /*player*/, uint32_t /*experience*/, uint32_t /*kind*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::HandleQuestMessagePacket(uint32_t /*sender*/, bool /*conditionSet*/, const std::vector<uint32_t>& /*data*/, uint32_t /*receiver*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerServer() != nullptr)
        gGameEngine->GetPlayerManagerServer()->AddPlayerToParty(player, party);
}

void GameEngineInboundInterface::InvitePlayerToParty(uint32_t /*player*/, int32_t /*party*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::GameBalanceUpdate(int32_t level)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetGameBalanceLevel(level);
}

void GameEngineInboundInterface::S2C_MarketUpdate(uint32_t /*marketId*/, const std::string& /*marketName*/, uint32_t /*level*/, uint32_t /*seed*/, const std::vector<uint32_t>& /*soldItemIndexes*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::S2C_MarketPurchaseConfirmation(uint32_t /*marketId*/, uint32_t /*itemIndex*/, uint32_t /*buyer*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::S2C_MarketPurchaseDenied(uint32_t /*marketId*/, uint32_t /*itemIndex*/, uint32_t /*buyer*/, MarketItemStatus /*status*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::S2C_MarketItemStatusUpdate(uint32_t /*marketId*/, uint32_t /*itemIndex*/, MarketItemStatus /*status*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::C2S_MarketPurchaseRequest(uint32_t /*marketId*/, uint32_t /*level*/, uint32_t /*seed*/, uint32_t /*itemIndex*/, uint32_t /*buyer*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::C2S_MarketSellBack(uint32_t /*marketId*/, uint32_t /*level*/, uint32_t /*seed*/, uint32_t /*itemIndex*/, uint32_t /*player*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::C2S_MarketUpdateRequest(uint32_t /*marketId*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::MarketCreateItem(uint32_t /*characterId*/, const ItemReplicaInfo& /*item*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::DisplayMessageRemote(uint32_t /*recipient*/, uint32_t /*subject*/, bool /*asBubble*/, const std::string& /*tag*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::DisplayWMessageRemote(uint32_t /*recipient*/, bool /*asBubble*/, const std::u16string& /*text*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::HandleChatMessage(const std::u16string& /*sender*/, const std::u16string& /*text*/, uint8_t /*channel*/, std::vector<uint32_t> /*recipients*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::GameWonMsg(uint32_t killer)
{
    if (gGameEngine != nullptr)
        gGameEngine->GameWon(killer);
}

void GameEngineInboundInterface::UnJoinLeader_Net(uint32_t id, bool flag)
{
    if (gGameEngine != nullptr)
        gGameEngine->UnJoinLeader(id, flag);
}

void GameEngineInboundInterface::QuestCommandMove(const std::string& /*tag*/, uint32_t /*character*/, uint32_t /*target*/, WorldVec3 /*position*/, bool /*allowInterruptions*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandWalk(uint32_t /*character*/, uint32_t /*target*/, WorldVec3 /*position*/, bool /*allowInterruptions*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandPlayAnimation(const std::string& /*tag*/, uint32_t /*character*/, uint32_t /*animation*/, bool /*looping*/, bool /*allowInterruptions*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandUseSkill(uint32_t /*character*/, std::string& /*skillName*/, uint32_t /*target*/, uint32_t /*location*/, bool /*allowInterruptions*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandLockFixedItem(uint32_t /*objectId*/, bool /*locked*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandOpenDynGridEntrance(uint32_t /*objectId*/, bool /*open*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::QuestCommandEnableMonsterSkills(uint32_t /*objectId*/, bool /*on*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::MonsterUseController(uint32_t /*objectId*/, int32_t /*controllerType*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::SetPetBonus(uint32_t /*owner*/, const std::string& /*record*/, uint32_t /*level*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

void GameEngineInboundInterface::RemovePetBonus(uint32_t /*owner*/, const std::string& /*record*/, uint32_t /*level*/)
{
    // Applied by the rules that receive it, which have not come yet.
}

} // namespace GAME
