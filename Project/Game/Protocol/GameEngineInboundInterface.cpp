/*
 * Applies messages from other machines to this one's game state. Handlers look up their target,
 * such as a manager, a market or an object by id, and hand the values on; with no target the
 * message is usually dropped. The Receive methods stand in front of some handlers: they compare
 * the sender's host with the host in a player's id and return false, changing nothing, when the
 * claim does not hold. They draw on two lists filled by NoteGoldPickUp and NoteInvitation, and a
 * matching claim uses its entry up, so the note must come before the claim.
 */
#include "Game/Protocol/GameEngineInboundInterface.h"

#include <algorithm>
#include <climits>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Creatures/FixedItems/GridEntranceDynamic.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// A message of another machine: a bubble among the notifications, or a
// dialog that waits for no one.
void ShowRemoteMessage(bool asBubble, const std::u16string& text)
{
    // Both outlets belong to the game engine, so without one the message is dropped and not kept
    // for later.
    if (gGameEngine == nullptr)
        return;
    if (asBubble)
        gGameEngine->AddUINotification(6, text);
    else
        gGameEngine->GetDialogManager().AddDialog(0, false, 12, text, true, true);
}

// Null covers three cases: no game engine, no client services and no client for this id. The S2C
// market handlers therefore need just one test.
MarketClient* FindMarketClient(uint32_t marketId)
{
    if (gGameEngine == nullptr || gGameEngine->GetClientServices() == nullptr)
        return nullptr;
    return gGameEngine->GetClientServices()->FindMarket(marketId);
}

// The server's counterpart of the lookup above: a machine without server services finds no market,
// so a C2S request has no effect there.
ServerMarket* FindServerMarket(uint32_t marketId)
{
    if (gGameEngine == nullptr || gGameEngine->GetServerServices() == nullptr)
        return nullptr;
    return gGameEngine->GetServerServices()->GetMarket(marketId);
}

// An item made without an owner falls at the coordinates: lifted a unit, moved
// half a unit in a random direction, turned at random and tossed with a random
// spin, all drawn from the item's seed so every machine drops it alike.
void DropItem(Item* item, const WorldCoords& coords)
{
    // The pick-up location is the given origin itself, not the shifted spot where the item starts
    // to fall.
    item->SetAltPickUpLocation(coords.GetOrigin());
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    RandomUniform random;
    // The seed fixes the whole sequence of draws: direction, turn, then spin about x, y and z.
    // Machines agree only while the order and the ranges stay the same; a draw added in between
    // would change the later ones.
    random.Seed(info.seed);
    constexpr float kTwoPi = 6.28318530717958647692f;
    const float direction = random.FGenerate(0.0f, kTwoPi);
    const float turn = random.FGenerate(0.0f, kTwoPi);
    const WorldVec3 origin = coords.GetOrigin();
    // The item is turned about its own origin, so the turn changes how it faces and not where it
    // is; the shift follows as a separate step.
    WorldCoords placed = WorldCoords::RotateAroundPoint(WorldCoords::Translation(origin), origin,
                                                        Vec3(0.0f, 1.0f, 0.0f), turn);
    // The sideways part is half a unit long whatever the direction: 0 gives (0.5, 1, 0), and a
    // quarter turn gives (0, 1, 0.5).
    placed.Translate(Vec3(0.5f * std::cos(direction), 1.0f, 0.5f * std::sin(direction)));

    item->SetPose(SkeletalPose());
    item->SetPhysicsType(PhysicsTypeRigidBody);
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    if (world == nullptr || !world->AddEntity(item, placed, false)) {
        // Nobody holds an item the world refused: it goes rather than linger unseen.
        ObjectManager::Get()->DestroyObjectEx(item, "Project/Game/GameEngineInboundInterface", __LINE__);
        return;
    }
    // The toss follows the Z axis of the given coordinates, not the random direction. A Z axis of
    // (0, 0, 1) gives the velocity (0, 4, 1), mostly upwards.
    const Vec3 linear = coords.GetZAxis() + Vec3(0.0f, 4.0f, 0.0f);
    Vec3 angular;
    angular.x = random.FGenerate(-8.0f, 8.0f);
    angular.y = random.FGenerate(-8.0f, 8.0f);
    angular.z = random.FGenerate(-8.0f, 8.0f);
    item->SetDropSoundToPlay();
    // gEngine needs no test here: without an engine, world would have been null and the function
    // would have returned above.
    if (PhysicsEngine* physics = gEngine->GetPhysicsEngine()) {
        physics->SetEntityLinearVelocity(item, linear);
        physics->SetEntityAngularVelocity(item, angular);
        physics->SetEntityMaxFallVelocity(item, -25.0f);
    }
}

} // namespace

// The six trade handlers work alike: the sender's id tells the trade manager whose action this is,
// the receiver's id is not used, and without a trade manager the message is dropped with no
// answer.
void GameEngineInboundInterface::TradeInitiate(uint32_t sender, uint32_t /*receiver*/)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleInitiateTradeInbound(sender);
}

void GameEngineInboundInterface::TradeCancel(uint32_t sender, uint32_t /*receiver*/)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleCancelTradeInbound(sender);
}

void GameEngineInboundInterface::TradeFinalize(uint32_t sender, uint32_t /*receiver*/, uint32_t revisions)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleFinalizeTradeInbound(sender, revisions);
}

void GameEngineInboundInterface::TradeAddItem(uint32_t sender, uint32_t /*receiver*/, const Vec2& position, const ItemReplicaInfo& item)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleAddItemInbound(sender, position, item);
}

void GameEngineInboundInterface::TradeRemoveItem(uint32_t sender, uint32_t /*receiver*/, uint32_t itemId)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleRemoveItemInbound(sender, itemId);
}

void GameEngineInboundInterface::TradeSetGoldAmount(uint32_t sender, uint32_t /*receiver*/, uint32_t amount)
{
    if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
        gGameEngine->GetTradeManager()->HandleSetGoldAmountInbound(sender, amount);
}

// The sign picks the direction: 50 adds 50, -50 takes 50 away, and 0 ends up as a subtraction of
// nothing. An id that resolves to no character changes nothing.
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

// Makes the item first and then settles where it goes: to the character when an id is given, or
// onto the ground at the coordinates when the id is 0. If no item can be made, the name is left
// untouched.
void GameEngineInboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item, std::u16string* name)
{
    Item* made = Item::CreateItem(item);
    if (made == nullptr)
        return;
    // Read before the item is given away or destroyed below, so the caller gets a name even when
    // the character is not found.
    if (name != nullptr)
        *name = made->GetGameDescription(false, false);
    if (characterId != 0) {
        Character* character = ObjectManager::Get()->GetObject<Character>(characterId);
        if (character == nullptr) {
            if (gEngine != nullptr)
                gEngine->Log(LogPriorityWarning, "GameEngine: Unable to resolve character (%d) to give item (%d)",
                             static_cast<int>(characterId), static_cast<int>(made->GetObjectId()));
            // The item has no owner and was never put in the world, so nothing else would remove
            // it. It is not dropped instead, although the coordinates are at hand.
            ObjectManager::Get()->DestroyObjectEx(made, "Project/Game/GameEngineInboundInterface", __LINE__);
            return;
        }
        character->GiveItemToCharacter(made);
        return;
    }
    DropItem(made, coords);
}

void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& record, uint32_t objectId)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityInfo, "GameEngineInboundInterface::CreateEntity(): Trying to create %s", record.c_str());
    if (record.empty())
        return;
    // The object is created under the id from the message and not a new one, so later messages can
    // name it by the same id on this machine.
    Entity* entity = ObjectManager::Get()->CreateObjectFromFile<Entity>(record, objectId, true);
    if (entity == nullptr)
        return;
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityInfo, "GameEngineInboundInterface::CreateEntity(): Created %s", record.c_str());
    // An entity that cannot enter a world is destroyed at once; otherwise it would stay registered
    // under its id without being anywhere.
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    if (world == nullptr || !world->AddEntity(entity, coords, true))
        ObjectManager::Get()->DestroyObjectEx(entity, "Project/Game/GameEngineInboundInterface", __LINE__);
}

void GameEngineInboundInterface::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId, const std::string& sectorTag, uint32_t /*recipient*/)
{
    if (gGameEngine != nullptr)
        gGameEngine->CreateFixedItemTeleportNetHook(coords, owner, objectId, sectorTag);
}

void GameEngineInboundInterface::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    if (gGameEngine != nullptr)
        gGameEngine->CreateGravestoneNetHook(coords, owner, objectId);
}

void GameEngineInboundInterface::DestroyGravestone(uint32_t objectId)
{
    if (gGameEngine != nullptr)
        gGameEngine->RemoveGravestone(objectId);
}

void GameEngineInboundInterface::DestroyFixedItemTeleport(uint32_t objectId)
{
    if (gGameEngine != nullptr)
        gGameEngine->DestroyFixedItemTeleportNetHook(objectId);
}

// The direction in the name decides the manager: StoC messages go to the client's player manager
// and CtoS messages to the server's. A machine that lacks the manager in question ignores the
// message.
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

// The recipient in the message is not compared with anyone here; the bonus goes straight to this
// machine's player manager.
void GameEngineInboundInterface::HandleBonusToClient(const Bonus& bonus, const uint32_t& /*recipient*/)
{
    if (gGameEngine != nullptr && gGameEngine->GetPlayerManagerClient() != nullptr)
        gGameEngine->GetPlayerManagerClient()->HandleBonus(bonus);
}

void GameEngineInboundInterface::HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer)
{
    if (gGameEngine != nullptr)
        gGameEngine->HandleBonusToServerInbound(bonus, position, killer);
}

void GameEngineInboundInterface::HandleExperienceNotification(uint32_t player, ExperienceNotificationType type,
                                                              uint32_t experience)
{
    if (gGameEngine != nullptr)
        gGameEngine->HandleExperienceNotification(player, type, experience);
}

// The flag tells which of two readers the words are meant for. The words themselves are not looked
// at here, so a wrong flag would hand them to the wrong reader.
void GameEngineInboundInterface::HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& data, uint32_t /*receiver*/)
{
    // The sender is the player of the machine the words came from.
    if (conditionSet)
        QuestRepository::Get()->RecvConditionSet(data, sender);
    else
        QuestRepository::Get()->RecvNetMsg(data, sender);
}

void GameEngineInboundInterface::AddPlayerToParty(uint32_t player, int32_t party)
{
    if (gGameEngine == nullptr)
        return;
    PartyManager* parties = gGameEngine->GetPartyManager();
    PlayerManagerClient* client = gGameEngine->GetPlayerManagerClient();
    // Read before the change: a leader of its own party who moves elsewhere
    // leaves its party to the others.
    const bool mainLeaderLeaves = client != nullptr && parties != nullptr && player != 0
                                  && player == client->GetMainPlayer() && parties->IsPartyLeader(player)
                                  && party != static_cast<int32_t>(player);
    // The client's list and the server's list are separate, and a machine that has both must
    // change both, or they would disagree about the player's party.
    if (client != nullptr)
        client->AddPlayerToParty(player, party);
    if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer())
        server->AddPlayerToParty(player, party);
    // Runs last, so that the leader is already out when the rest are given a new party. The flag
    // is only true when parties is not null, so no test is needed.
    if (mainLeaderLeaves)
        parties->ReassignRemainingParty();
}

namespace {

// The host a player's object id carries in its top four bits.
int HostOfPlayer(uint32_t id)
{
    // The shift is made on an unsigned id, so the result runs from 0 to 15: 0x30000005 belongs to
    // host 3. A host number outside that range matches no player.
    return static_cast<int>(id >> 28);
}

} // namespace

// Pays gold to the player who picked it up, if the sender's host is the one in the player's id.
// True means the gold was handed on; false means that nothing changed, and the noted piles are as
// before.
bool GameEngineInboundInterface::ReceiveBonusToServer(int senderHost, const Bonus& bonus, const WorldVec3& position,
                                                      uint32_t player)
{
    if (senderHost < 0 || player == 0 || HostOfPlayer(player) != senderHost)
        return false;
    // Only the gold is copied from the message. Whatever else the sent bonus holds is left behind,
    // and the recipient is set below to the checked player.
    Bonus gold;
    gold.goldPoints = bonus.goldPoints;
    // Host 0 is exempt from the pile check; a claim from another host must match a pick-up noted
    // earlier for the same player. The search starts at the front, so the oldest pile is taken
    // first.
    if (senderHost != 0) {
        auto pile = std::find_if(unclaimedGold.begin(), unclaimedGold.end(),
                                 [player](const GoldPickUp& pickUp) { return pickUp.player == player; });
        if (pile == unclaimedGold.end() || bonus.goldPoints < 0)
            return false;
        // The claim is capped by the pile: for a pile of 100, a claim of 250 pays 100 and a claim
        // of 60 pays 60. The amount is limited to INT32_MAX before the cast, since a larger one
        // would turn negative and win the comparison.
        gold.goldPoints = std::min(bonus.goldPoints, static_cast<int32_t>(std::min<uint32_t>(pile->amount, INT32_MAX)));
        // The whole pile goes even when less was claimed, so one pick-up pays out once.
        unclaimedGold.erase(pile);
    }
    gold.recipient = player;
    HandleBonusToServer(gold, position, player);
    return true;
}

// Three senders may move a player: the player's own host, the host whose id the player's current
// party carries, and a host accepting an invitation from that player. True means the move was
// made.
bool GameEngineInboundInterface::ReceiveAddPlayerToParty(int senderHost, uint32_t player, int32_t party)
{
    if (gGameEngine == nullptr || senderHost < 0 || player == 0)
        return false;
    const PartyManager* parties = gGameEngine->GetPartyManager();
    // Party 0 means no party. Otherwise the party number is a player's id in signed form, so it is
    // cast back to unsigned before its host is read; for hosts 8 to 15 the signed number is
    // negative.
    const int current = parties != nullptr ? parties->GetParty(player) : 0;
    bool allowed = HostOfPlayer(player) == senderHost
                   || (current != 0 && HostOfPlayer(static_cast<uint32_t>(current)) == senderHost);
    // Example: 0x10000001 invited 0x20000001, and host 2 now asks to put 0x10000001 in party
    // 0x10000001. Host 2 is not host 1, so the first test fails, but the noted invitation lets the
    // request through.
    if (!allowed && party == static_cast<int32_t>(player)) {
        // The invitee's machine makes the inviter the leader of the new party.
        auto accepted = std::find_if(relayedInvitations.begin(), relayedInvitations.end(),
                                     [&](const RelayedInvitation& invitation) {
                                         return invitation.inviter == player
                                                && HostOfPlayer(invitation.invitee) == senderHost;
                                     });
        if (accepted != relayedInvitations.end()) {
            // An invitation allows this once; a second request of the same kind needs a new one.
            relayedInvitations.erase(accepted);
            allowed = true;
        }
    }
    if (!allowed)
        return false;
    AddPlayerToParty(player, party);
    return true;
}

bool GameEngineInboundInterface::ReceiveInvitePlayerToParty(int senderHost, uint32_t invitee, int32_t party)
{
    // The party number in an invitation is the inviter's own id, so its top four bits must name
    // the sending host. A host can therefore invite only on behalf of its own players.
    const uint32_t inviter = static_cast<uint32_t>(party);
    if (senderHost < 0 || invitee == 0 || inviter == 0 || HostOfPlayer(inviter) != senderHost)
        return false;
    // Noted before it is passed on, so the entry is already there when the invitee's machine
    // answers and ReceiveAddPlayerToParty looks for it.
    NoteInvitation(invitee, inviter);
    InvitePlayerToParty(invitee, party);
    return true;
}

void GameEngineInboundInterface::NoteGoldPickUp(uint32_t player, uint32_t amount)
{
    // Each pick-up gets its own entry, even for the same player, so two piles need two claims and
    // are not added together. Player 0 is skipped because a claim for it is refused anyway.
    if (player != 0)
        unclaimedGold.push_back({player, amount});
}

void GameEngineInboundInterface::NoteInvitation(uint32_t invitee, uint32_t inviter)
{
    // The order of the two ids matters: the acceptance check compares the first with the sender's
    // host and the second with the player being moved.
    if (invitee != 0 && inviter != 0)
        relayedInvitations.push_back({invitee, inviter});
}

void GameEngineInboundInterface::InvitePlayerToParty(uint32_t player, int32_t party)
{
    if (gGameEngine != nullptr && gGameEngine->GetPartyManager() != nullptr)
        gGameEngine->GetPartyManager()->HandlePartyInvite(player, party);
}

void GameEngineInboundInterface::GameBalanceUpdate(int32_t level)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetGameBalanceLevel(level);
}

void GameEngineInboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->HandleMarketUpdate(marketName, level, seed, soldItemIndexes);
}

void GameEngineInboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->HandlePurchaseConfirmation(itemIndex, buyer);
}

void GameEngineInboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->HandlePurchaseDenied(itemIndex, buyer, status);
}

void GameEngineInboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status)
{
    if (MarketClient* market = FindMarketClient(marketId))
        market->HandleItemStatusUpdate(itemIndex, status);
}

// The level and seed are passed on with the index as the sender gave them; judging the request is
// left to the market.
void GameEngineInboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer)
{
    if (ServerMarket* market = FindServerMarket(marketId))
        market->HandlePurchaseRequest(level, seed, itemIndex, buyer);
}

void GameEngineInboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player)
{
    if (ServerMarket* market = FindServerMarket(marketId))
        market->HandleSellBack(level, seed, itemIndex, player);
}

void GameEngineInboundInterface::C2S_MarketUpdateRequest(uint32_t marketId)
{
    if (ServerMarket* market = FindServerMarket(marketId))
        market->HandleUpdateRequest();
}

void GameEngineInboundInterface::MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item)
{
    // The default coordinates count only for character 0, because CreateItem reads them only when
    // it drops the item.
    CreateItem(characterId, WorldCoords(), item, nullptr);
}

void GameEngineInboundInterface::DisplayMessageRemote(uint32_t /*recipient*/, uint32_t subject, bool asBubble, const std::string& tag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = nullptr;
    // With a subject, the tag names a localized text that takes the player's name. Without one,
    // the tag itself is the argument of a plain format, so it is shown as text and not looked up.
    if (subject != 0) {
        const std::u16string name = gGameEngine != nullptr ? gGameEngine->GetPlayerName(subject) : std::u16string();
        text = localization->Localize(tag.c_str(), name);
    } else {
        text = localization->Localize("SimpleStringFormat", tag);
    }
    // A missing text becomes an empty string, since a string must not be built from a null
    // pointer; the message is still shown, though empty.
    ShowRemoteMessage(asBubble, text != nullptr ? std::u16string(text) : std::u16string());
}

void GameEngineInboundInterface::DisplayWMessageRemote(uint32_t /*recipient*/, bool asBubble, const std::u16string& text)
{
    // The text arrives ready to show, so unlike the tagged message it needs no lookup in this
    // machine's language.
    ShowRemoteMessage(asBubble, text);
}

void GameEngineInboundInterface::HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel, std::vector<uint32_t> /*recipients*/)
{
    if (gGameEngine != nullptr)
        gGameEngine->AddChatMessage(sender, text, channel);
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

void GameEngineInboundInterface::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    // An id that resolves to no character is passed over in silence, as in the other quest
    // commands. The tag goes along with a move and an animation, but a walk and a skill use have
    // none.
    if (Character* actor = ObjectManager::Get()->GetObject<Character>(character))
        actor->QuestCommandMove(tag, target, position, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandWalk(uint32_t character, uint32_t target, WorldVec3 position, bool allowInterruptions)
{
    if (Character* actor = ObjectManager::Get()->GetObject<Character>(character))
        actor->QuestCommandWalk(target, position, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation, bool looping, bool allowInterruptions)
{
    if (Character* actor = ObjectManager::Get()->GetObject<Character>(character))
        actor->QuestCommandPlayAnimation(tag, static_cast<AnimationSet_Type>(animation), looping, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target, uint32_t location, bool allowInterruptions)
{
    if (Character* actor = ObjectManager::Get()->GetObject<Character>(character))
        actor->QuestCommandUseSkill(skillName, target, location, allowInterruptions);
}

void GameEngineInboundInterface::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    // The kinds whose look follows the lock show it.
    if (FixedItem* item = ObjectManager::Get()->GetObject<FixedItem>(objectId); item != nullptr)
        item->SetLock(locked);
}

void GameEngineInboundInterface::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    if (auto* entrance = ObjectManager::Get()->GetObject<GridEntranceDynamic>(objectId); entrance != nullptr)
        entrance->SetOpenClosedState(open);
}

void GameEngineInboundInterface::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    if (Monster* monster = ObjectManager::Get()->GetObject<Monster>(objectId))
        monster->EnableSkills(on);
}

void GameEngineInboundInterface::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    // The type travels as a byte; a monster has controllers 0 to 2 only.
    const auto type = static_cast<uint8_t>(controllerType);
    // The test sees the narrowed byte, not the number that came in: -1 has become 255 and is
    // dropped, while 258 has become 2 and passes.
    if (type >= 3)
        return;
    if (Monster* monster = ObjectManager::Get()->GetObject<Monster>(objectId))
        monster->UseController(type);
}

void GameEngineInboundInterface::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetPetBonus(owner, record, level);
}

void GameEngineInboundInterface::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    // Removal names the same three values as SetPetBonus: owner, record and level.
    if (gGameEngine != nullptr)
        gGameEngine->RemovePetBonus(owner, record, level);
}

} // namespace GAME
