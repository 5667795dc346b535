#include "NetPeerQuestFight.h"
#include "NetPeerText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {
namespace {

using QuestFightClock = std::chrono::steady_clock;

constexpr const char* kQuestFightKeeper = "records/demo/creatures/keeper.dbr";
constexpr const char* kQuestFightGate = "records/demo/gate/pengate.dbr";
constexpr const char* kQuestFightChief = "records/demo/creatures/satyrchief.dbr";
// The two the spawn proxy west of the pen brings, walking its round of three posts.
constexpr const char* kQuestFightPatrol[] = {"records/demo/creatures/satyr.dbr", "records/demo/creatures/satyrscout.dbr"};
constexpr const char* kQuestFightSword = "records/items/sword.dbr";
// Of what the chief leaves, what the client's hero takes with --take-loot besides the gold (the
// chief's shield is of the errand reward's record, which the trade looks for).
constexpr const char* kQuestFightTaken[] = {"records/items/healthpotion.dbr", "records/items/bodyarmor.dbr"};
constexpr const char* kQuestFightReward = "records/items/shield.dbr";
constexpr uint32_t kQuestFightTradeGold = 15;
constexpr const char* kQuestFightRewardRecord = "Records/Items/Shield.dbr";
// Far enough from the keeper for its words to end, east of the pen and out of the sight (15)
// of the satyr patrolling west of the gate, which would pursue a hero and fell it while the
// heroes fight only the chief; in front of the pen's gate, on the slab's side; and the pen's
// middle (the level's places).
constexpr float kQuestFightAsideX = 110.0f;
constexpr float kQuestFightAsideZ = 48.0f;
constexpr float kQuestFightGateFrontX = 102.0f;
constexpr float kQuestFightGateFrontZ = 52.0f;
constexpr float kQuestFightPenX = 102.0f;
constexpr float kQuestFightPenZ = 45.0f;
// The middle of the proxy's round, west of the gate.
constexpr float kQuestFightRoundX = 90.0f;
constexpr float kQuestFightRoundZ = 58.0f;
// The blows the host's hero is given at the chief before it steps aside.
constexpr int kQuestFightHostBlows = 3;
// What the chief leaves lies within this of where it fell.
constexpr float kQuestFightLootReach = 10.0f;


// The first entity of the world of that record and class, in the world; null for none.
template <class T>
T* QuestFightFind(const char* record)
{
    if (gEngine == nullptr || gEngine->GetWorld() == nullptr)
        return nullptr;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* found = DynamicCast<T>(entity);
            found != nullptr && found->IsInWorld() && NetPeerNormal(entity->GetObjectName()) == record)
            return found;
    return nullptr;
}

ControllerPlayer* QuestFightHeroController()
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
}

// A click of the hero's primary button on the entity, as the world's picking hands it over:
// a character under the cursor is the foe or the friend of the click, as the interface sets them
// (else a skill takes the foe of an earlier click). A bare click names the entity alone, as the
// picking does when it finds no character under the cursor.
bool QuestFightClickOn(bool bare, Entity& target)
{
    ControllerPlayer* controller = QuestFightHeroController();
    const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (controller == nullptr || hero == nullptr)
        return false;
    unsigned id = target.GetObjectId();
    const auto* character = DynamicCast<Character>(&target);
    const bool foe = character != nullptr && hero->GetTeam().IsFoe(character->GetTeam());
    if (!bare) {
        controller->SetCombatEnemy(foe ? id : 0);
        controller->SetCombatAlly(character != nullptr && !foe ? id : 0);
    }
    controller->HandleActionFromMouse(true, false, false, false, target.GetCoords().GetOrigin(), id);
    return true;
}

// A click on the ground at a place of the hero's region (a bare one leaves the foe and friend of
// the last click as they were).
bool QuestFightClickGround(bool bare, float x, float z)
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    ControllerPlayer* controller = QuestFightHeroController();
    if (hero == nullptr || controller == nullptr)
        return false;
    WorldVec3 goal(hero->GetCoords().GetOrigin().GetRegion(), Vec3(x, 0.0f, z));
    goal.PutOnFloor();
    if (!bare) {
        controller->SetCombatEnemy(0);
        controller->SetCombatAlly(0);
    }
    unsigned target = 0;
    return controller->HandleActionFromMouse(true, false, false, false, goal, target);
}

bool QuestFightIsPatrol(const Entity& entity)
{
    const std::string record = NetPeerNormal(entity.GetObjectName());
    return record == kQuestFightPatrol[0] || record == kQuestFightPatrol[1];
}

// The record of the character whose blow the hero last took, for the reader of a failed run.
std::string QuestFightLastAttacker(const Player& hero)
{
    const Object* attacker = ObjectManager::Get()->GetObject(hero.GetCombatManager().GetAttackerId());
    return attacker != nullptr ? NetPeerNormal(attacker->GetObjectName()) : std::string("unknown");
}

float QuestFightHeroDistance(float x, float z)
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (hero == nullptr)
        return 1e9f;
    const Vec3 at = hero->GetCoords().GetOrigin().GetRegionPosition();
    return std::hypot(at.x - x, at.z - z);
}

bool QuestFightStepDone(int index)
{
    QuestRepository* quests = QuestRepository::Get();
    const Quest* quest = quests != nullptr && quests->GetNumQuests() > 0 ? quests->GetQuest(0u) : nullptr;
    const QuestStep* step = quest != nullptr ? quest->GetQuestStepAtIndx(index) : nullptr;
    return step != nullptr && step->IsComplete();
}

} // namespace

void NetPeerQuestFight::Once(const std::string& text)
{
    if (written.insert(text).second)
        line(text);
}

bool NetPeerQuestFight::RewardNoted() const
{
    for (const std::string& text : written)
        if (text.rfind("scene-reward ", 0) == 0)
            return true;
    return false;
}

bool NetPeerQuestFight::GateOpen() const
{
    const auto* gate = QuestFightFind<FixedItemDoorBase>(kQuestFightGate);
    return gate != nullptr && gate->GetFixedItemState() == FixedItemState_DoorOpen;
}

void NetPeerQuestFight::Observe()
{
    if (const auto* gate = QuestFightFind<FixedItemDoorBase>(kQuestFightGate);
        gate != nullptr && static_cast<int>(gate->GetFixedItemState()) != lastGateState) {
        lastGateState = static_cast<int>(gate->GetFixedItemState());
        line("scene-gate " + NetPeerHex(gate->GetObjectId()) + " " + std::to_string(lastGateState));
    }
    for (int step = 0; step < 3; ++step)
        if (QuestFightStepDone(step))
            Once("scene-quest-step " + std::to_string(step));
    // The keeper's reward, made by the server: "scene-reward ITEM" once a hero here holds it (the
    // merchant's stock has shields of the same record, which no hero holds).
    if (errandDone || host) {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::vector<const Player*> heroes;
        for (Object* object : objects)
            if (const auto* player = DynamicCast<Player>(object))
                heroes.push_back(player);
        for (Object* object : objects)
            if (auto* item = DynamicCast<Item>(object);
                item != nullptr && NetPeerNormal(item->GetObjectName()) == kQuestFightReward &&
                std::any_of(heroes.begin(), heroes.end(),
                            [item](const Player* hero) { return hero->HasItem(item->GetObjectId()); }))
                Once("scene-reward " + NetPeerHex(item->GetObjectId()));
    }
    if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        hero != nullptr && hero->HasItem(std::string(kQuestFightRewardRecord)) != holdsReward) {
        holdsReward = !holdsReward;
        line(std::string("scene-holds-reward ") + (holdsReward ? "yes" : "no"));
    }
    // For the reader of a failed run: a hero hurt or felled (which closes every window, its
    // trade's too), with the record of the one whose blow it last took.
    if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr; hero != nullptr) {
        if (!gGameEngine->IsPlayerAlive())
            Once("scene-hero-died " + QuestFightLastAttacker(*hero));
        if (hero->GetCurrentLife() < hero->GetLifeLimit())
            Once("scene-hero-hurt " + QuestFightLastAttacker(*hero));
    }
    if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        hero != nullptr && static_cast<long long>(hero->GetCurrentMoney()) != lastMoney) {
        lastMoney = hero->GetCurrentMoney();
        line("scene-money " + std::to_string(lastMoney));
    }

    Monster* chief = chiefId != 0 ? ObjectManager::Get()->GetObject<Monster>(chiefId)
                                  : QuestFightFind<Monster>(kQuestFightChief);
    std::vector<Entity*> entities;
    if (gEngine->GetWorld() != nullptr)
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    // The round's two as they fall, and where.
    for (Entity* entity : entities)
        if (auto* satyr = DynamicCast<Monster>(entity); satyr != nullptr && satyr->IsInWorld() &&
                                                        !satyr->IsAlive() && QuestFightIsPatrol(*satyr) &&
                                                        patrolFallen.count(satyr->GetObjectId()) == 0) {
            patrolFallen.insert(satyr->GetObjectId());
            // A satyr of the round fallen after the chief, where the chief fell (the chief may
            // come out to the round): what lies new from then on is that satyr's, not the chief's.
            if (chiefDead)
                lootClosed = true;
            // With the hero's life then, for the reader of a failed run.
            const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
            char life[32];
            std::snprintf(life, sizeof(life), " %.0f", hero != nullptr ? static_cast<double>(hero->GetCurrentLife()) : 0.0);
            line("scene-patrol-fell " + NetPeerHex(satyr->GetObjectId()) + " " +
                 NetPeerNormal(satyr->GetObjectName()) + life);
        }
    // The server makes the chief's loot as it dies: everything it saw lying while the chief
    // stood is someone else's (a satyr of the round's, even one fallen where the chief falls
    // later). A client may see lying things only as its hero comes near, so there it is
    // everything lying before the chief was first hurt (what comes into view later is told
    // apart by the test: the server's ids grow, and the chief's loot is its newest).
    const bool chiefStands = chief == nullptr || chief->IsAlive();
    if (host ? chiefStands : (chief == nullptr || (chiefStands && chief->GetCurrentLife() >= chief->GetLifeLimit())))
        for (Entity* entity : entities)
            if (DynamicCast<Item>(entity) != nullptr)
                lyingBeforeTheFight.insert(entity->GetObjectId());
    // Every machine drops an item alike from where it is made, so each item's place is taken the
    // pass this machine first has it. On a lossy link the chief's death may reach a client after
    // its loot, which by then is falling: a place taken at the death would be one in the air.
    for (Entity* entity : entities)
        if (DynamicCast<Item>(entity) != nullptr && entity->IsInWorld() &&
            firstSeenAt.count(entity->GetObjectId()) == 0) {
            const Vec3 at = entity->GetCoords().GetOrigin().GetRegionPosition();
            firstSeenAt[entity->GetObjectId()] = {at.x, at.y, at.z};
        }
    if (takeLoot)
        ObserveClientsThings();
    // A swing of the host's hero once it stands aside: a blow asked before the walk and struck
    // after it.
    if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        host && standsAside && !chiefDead && hero != nullptr && hero->GetActionHandler() != nullptr &&
        hero->GetActionHandler()->GetActionType() == CharacterActionTypeAttack)
        Once("scene-host-swings-aside");
    if (chief == nullptr)
        return;
    chiefId = chief->GetObjectId();
    Once("scene-chief " + NetPeerHex(chiefId));
    // Each change of its life with the character whose blow made it: "LIFE ATTACKER".
    const float life = chief->GetCurrentLife();
    if (std::fabs(life - lastLife) > 1e-3f) {
        lastLife = life;
        char text[64];
        std::snprintf(text, sizeof(text), "scene-chief-life %.2f %s", static_cast<double>(life),
                      NetPeerHex(chief->GetCombatManager().GetAttackerId()).c_str());
        line(text);
        if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
            hero != nullptr && hero->GetObjectId() == chief->GetCombatManager().GetAttackerId()) {
            ownHeroStruckChief = true;
            ++ownBlowsLanded;
            if (host && standsAside)
                line(std::string("scene-host-blow-aside") + (text + std::strlen("scene-chief-life")));
            // The chief may come out while the host's hero still fights the round and take its
            // blows there: that is the host's hero fighting the chief too.
            if (host)
                Once("scene-host-attacks");
        }
    }
    if (!chief->IsAlive())
        chiefDead = true;
    if (!chiefDead)
        return;
    Once("scene-chief-dead " + NetPeerHex(chiefId));
    // What it left where it fell.
    const Vec3 fell = chief->GetCoords().GetOrigin().GetRegionPosition();
    for (Entity* entity : entities) {
        auto* item = DynamicCast<Item>(entity);
        if (item == nullptr || !item->IsInWorld() || lyingBeforeTheFight.count(item->GetObjectId()) != 0 ||
            (lootClosed && loot.count(item->GetObjectId()) == 0))
            continue;
        const std::array<float, 3>& first = firstSeenAt[item->GetObjectId()];
        const Vec3 at(first[0], first[1], first[2]);
        if (std::hypot(at.x - fell.x, at.z - fell.z) > kQuestFightLootReach || loot.count(item->GetObjectId()) != 0)
            continue;
        char text[512];
        std::snprintf(text, sizeof(text), "%s %.2f %.2f %.2f", NetPeerNormal(item->GetObjectName()).c_str(),
                      static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
        loot[item->GetObjectId()] = text;
        line("scene-loot " + NetPeerHex(item->GetObjectId()) + " " + text);
        if (const auto* gold = DynamicCast<OneShot_Gold>(item))
            line("scene-loot-gold " + NetPeerHex(item->GetObjectId()) + " " + std::to_string(gold->GetGoldValue()));
    }
}

void NetPeerQuestFight::ObserveClientsThings()
{
    const uint32_t local = gGameEngine->GetPlayerId();
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects) {
        const auto* hero = DynamicCast<Player>(object);
        // The host watches the client's heroes, the client its own.
        if (hero == nullptr || !hero->IsInWorld() || (host ? hero->GetObjectId() >> 28 == 0 : hero->GetObjectId() != local))
            continue;
        for (const auto& [id, text] : loot)
            if (hero->HasItem(id) && ObjectManager::Get()->GetObject<Item>(id) != nullptr)
                if (heldThings.emplace(id, hero->GetObjectId()).second)
                    line("scene-held " + NetPeerHex(id) + " " + NetPeerHex(hero->GetObjectId()));
    }
    for (const auto& [id, holder] : heldThings) {
        const Player* hero = ObjectManager::Get()->GetObject<Player>(holder);
        if (hero == nullptr || !hero->IsInWorld())
            continue;
        if (!hero->HasItem(id) || ObjectManager::Get()->GetObject<Item>(id) == nullptr)
            Once("scene-lost " + NetPeerHex(id));
    }
}

bool NetPeerQuestFight::Attack()
{
    if (Monster* chief = QuestFightFind<Monster>(kQuestFightChief); chief != nullptr && chief->IsAlive()) {
        // The host's hero clicks again only once its last blow is done: a click while the hero
        // still goes at the chief or swings queues one more blow, and stepping aside does not
        // take back the blows queued (which would take the client's kill). The client's hero
        // presses on.
        if (const ControllerPlayer* controller = QuestFightHeroController();
            host && !hammer && controller != nullptr && controller->GetCurrentEnemy() == chief->GetObjectId() &&
            controller->GetExecutingStateName() != nullptr &&
            (std::string(controller->GetExecutingStateName()) == "UseSkill" ||
             std::string(controller->GetExecutingStateName()) == "MoveToUseSkill"))
            return true;
        if (host)
            ++hostBlowsAsked;
        return QuestFightClickOn(hammer, *chief);
    }
    // Not yet in this machine's view: into the pen.
    return QuestFightClickGround(hammer, kQuestFightPenX, kQuestFightPenZ);
}

bool NetPeerQuestFight::AttackPatrol()
{
    if (PatrolFallen())
        return false;
    const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (hero == nullptr)
        return false;
    const Vec3 from = hero->GetCoords().GetOrigin().GetRegionPosition();
    Monster* nearest = nullptr;
    float nearestDistance = 1e9f;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* satyr = DynamicCast<Monster>(entity);
            satyr != nullptr && satyr->IsInWorld() && satyr->IsAlive() && QuestFightIsPatrol(*satyr)) {
            const Vec3 at = satyr->GetCoords().GetOrigin().GetRegionPosition();
            if (const float distance = std::hypot(at.x - from.x, at.z - from.z); distance < nearestDistance) {
                nearestDistance = distance;
                nearest = satyr;
            }
        }
    if (nearest != nullptr)
        return QuestFightClickOn(hammer, *nearest);
    return QuestFightClickGround(hammer, kQuestFightRoundX, kQuestFightRoundZ);
}

void NetPeerQuestFight::DriveHost()
{
    if (!host)
        return;
    const QuestFightClock::time_point now = QuestFightClock::now();
    if (now - lastHostClick < std::chrono::milliseconds(400))
        return;
    // First the sword on the slab, taken into the hand: something for the inspection to show.
    ControllerPlayer* controller = QuestFightHeroController();
    if (controller != nullptr && controller->GetEquipmentCtrl().GetItem_HandRight() == 0 && swordTries < 20) {
        lastHostClick = now;
        if (Item* sword = QuestFightFind<Item>(kQuestFightSword)) {
            ++swordTries;
            QuestFightClickOn(hammer, *sword);
        }
        return;
    }
    if (controller != nullptr && controller->GetEquipmentCtrl().GetItem_HandRight() != 0)
        Once("scene-host-armed " + NetPeerHex(controller->GetEquipmentCtrl().GetItem_HandRight()));
    if (TradeManager* trade = gGameEngine->GetTradeManager(); trade != nullptr) {
        // Asked to trade: yes, as the answer of the question's window.
        if (trade->GetPendingRequest() != 0 && !tradeAnswered) {
            tradeAnswered = true;
            Once("scene-host-trade-asked " + NetPeerHex(trade->GetPendingRequest()));
            gGameEngine->GetDialogManager().AddResponse({TradeManager::kDialogParty, true});
        }
        // The offer accepted once it holds an item and gold.
        if (trade->GetIsTradeActive() && !trade->GetMyTradeState().GetFinalized() &&
            trade->GetHisTradeState().GetGoldAmount() > 0 && !trade->GetHisTradeState().GetInventorySack().GetInventory().empty()) {
            Once("scene-host-accepts " + std::to_string(trade->GetHisTradeState().GetGoldAmount()));
            trade->HandleFinalizeTradeOutbound();
        }
    }
    // The gate opens with the errand, and the chief may come out and be fought by the client's
    // hero while the host's still fights the round's two: a blow of the host's hero first, while
    // enough of its life is left that the blow cannot fell it.
    const Monster* chief = QuestFightFind<Monster>(kQuestFightChief);
    if (chief != nullptr && chief->IsAlive() && !ownHeroStruckChief &&
        chief->GetCurrentLife() < chief->GetLifeLimit() && chief->GetCurrentLife() >= chief->GetLifeLimit() * 0.15f) {
        lastHostClick = now;
        Once("scene-host-attacks");
        Attack();
        return;
    }
    // The round's satyr and scout first, before they come upon the heroes at the pen.
    if (!PatrolFallen()) {
        lastHostClick = now;
        Once("scene-host-fights-patrol");
        AttackPatrol();
        return;
    }
    if (chiefDead || !GateOpen())
        return;
    lastHostClick = now;
    // A few blows, at most half the chief's life, are the host's; then its hero steps aside (east
    // of the pen, within reach of the loot's gold share), so that the blow which fells the chief,
    // and the quest's kill, are the client's. The blows are counted, not only the life: on a
    // lossy link the client's blows reach the server in bursts, and one burst may take the chief
    // from more than half its life to a last blow's worth while the host's blow is on its way.
    if (chief != nullptr &&
        (chief->GetCurrentLife() < chief->GetLifeLimit() * 0.5f ||
         (hammer ? ownBlowsLanded : hostBlowsAsked) >= kQuestFightHostBlows)) {
        Once("scene-host-steps-back");
        // Clicked again until the hero stands there: a click in the middle of a swing can be
        // lost, and the swings that follow would take the client's kill.
        if (QuestFightHeroDistance(kQuestFightAsideX, kQuestFightAsideZ) > 1.5f) {
            QuestFightClickGround(hammer, kQuestFightAsideX, kQuestFightAsideZ);
        } else if (!standsAside) {
            standsAside = true;
            line("scene-host-aside");
        }
        return;
    }
    Once("scene-host-attacks");
    Attack();
}

bool NetPeerQuestFight::TakeChiefsThings(const PassFor& passFor)
{
    using std::chrono::milliseconds;
    Player* hero = gGameEngine->GetMainPlayer();
    if (hero == nullptr)
        return false;
    std::vector<uint32_t> things;
    for (const auto& [id, text] : loot)
        if (const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            item != nullptr && item->IsInWorld() && std::count(std::begin(kQuestFightTaken), std::end(kQuestFightTaken),
                                                               NetPeerNormal(item->GetObjectName())) != 0)
            things.push_back(id);
    for (uint32_t id : things) {
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        if (item == nullptr || !item->IsInWorld())
            continue;
        line("scene-take " + NetPeerHex(id));
        QuestFightClickOn(hammer, *item);
        const bool held = passFor(milliseconds(20000), [hero, id] { return hero->HasItem(id); });
        if (!held) {
            line("scene-failed the hero could not take " + NetPeerHex(id));
            return false;
        }
    }
    // Still there a while later.
    passFor(milliseconds(2000), [] { return false; });
    for (uint32_t id : things)
        line("scene-kept-here " + NetPeerHex(id) +
             (hero->HasItem(id) && ObjectManager::Get()->GetObject<Item>(id) != nullptr ? " yes" : " no"));
    return true;
}

bool NetPeerQuestFight::PlayClient(const PassFor& passFor)
{
    using std::chrono::milliseconds;
    // On a lossy link a lost packet may hold the rest back for seconds, more than once.
    if (!passFor(milliseconds(30000), [] {
            return QuestFightFind<Npc>(kQuestFightKeeper) != nullptr &&
                   QuestFightFind<FixedItemDoorBase>(kQuestFightGate) != nullptr && QuestFightHeroController() != nullptr;
        })) {
        line("scene-failed the keeper or the gate is not here");
        return false;
    }
    // The keeper gives the errand.
    if (Npc* keeper = QuestFightFind<Npc>(kQuestFightKeeper))
        QuestFightClickOn(hammer, *keeper);
    if (!passFor(milliseconds(15000), [] { return QuestFightStepDone(0); })) {
        const ControllerPlayer* controller = QuestFightHeroController();
        const Npc* keeper = QuestFightFind<Npc>(kQuestFightKeeper);
        const Player* hero = gGameEngine->GetMainPlayer();
        char where[200];
        std::snprintf(where, sizeof(where), " (state %s, %.1f from the keeper, quests %d)",
                      controller != nullptr && controller->GetExecutingStateName() != nullptr ? controller->GetExecutingStateName() : "none",
                      keeper != nullptr && hero != nullptr ? static_cast<double>((keeper->GetCoords().GetOrigin() - hero->GetCoords().GetOrigin()).Length()) : -1.0,
                      QuestRepository::Get() != nullptr ? int(QuestRepository::Get()->GetNumQuests()) : -1);
        line(std::string("scene-failed the keeper gave no errand") + where);
        return false;
    }
    line("scene-talked");
    // The satyr and the scout of the proxy's round, which pursue a hero who comes near and would
    // fall on the heroes fighting at the pen, are felled first, with the host's hero.
    QuestFightClock::time_point lastPatrolClick{};
    if (!passFor(milliseconds(60000), [&] {
            if (PatrolFallen())
                return true;
            if (QuestFightClock::now() - lastPatrolClick > milliseconds(400)) {
                lastPatrolClick = QuestFightClock::now();
                AttackPatrol();
            }
            return false;
        })) {
        line("scene-failed the satyrs of the round still stand");
        return false;
    }
    line("scene-patrol-felled");
    // Away from the keeper, which ends its words (what waits for them follows), then to the gate.
    QuestFightClickGround(hammer, kQuestFightAsideX, kQuestFightAsideZ);
    passFor(milliseconds(12000), [] { return QuestFightHeroDistance(kQuestFightAsideX, kQuestFightAsideZ) < 1.5f; });
    QuestFightClickGround(hammer, kQuestFightGateFrontX, kQuestFightGateFrontZ);
    passFor(milliseconds(12000),
            [] { return QuestFightHeroDistance(kQuestFightGateFrontX, kQuestFightGateFrontZ) < 1.5f; });
    if (!passFor(milliseconds(12000), [this] { return GateOpen(); })) {
        char where[160];
        GameUIInterface* ui = gGameEngine->GetUI();
        std::snprintf(where, sizeof(where), " (the hero %.1f from its front, the keeper's words %s, box %d, waiting %d)",
                      static_cast<double>(QuestFightHeroDistance(kQuestFightGateFrontX, kQuestFightGateFrontZ)),
                      QuestRepository::Get()->IsDialogWindowOpen() ? "still open" : "ended",
                      ui != nullptr ? int(ui->IsNpcDialogShowing()) : -1, int(gGameEngine->IsGameWaiting()));
        line(std::string("scene-failed the gate stayed shut") + where);
        return false;
    }
    line("scene-gate-seen-open");
    // The host's hero has farther to go: its first blow is waited for (bounded), else on a slow
    // machine the client's hero takes half the chief's life alone and the host's hero, which
    // fights only the first half, never lands one.
    const bool hostStruck = passFor(milliseconds(20000), [] {
        const Monster* chief = QuestFightFind<Monster>(kQuestFightChief);
        return chief != nullptr && chief->GetCurrentLife() < chief->GetLifeLimit();
    });
    line(hostStruck ? "scene-host-struck-first" : "scene-host-not-struck");
    // The fight: the chief clicked on until it falls.
    QuestFightClock::time_point lastClick{};
    if (!passFor(milliseconds(45000), [&] {
            if (chiefDead)
                return true;
            if (QuestFightClock::now() - lastClick > milliseconds(400)) {
                lastClick = QuestFightClock::now();
                Attack();
            }
            return false;
        })) {
        line("scene-failed the chief still stands");
        return false;
    }
    // What it leaves comes to lie (on a lossy link it may come some seconds after the death).
    // The client's hero picks up the chief's gold, shared with the host's hero standing by; its
    // gear and potion stay on the ground, so that the hero's bag holds only the errand's reward.
    // The chief's pile is made first of its four things, so it is the newest pile with three
    // newer things lying beside it; an older pile come into view here is a satyr's of the round.
    const auto lyingGold = [this](bool chiefsOnly) {
        uint32_t newest = 0;
        for (const auto& [id, text] : loot) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            if (item == nullptr || !item->IsInWorld() || DynamicCast<OneShot_Gold>(item) == nullptr)
                continue;
            const auto newer = std::count_if(loot.upper_bound(id), loot.end(), [](const auto& other) {
                const Item* lying = ObjectManager::Get()->GetObject<Item>(other.first);
                return lying != nullptr && lying->IsInWorld();
            });
            if (!chiefsOnly || newer >= 3)
                newest = std::max(newest, id);
        }
        return newest;
    };
    passFor(milliseconds(13000), [&lyingGold] { return lyingGold(true) != 0; });
    uint32_t newestGold = lyingGold(true);
    if (newestGold == 0)
        newestGold = lyingGold(false);
    if (newestGold != 0) {
        Item* item = ObjectManager::Get()->GetObject<Item>(newestGold);
        const uint32_t itemId = newestGold;
        QuestFightClickOn(hammer, *item);
        const bool taken = passFor(milliseconds(20000), [itemId] {
            const Item* lying = ObjectManager::Get()->GetObject<Item>(itemId);
            return lying == nullptr || !lying->IsInWorld();
        });
        line((taken ? "scene-picked-up " : "scene-failed the hero could not pick up ") + NetPeerHex(itemId));
        if (!taken)
            return false;
    }
    passFor(milliseconds(2000), [] { return false; });
    if (takeLoot && !TakeChiefsThings(passFor))
        return false;

    // Back to the keeper, who pays and ends the errand. Clicked again now and then: a click
    // taken while the hero's last swing or pick-up ends can be lost.
    QuestFightClock::time_point lastKeeperClick{};
    if (!passFor(milliseconds(40000), [&] {
            if (QuestFightStepDone(2))
                return true;
            if (QuestFightClock::now() - lastKeeperClick > milliseconds(4000)) {
                lastKeeperClick = QuestFightClock::now();
                if (Npc* keeper = QuestFightFind<Npc>(kQuestFightKeeper))
                    QuestFightClickOn(hammer, *keeper);
            }
            return false;
        })) {
        char where[160];
        const Npc* keeper = QuestFightFind<Npc>(kQuestFightKeeper);
        const Player* hero = gGameEngine->GetMainPlayer();
        float distance = -1.0f;
        if (keeper != nullptr && hero != nullptr) {
            const Vec3 a = keeper->GetCoords().GetOrigin().GetRegionPosition();
            const Vec3 b = hero->GetCoords().GetOrigin().GetRegionPosition();
            distance = std::hypot(a.x - b.x, a.z - b.z);
        }
        std::snprintf(where, sizeof(where), " (the keeper %s, %.1f from the hero; steps 0 %d, 1 %d)",
                      keeper != nullptr ? "here" : "not in view", static_cast<double>(distance),
                      int(QuestFightStepDone(0)), int(QuestFightStepDone(1)));
        line(std::string("scene-failed the keeper did not end the errand") + where);
        return false;
    }
    line("scene-errand-done");
    errandDone = true;
    // The reward comes from the server: in the hero's hands or bags once it is here.
    passFor(milliseconds(20000), [this] { return RewardNoted() && holdsReward; });
    passFor(milliseconds(1000), [] { return false; });

    uint32_t hostHero = 0;
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (auto* player = DynamicCast<Player>(object);
            player != nullptr && player->IsInWorld() && player->GetObjectId() >> 28 == 0)
            hostHero = player->GetObjectId();
    if (hostHero == 0) {
        line("scene-failed the host's hero is not here");
        return false;
    }

    // The reward and some gold offered to the host's hero; the host accepts, and so does the
    // client once the host has.
    TradeManager* trade = gGameEngine->GetTradeManager();
    Player* hero = gGameEngine->GetMainPlayer();
    uint32_t shield = 0;
    for (Object* object : objects)
        if (auto* item = DynamicCast<Item>(object); item != nullptr && hero != nullptr &&
                                                    NetPeerNormal(item->GetObjectName()) == kQuestFightReward &&
                                                    hero->HasItem(item->GetObjectId()))
            shield = item->GetObjectId();
    if (trade == nullptr || shield == 0) {
        line("scene-failed nothing to trade");
        return false;
    }
    trade->HandleInitiateTradeOutbound(hostHero, true);
    if (!passFor(milliseconds(20000), [trade] { return trade->GetIsTradeActive(); })) {
        line("scene-failed the host never took up the trade");
        return false;
    }
    const unsigned moneyBefore = hero->GetCurrentMoney();
    // Lifted from where it lies (a hand or the bags) and dropped into the trade window, as the
    // cursor moves it.
    CursorHandlerItemMove cursor;
    cursor.SetPlayer(hero);
    EquipmentCtrlLocation worn = EquipmentCtrlLocation_None;
    for (int place = EquipmentCtrlLocation_Head; place <= EquipmentCtrlLocation_Artifact; ++place)
        if (QuestFightHeroController()->GetEquipmentCtrl().GetItem(static_cast<EquipmentCtrlLocation>(place)) == shield)
            worn = static_cast<EquipmentCtrlLocation>(place);
    if (worn != EquipmentCtrlLocation_None)
        cursor.SetEquipId(worn, shield);
    else
        cursor.SetId(shield);
    if (!cursor.PrimaryTradeActivate()) {
        line("scene-failed the reward could not be offered");
        return false;
    }
    trade->HandleSetGoldAmountOutbound(kQuestFightTradeGold);
    line("scene-offered " + NetPeerHex(shield) + " " + std::to_string(kQuestFightTradeGold));
    if (!passFor(milliseconds(20000), [trade] { return trade->GetHisTradeState().GetFinalized(); })) {
        line("scene-failed the host never accepted");
        return false;
    }
    trade->HandleFinalizeTradeOutbound();
    if (!passFor(milliseconds(20000), [trade, hero, moneyBefore] {
            return !trade->GetIsTradeActive() && hero->GetCurrentMoney() != moneyBefore;
        })) {
        line("scene-failed the trade did not end");
        return false;
    }
    // Whether this hero still counts the offered item as its own.
    if (hero->HasItem(shield))
        line("scene-still-holds " + NetPeerHex(shield));
    line("scene-traded");
    passFor(milliseconds(2000), [] { return false; });

    // The host's hero, inspected.
    gGameEngine->SendInspectRequest(hostHero);
    if (!passFor(milliseconds(20000), [this] { return inspected; })) {
        line("scene-failed no answer to the inspection");
        return false;
    }
    line("scene-client-done");
    return true;
}

void NetPeerQuestFight::NoteInspectRequest()
{
    ControllerPlayer* controller = QuestFightHeroController();
    if (controller == nullptr)
        return;
    const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    std::string text = "scene-host-equipment " + NetPeerHex(gGameEngine->GetPlayerId());
    for (uint32_t id : {equipment.GetItem_Head(), equipment.GetItem_Neck(), equipment.GetItem_UpperBody(),
                        equipment.GetItem_LowerBody(), equipment.GetItem_Finger1(), equipment.GetItem_Finger2(),
                        equipment.GetItem_Forearm(), equipment.GetItem_Artifact(), equipment.GetItem_HandRight(),
                        equipment.GetItem_HandLeft()})
        text += " " + NetPeerHex(id);
    Once(text);
}

void NetPeerQuestFight::NoteAttack(uint32_t attacker, uint32_t defender, uint16_t seed)
{
    const auto* chief = ObjectManager::Get()->GetObject<Monster>(defender);
    if (chief == nullptr || NetPeerNormal(chief->GetObjectName()) != kQuestFightChief)
        return;
    line("scene-attack " + NetPeerHex(attacker) + " " + std::to_string(seed));
    if (const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        host && standsAside && hero != nullptr && hero->GetObjectId() == attacker)
        line("scene-host-attack-aside " + std::to_string(seed));
}

void NetPeerQuestFight::NoteInspectAnswer(const InspectHelperPacket& answer)
{
    const bool alternate = answer.GetEquipAlternate();
    std::string text = "scene-inspected " + NetPeerHex(answer.GetPlayerId());
    for (const ItemReplicaInfo* info :
         {&answer.GetHeadInfo(), &answer.GetNeckInfo(), &answer.GetUpperBodyInfo(), &answer.GetLowerBodyInfo(),
          &answer.GetFinger1Info(), &answer.GetFinger2Info(), &answer.GetForearmInfo(), &answer.GetArtifactInfo(),
          &answer.GetRightHandInfo(alternate), &answer.GetLeftHandInfo(alternate)})
        text += " " + NetPeerHex(info->objectId);
    Once(text);
    inspected = true;
}

} // namespace GAME
