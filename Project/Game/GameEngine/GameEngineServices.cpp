/*
 * Connects the interface, the network layer and the player managers with state the engine keeps
 * between frames. The Update methods poll each frame for dialog answers, dead music targets and
 * expiring debug volumes; a ban, for instance, starts as a question in BanPlayer and is carried
 * out when UpdateBanConfirmation sees the answer. Pet bonuses are sent through the network
 * interface while the engine is enabled and queued otherwise. Market calls are forwarded to the
 * client or server services and have no effect without them. The remaining methods copy items into
 * the caravan sacks and gather text, sizes and map markers for display.
 */
#include <algorithm>
#include <cmath>

#include "Engine/Audio/Jukebox.h"
#include "Game/Items/MarketClient.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PetBonus.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Interested parties of the dialogs the engine waits on.
constexpr DialogManager::InterestedParty kBanConfirmationParty = 4;
// Kinds of detail-map markers.
constexpr int32_t kPartyMemberNugget = 1;
constexpr int32_t kGravestoneNugget = 12;

// Network hosts are the top 4 bits of the object ids they create.
int HostOf(uint32_t id)
{
    // The shift is on an unsigned value, so the result lies between 0 and 15: id 0x30000005
    // belongs to host 3.
    return static_cast<int>(id >> 28);
}

} // namespace

// ---- Dialog answers, music and debug volumes of the frame ----

void GameEngine::UpdatePortalConfirmation()
{
    TraceEngineCall("GameEngine::UpdatePortalConfirmation");
    // Both conditions are needed: the flag says that a portal request is open, the count that its
    // question has been answered.
    if (!waitingOnTeleportConfirm || dialogManager.GetNumResponsesFor(kPortalReplacementParty) <= 0)
        return;
    const DialogManager::YesNoResponse response = dialogManager.GetResponseFor(kPortalReplacementParty);
    if (response.answer && currentInterface != nullptr)
        currentInterface->CreateFixedItemTeleport(pendingPortalCoords, pendingPortalOwner, pendingPortalObjectId,
                                                  pendingPortalSectorTag, 0);
    // Cleared for a "no" as well, and also when there is no interface to create the portal, so the
    // pending data is used at most once per question.
    waitingOnTeleportConfirm = false;
}

void GameEngine::UpdateMusic()
{
    TraceEngineCall("GameEngine::UpdateMusic");
    if (!Jukebox::HasInstantiated())
        return;
    Jukebox* jukebox = Jukebox::Get();
    // An id that no longer resolves to a Character counts as dead, so the music does not keep
    // following an object that has been removed.
    auto isDead = [](uint32_t id) {
        const Character* character = ObjectManager::Get()->GetObject<Character>(id);
        return character == nullptr || !character->IsAlive();
    };
    // An id of 0 means that nothing is tracked; without the test the lookup would fail and be
    // reported as a death.
    if (jukebox->GetTrackedPlayer() != 0)
        jukebox->SetTrackedPlayerDead(isDead(jukebox->GetTrackedPlayer()));
    if (jukebox->GetTrackedBoss() != 0)
        jukebox->SetTrackedBossDead(isDead(jukebox->GetTrackedBoss()));
}

void GameEngine::UpdateBanConfirmation()
{
    TraceEngineCall("GameEngine::UpdateBanConfirmation");
    // pendingBan doubles as the "question open" flag, with 0 meaning none.
    if (pendingBan == 0 || dialogManager.GetNumResponsesFor(kBanConfirmationParty) <= 0)
        return;
    const DialogManager::YesNoResponse response = dialogManager.GetResponseFor(kBanConfirmationParty);
    const uint32_t target = pendingBan;
    // Reset before the ban runs and for either answer, so the next frame does not act on the same
    // target again. The false passed below skips the question and carries out the ban.
    pendingBan = 0;
    if (response.answer)
        BanPlayer(target, false);
}

void GameEngine::UpdateDebugVolumes(int milliseconds)
{
    TraceEngineCall("GameEngine::UpdateDebugVolumes");
    if (!showDebugVolumes)
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    // Draws first and subtracts afterwards, so each volume appears at least once even if the frame
    // lasts longer than its remaining time. With 40 ms left and frames of 16 ms it is drawn at 40,
    // 24 and 8 and then erased. While the display is switched off, the method returns earlier and
    // the times stand still.
    for (auto it = debugFrustums.begin(); it != debugFrustums.end();) {
        debug->RenderFrustum(it->region, it->frustum, it->color);
        it->milliseconds -= milliseconds;
        if (it->milliseconds <= 0)
            it = debugFrustums.erase(it);
        else
            ++it;
    }
}

// ---- Bans and chat ----

void GameEngine::BanPlayer(uint32_t player, bool ask)
{
    // First stage: puts up the question, remembers the target and returns at once. The answer
    // arrives in a later frame through UpdateBanConfirmation.
    if (ask) {
        dialogManager.AddDialog(1, false, kBanConfirmationParty, std::string("tagQuestionBan"), true, player, true);
        pendingBan = player;
        return;
    }
    // Fetched before the ban, while the player can still be looked up. The name serves the message
    // and is also the fallback below for a target who is no longer in the game.
    const std::u16string name = GetPlayerName(player);
    const char16_t* localized = LocalizationManager::Instance()->Localize("tagMessageBan", name);
    const std::u16string text = localized != nullptr ? localized : u"";
    PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr)
        return;
    // The other players are told before the ban is carried out; the target is left out. A missing
    // interface costs the message but not the ban.
    if (currentInterface != nullptr)
        for (const uint32_t recipient : players->GetAllPlayersInGame())
            if (recipient != player)
                currentInterface->DisplayWMessageRemote(recipient, true, text);
    // Two players may share a name: the id bans only this one.
    if (players->IsPlayerInGame(player))
        players->BanPlayer(player);
    else if (!name.empty())
        players->BanPlayer(name);
}

// Addresses every player in the info cache with the same tag, so the text itself is not sent from
// here. The subject is passed along and is not excluded from the recipients.
void GameEngine::BroadcastMessageRemote(uint32_t subject, bool asBubble, const std::string& tag)
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr || currentInterface == nullptr)
        return;
    // A copy: showing a message may change the cache.
    const std::vector<PlayerNetBasicInfo> cache = players->GetPlayerInfoCache();
    for (const PlayerNetBasicInfo& entry : cache)
        currentInterface->DisplayMessageRemote(entry.heartbeat.playerId, subject, asBubble, tag);
}

// Holds the message until RemovePendingMessages collects it; messages keep their order of arrival.
void GameEngine::AddChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel)
{
    pendingChatMessages.push_back({sender, text, channel});
}

// Appends to out without clearing it, so a caller may pass a list that already has entries.
// Emptying the queue afterwards ensures that a message is handed over once.
void GameEngine::RemovePendingMessages(std::vector<ChatMessage>& out)
{
    out.insert(out.end(), pendingChatMessages.begin(), pendingChatMessages.end());
    pendingChatMessages.clear();
}

// ---- Pet bonuses and local pets ----

void GameEngine::InstallPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    // While the engine is enabled the bonus goes to the interface and is not queued, even if there
    // is no interface. Otherwise it waits in queuedPetBonuses.
    if (engineEnabled) {
        if (currentInterface != nullptr)
            currentInterface->SetPetBonus(owner, record, level);
        return;
    }
    queuedPetBonuses.push_back({owner, record, level});
}

void GameEngine::UninstallPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    if (engineEnabled) {
        if (currentInterface != nullptr)
            currentInterface->RemovePetBonus(owner, record, level);
        return;
    }
    // Undoes one queued installation. Owner, record and level must all match, and the first match
    // alone is removed: after two identical installs one remains.
    auto found = std::find_if(queuedPetBonuses.begin(), queuedPetBonuses.end(), [&](const QueuedPetBonus& queued) {
        return queued.owner == owner && queued.record == record && queued.level == level;
    });
    if (found != queuedPetBonuses.end())
        queuedPetBonuses.erase(found);
}

// Creates the active bonus, as opposed to a queued request. PostLoad follows Load because it works
// on a loaded record, and the entry is moved into the list because its unique_ptr cannot be
// copied. Equal entries are not merged.
void GameEngine::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    GameEnginePetBonusStruct entry;
    entry.owner = owner;
    entry.record = record;
    entry.level = level;
    entry.bonus = std::make_unique<PetBonus>();
    entry.bonus->Load(record);
    entry.bonus->PostLoad();
    petBonuses.push_back(std::move(entry));
}

// Counterpart of SetPetBonus: drops one matching entry and destroys its PetBonus with it. No match
// is not an error.
void GameEngine::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    auto found = std::find_if(petBonuses.begin(), petBonuses.end(), [&](const GameEnginePetBonusStruct& entry) {
        return entry.owner == owner && entry.record == record && entry.level == level;
    });
    if (found != petBonuses.end())
        petBonuses.erase(found);
}

// Selects by the host part of the owner's id, so host 3 loses the bonuses of owners 0x30000000 to
// 0x3FFFFFFF. Queued requests are not touched here, unlike in RemoveAllPetBonuses.
void GameEngine::PurgePetBonus(int hostId)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityInfo, "^bPurging Pet Bonus Host ID (%d)", hostId);
    petBonuses.remove_if([hostId](const GameEnginePetBonusStruct& entry) { return HostOf(entry.owner) == hostId; });
}

void GameEngine::RemoveAllPetBonuses()
{
    petBonuses.clear();
    queuedPetBonuses.clear();
}

// The check keeps the ids unique, so registering the same pet twice still leaves a single entry.
void GameEngine::RegisterLocalPet(uint32_t id)
{
    if (!IsLocalPet(id))
        localPets.push_back(id);
}

void GameEngine::UnregisterLocalPet(uint32_t id)
{
    std::erase(localPets, id);
}

bool GameEngine::IsLocalPet(uint32_t id) const
{
    return std::find(localPets.begin(), localPets.end(), id) != localPets.end();
}

// ---- Markets ----

void GameEngine::CreateMarketClient(uint32_t marketId)
{
    if (currentClientServices != nullptr)
        currentClientServices->CreateMarketClient(marketId);
}

void GameEngine::DestroyMarketClient(uint32_t marketId)
{
    if (currentClientServices != nullptr)
        currentClientServices->DestroyMarketClient(marketId);
}

void GameEngine::ForceMarketRefresh(uint32_t marketId)
{
    // Needs the server services, whereas creating and destroying a market client above needs the
    // client services.
    if (currentServerServices != nullptr)
        currentServerServices->ForceMarketRefresh(marketId);
}

// ---- Market requests of the interface ----

MarketClient* GameEngine::FindMarketClient(uint32_t marketId) const
{
    // Single access point for the market methods below. It gives null without client services, and
    // each caller tests the result, so a request for an unavailable market ends in a neutral value
    // or does nothing.
    return currentClientServices != nullptr ? currentClientServices->FindMarket(marketId) : nullptr;
}

MarketItemStatus GameEngine::GetMarketItemStatus(uint32_t marketId, uint32_t itemId) const
{
    const MarketClient* market = FindMarketClient(marketId);
    // Without a market the status with the numeric value 0 is returned.
    return market != nullptr ? market->GetItemStatus(itemId) : static_cast<MarketItemStatus>(0);
}

// The pointer refers to a sack inside the market client, so it must not be deleted or kept beyond
// the life of that client.
InventorySack* GameEngine::GetMarketInventorySack(uint32_t marketId, Market_TypeEnum type)
{
    MarketClient* market = FindMarketClient(marketId);
    return market != nullptr ? &market->GetInventorySack(type) : nullptr;
}

const InventorySack* GameEngine::GetMarketInventorySack(uint32_t marketId, Market_TypeEnum type) const
{
    const MarketClient* market = FindMarketClient(marketId);
    return market != nullptr ? &market->GetInventorySack(type) : nullptr;
}

bool GameEngine::GetMarketIsItemAffordable(uint32_t marketId, uint32_t itemId) const
{
    const MarketClient* market = FindMarketClient(marketId);
    return market != nullptr && market->IsItemAffordable(itemId);
}

// type is a non-const reference handed on to the market; if no market is found it keeps the
// caller's value.
void GameEngine::OpenMarket(uint32_t marketId, Market_TypeEnum& type, const Vec2& position)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->OpenMarket(type, position);
}

void GameEngine::CloseMarket(uint32_t marketId)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->CloseMarket();
}

void GameEngine::CreateUIPlayerSellText(uint32_t marketId, uint32_t itemId, std::vector<GameTextLine>& lines) const
{
    if (const MarketClient* market = FindMarketClient(marketId))
        market->CreateUIPlayerSellText(itemId, lines);
}

void GameEngine::CreateUIPlayerBuyText(uint32_t marketId, uint32_t itemId, std::vector<GameTextLine>& lines) const
{
    if (const MarketClient* market = FindMarketClient(marketId))
        market->CreateUIPlayerBuyText(itemId, lines);
}

bool GameEngine::PlayerPurchaseRequest(uint32_t marketId, uint32_t itemId)
{
    MarketClient* market = FindMarketClient(marketId);
    return market != nullptr && market->PlayerPurchaseRequest(itemId);
}

bool GameEngine::PlayerSaleRequest(uint32_t marketId, uint32_t itemId, bool flag)
{
    MarketClient* market = FindMarketClient(marketId);
    return market != nullptr && market->PlayerSaleRequest(itemId, flag);
}

// The sound is looked up by id on each call; if it is not loaded, nothing is played.
void GameEngine::PlayMarketPurchaseSound() const
{
    if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(marketPurchaseSound))
        sound->Play2D(true);
}

void GameEngine::PlayMarketSaleSound() const
{
    if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(marketSaleSound))
        sound->Play2D(true);
}

// ---- Caravan sacks ----

bool GameEngine::AddItemCopyToSack(InventorySack& sack, const Vec2& position, uint32_t itemId, bool silent)
{
    // Works on a copy and leaves the original alone, so a refused item is not lost. Removing the
    // original after a success is left to the caller.
    const Item* original = ObjectManager::Get()->GetObject<Item>(itemId);
    if (original == nullptr)
        return false;
    ItemReplicaInfo info;
    original->GetItemReplicaInfo(info);
    // Cleared so that the copy is not created under the id of the original, which still exists.
    info.objectId = 0;
    Item* copy = Item::CreateItem(info);
    if (copy == nullptr)
        return false;
    // A merged potion is destroyed by the sack; the copy keeps its own stack
    // count until then, so a refused merge loses nothing.
    if (OneShot_Potion* potion = DynamicCast<OneShot_Potion>(copy))
        if (sack.GobblePotion(potion))
            return true;
    // Tried after merging, so a potion that fits an existing stack needs no free cell. On success
    // the sack holds the copy.
    if (sack.AddItem(position, copy, silent))
        return true;
    // No sack took the copy, so it has to be destroyed here or it would remain without an owner.
    ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
    return false;
}

// Dereferences playerStash without a test, as the other stash and transfer methods do with their
// sacks, so both sacks must exist before any of these is called.
bool GameEngine::AddItemToStash(const Vec2& position, uint32_t itemId, bool silent)
{
    return AddItemCopyToSack(*playerStash, position, itemId, silent);
}

bool GameEngine::AddItemToTransfer(const Vec2& position, uint32_t itemId, bool silent)
{
    return AddItemCopyToSack(*playerTransfer, position, itemId, silent);
}

bool GameEngine::RemoveItemFromStash(uint32_t itemId)
{
    return playerStash->RemoveItem(itemId);
}

bool GameEngine::IsItemInTransfer(uint32_t itemId) const
{
    return playerTransfer->ContainsItem(itemId);
}

// The id is recorded before the removal and stays recorded even if the sack returns false. Just
// the latest item is remembered, until ClearTransferRefundList sets it to 0.
bool GameEngine::RemoveItemFromTransfer(uint32_t itemId)
{
    lastRemovedTransferItem = itemId;
    return playerTransfer->RemoveItem(itemId);
}

void GameEngine::ClearTransferRefundList()
{
    lastRemovedTransferItem = 0;
}

// Adds the cost line for an item that is not yet in the transfer sack; one already inside gets no
// line. A missing translation still adds a line, with empty text.
void GameEngine::CreateUIPlayerTransferText(uint32_t itemId, std::vector<GameTextLine>& lines) const
{
    if (playerTransfer->ContainsItem(itemId))
        return;
    const char16_t* text = LocalizationManager::Instance()->Localize("xtagTransferCost", 0);
    lines.emplace_back(GameTextClassItemBanner, text != nullptr ? std::u16string(text) : std::u16string(), false);
}

// ---- Interface services ----

void GameEngine::GetInventoryCellSize(float& width, float& height) const
{
    // 32 by 32 is the cell size at full scale, and it also applies when there is no graphics
    // engine.
    width = 32.0f;
    height = 32.0f;
    const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr || !graphics->IsDownsizing())
        return;
    // Scales each axis separately against a 1024 by 768 screen and rounds down to whole pixels: at
    // 800 by 600 the height is 600 / 768 * 32 = 25 and the width 800 / 1024 * 32 = 25.
    height = std::floor(static_cast<float>(graphics->GetHeight()) / 768.0f * 32.0f);
    width = std::floor(static_cast<float>(graphics->GetWidth()) / 1024.0f * 32.0f);
}

void GameEngine::CaravanGoodbye()
{
    // The caravan's own goodbye comes with the caravan merchants.
    caravanId = 0;
}

std::u16string GameEngine::GetMapName() const
{
    const GameInfo* info = gEngine != nullptr ? &gEngine->GetGameInfo() : nullptr;
    // With a mod loaded, the title is built from its name and the last part of the level path:
    // "MyMod" and "Levels/Town.map" give "MyMod ~ Town.map". A path without a slash is used whole.
    if (info != nullptr && !info->GetModName().empty()) {
        const std::string& level = info->GetLevelName();
        const size_t slash = level.find_last_of('/');
        const std::string name = info->GetModName() + " ~ " + (slash == std::string::npos ? level : level.substr(slash + 1));
        // Widens each char to one UTF-16 unit without decoding, which reproduces plain ASCII names
        // exactly.
        return std::u16string(name.begin(), name.end());
    }
    const char16_t* text = LocalizationManager::Instance()->Localize("SimpleStringFormat", "tagDefaultMap");
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void GameEngine::GetDetailMapData(std::vector<MinimapGameNugget>& out, const WorldFrustum& frustum) const
{
    // A frustum without a region adds nothing at all, not even the grave or the players. Otherwise
    // markers are appended to out in the order entities, grave, players, and what it held before
    // is kept.
    if (frustum.GetRegion() == nullptr)
        return;
    // Prefers the engine's world and falls back to the current one; with neither, the entities are
    // skipped but the markers below are still added.
    if (World* world = gEngine != nullptr && gEngine->GetWorld() != nullptr ? gEngine->GetWorld() : World::GetCurrent()) {
        std::vector<Entity*> entities;
        world->GetEntitiesInFrustum(entities, frustum, false, static_cast<EntityListType>(1), true, true);
        for (Entity* entity : entities)
            entity->AppendDetailMapData(out);
    }
    if (const GraveInfo* grave = GetMainPlayersGraveData()) {
        MinimapGameNugget nugget;
        nugget.kind = kGravestoneNugget;
        const char16_t* label = LocalizationManager::Instance()->Localize("xtagGrave01", GetPlayerName(grave->owner));
        nugget.text = label != nullptr ? std::u16string(label) : std::u16string();
        nugget.position = grave->coords.GetOrigin();
        nugget.direction = Vec3(0.0f, 0.0f, -1.0f);
        out.push_back(nugget);
    }
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr)
        return;
    const std::vector<PlayerNetBasicInfo> cache = players->GetPlayerInfoCache();
    const uint32_t mainId = players->GetMainPlayer();
    int32_t mainParty = 0;
    // A separate pass, because the main player may stand anywhere in the cache and the party must
    // be known before the first marker is classified.
    for (const PlayerNetBasicInfo& entry : cache)
        if (entry.heartbeat.playerId == mainId)
            mainParty = entry.heartbeat.partyId;
    for (const PlayerNetBasicInfo& entry : cache) {
        const uint32_t id = entry.heartbeat.playerId;
        MinimapGameNugget nugget;
        // Party 0 stands for no party, so it is excluded; otherwise all players without a party
        // would be shown as members of each other's. If the main player is in party 5, another
        // player in 5 gets the member marker, while the main player keeps kind 0 and is marked by
        // flag.
        nugget.kind = id != mainId && mainParty != 0 && entry.heartbeat.partyId == mainParty ? kPartyMemberNugget : 0;
        nugget.flag = id == mainId;
        const Player* player = ObjectManager::Get()->GetObject<Player>(id);
        // A player object in the world supplies current position and facing. For others the
        // position comes from the last heartbeat, and a fixed direction is used in place of the
        // facing.
        if (player != nullptr && player->IsInWorld()) {
            const WorldCoords coords = player->GetCoords();
            nugget.text = player->GetPlayerName();
            nugget.position = coords.GetOrigin();
            nugget.direction = coords.GetZAxis();
        } else {
            nugget.text = entry.name;
            nugget.position = entry.heartbeat.position;
            nugget.direction = Vec3(0.0f, 0.0f, 1.0f);
        }
        out.push_back(nugget);
    }
}

// Having no main player counts as not alive, so callers need no separate test for that case.
bool GameEngine::IsPlayerAlive() const
{
    const Player* player = GetMainPlayer();
    return player != nullptr && player->GetLifeState() == Character_LifeStateAlive;
}

} // namespace GAME
