// The demo's quest played through inside the test's own process: the real program on a copy of
// the demo, headless on the Null device, on a test clock. The player's hand is SDL's own mouse
// and keyboard events; the test reads what the game then holds. On the way the hero kills the
// satyr the spawn proxy brought to its round and takes its sword and gold; the keeper of the vale
// gives the errand and unbars the satyr chief's pen; the hero walks in through the gate and kills
// the chief with its attack; back at the keeper it is paid once; the journal tells the errand
// done; the in-game menu saves and leaves; the next start of the program plays on with all of
// it. Each checkpoint passed is written to the test's result file as it is passed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestProgressActions.h"
#include "Game/Rules/GameEvents.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Widgets/InGame/Tree/UITreeView.h"
#include "Main/Widgets/InGame/Tree/UITreeViewNode.h"
#include "Main/Windows/UIQuestLogEntry.h"
#include "Main/Windows/UIWindowQuest.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/PlayCheckpoints.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/TempFolder.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeeper = "Records/Demo/Creatures/Keeper.dbr";
constexpr const char* kChief = "Records/Demo/Creatures/SatyrChief.dbr";
constexpr const char* kGate = "Records/Demo/Gate/PenGate.dbr";
constexpr const char* kShield = "Records/Items/Shield.dbr";
constexpr const char* kSword = "Records/Items/Sword.dbr";
constexpr const char* kSatyr = "Records/Demo/Creatures/Satyr.dbr";
constexpr const char* kSatyrProxy = "Records/Demo/Proxies/SatyrProxy.dbr";
constexpr const char* kGoldPile = "Records/Items/Loot/GoldPile.dbr";

// The checkpoints of the whole play, in order: the first life, then the next.
const std::vector<std::string> kQuestPlayCheckpoints{
    "satyr-from-proxy", "satyr-killed",   "satyr-loot-dropped", "sword-in-right-hand", "gold-on-hero",
    "errand-given",     "chief-killed",   "errand-paid",        "paid-once",           "journal-done",
    "saved-and-left",   "hero-reloaded",  "belongings-kept",    "errand-kept",         "no-second-reward"};

// What the quest tells the game as it goes: conversations begun (event 20), journal entries
// (event 35, their full texts), quests given (event 38) and completed (event 39) and
// creatures' deaths with their killers (event 11).
class QuestPlayEvents : public EventHandlerInterface
{
public:
    QuestPlayEvents()
    {
        for (uint32_t id : kIds)
            EventManager::Get()->Register(id, this);
    }
    ~QuestPlayEvents() override
    {
        for (uint32_t id : kIds)
            EventManager::Get()->UnRegister(id, this);
    }
    QuestPlayEvents(const QuestPlayEvents&) = delete;
    QuestPlayEvents& operator=(const QuestPlayEvents&) = delete;

    void HandleEvent(const GameEvent* event) override
    {
        if (event->eventId == kConversationBeginEventId) {
            ++conversations;
        } else if (event->eventId == kQuestJournalEntryEventId) {
            journal.push_back(static_cast<const GameEvent_QuestJournalEntry*>(event)->fullTextTag);
        } else if (event->eventId == kQuestGivenEventId) {
            given.push_back(static_cast<const GameEvent_QuestGiven*>(event)->quest);
        } else if (event->eventId == kQuestCompleteEventId) {
            completed.push_back(static_cast<const GameEvent_QuestComplete*>(event)->quest);
        } else if (event->eventId == kCreatureDeathEventId) {
            const auto* death = static_cast<const GameEvent_CreatureDeath*>(event);
            deaths.push_back({death->objectId, death->attackerId});
        }
    }
    const char* GetHandlerTypeName() const override { return "QuestPlayEvents"; }

    struct Death
    {
        uint32_t killed;
        uint32_t killer;
        bool operator==(const Death&) const = default;
    };
    int conversations = 0;
    std::vector<std::string> journal;
    std::vector<Name> given;
    std::vector<Name> completed;
    std::vector<Death> deaths;

private:
    static constexpr std::array<uint32_t, 5> kIds{kConversationBeginEventId, kQuestJournalEntryEventId,
                                                  kQuestGivenEventId, kQuestCompleteEventId, kCreatureDeathEventId};
};

std::string QuestPlayNormal(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether the program has given its sound card (the test's recorder) a sound file whose name
// holds `part`.
bool QuestPlayHeard(const std::string& part)
{
    SoundManager* sounds = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    auto* card = sounds != nullptr ? dynamic_cast<RecordingAudioBackend*>(sounds->GetBackend()) : nullptr;
    if (card == nullptr)
        return false;
    const std::vector<AudioCall> calls = card->GetCalls("SetSampleFile");
    return std::any_of(calls.begin(), calls.end(),
                       [&part](const AudioCall& call) { return call.text.find(part) != std::string::npos; });
}

// The first entity of the world made from that record and of that class.
template <class T>
T* QuestPlayFind(const std::string& record)
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* found = DynamicCast<T>(entity);
            found != nullptr && QuestPlayNormal(entity->GetObjectName()) == QuestPlayNormal(record))
            return found;
    return nullptr;
}

// The items of that record lying in the world.
std::vector<Item*> QuestPlayLying(const std::string& record)
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    std::vector<Item*> items;
    for (Entity* entity : entities)
        if (auto* item = DynamicCast<Item>(entity); item != nullptr && item->IsInWorld() &&
                                                     QuestPlayNormal(entity->GetObjectName()) == QuestPlayNormal(record))
            items.push_back(item);
    return items;
}

// The text tag of what the NPC says first now; empty for nothing.
std::string QuestPlayWords(const Npc& npc)
{
    const auto* pack = dynamic_cast<const NpcDialogPak*>(npc.GetDialogPak());
    const Dialog* primary = pack != nullptr ? pack->GetPrimaryDialog() : nullptr;
    return primary != nullptr ? primary->GetTextTag() : std::string();
}

// The record of the mark above the NPC's head; "none" for none.
std::string QuestPlayMark(const Npc& npc)
{
    const Entity* mark = npc.GetPunctuation();
    return mark != nullptr ? QuestPlayNormal(mark->GetObjectName()) : "none";
}

// The demo's data set has no records for the marks above an NPC's head: the test gives the
// program the two question marks (plain entities) in a database of their own, where the base
// game's lies ("database" in the installation), which the program reads before the one the
// file system finds (the data set's "Database").
void QuestPlayWriteMarks(const fs::path& install)
{
    // Stored as the data set's records are (the program takes no mix of the two).
    ArzWriter::Options stored;
    stored.compressed = true;
    stored.footer = true;
    ArzWriter records(stored);
    for (const char* mark : {Npc::kQuestionLit, Npc::kQuestionTalked}) {
        std::string name = mark;
        for (char& c : name)
            c = static_cast<char>(c == '/' ? '\\' : std::tolower(static_cast<unsigned char>(c)));
        records.AddRecord(name, ArzRecord(records).Strings("Class", {"Entity"}));
    }
    const std::vector<uint8_t> bytes = records.Build();
    fs::create_directories(install / "database");
    std::ofstream(install / "database" / "database.arz", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every item the hero carries or wears, each as "where record prefix suffix seed var1": what
// makes an item the same one after a reload (object ids are new each life).
std::vector<std::string> QuestPlayBelongings(const Player& hero)
{
    std::vector<InventoryReplica> entries;
    hero.GetInventoryReplica(entries);
    std::vector<std::string> belongings;
    for (const InventoryReplica& entry : entries)
        belongings.push_back(std::to_string(static_cast<int>(entry.location)) + " " +
                             QuestPlayNormal(entry.info.baseName) + " " + QuestPlayNormal(entry.info.prefixName) + " " +
                             QuestPlayNormal(entry.info.suffixName) + " " + std::to_string(entry.info.seed) + " " +
                             std::to_string(entry.info.var1));
    std::sort(belongings.begin(), belongings.end());
    return belongings;
}

class PlayThroughQuestTest : public InProcessPlayTest
{
protected:
    // The events are heard only while the program runs. The checkpoints not passed fail the
    // test here, after a fatal failure too.
    void TearDown() override
    {
        if (checkpoints)
            checkpoints->Finish();
        events.reset();
        InProcessPlayTest::TearDown();
    }

    UIPlayerHud& Hud() { return *game->GetInGameUI()->GetPlayerHud(); }
    ControllerPlayer* HeroController() const
    {
        return ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    }
    std::string HeroState() const
    {
        const ControllerPlayer* controller = HeroController();
        const char* state = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
        return state != nullptr ? state : "";
    }
    // Frames until the hero stands still again, at most `bound`.
    void FramesUntilStill(int bound)
    {
        Frames(2);
        for (int frame = 0; frame < bound && !(HeroState() == "Idle" || HeroState() == "LongIdle"); ++frame)
            Frame();
    }
    void Press(const UIButton& button)
    {
        Click(button.GetScreenPosition(false) + Vec2(button.GetSize().x / 2.0f, button.GetSize().y / 2.0f));
    }
    // A key as the keyboard driver sends it: down, a frame, up, a frame.
    void Key(SDL_Scancode scancode)
    {
        auto* window = static_cast<SDL_Window*>(game->GetWindow()->GetSystemWindow());
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = SDL_GetWindowID(window);
        down.key.state = SDL_PRESSED;
        down.key.keysym.scancode = scancode;
        SDL_PushEvent(&down);
        Frame();
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        SDL_PushEvent(&up);
        Frame();
    }

    float GroundDistance(const Entity& entity) const
    {
        Vec3 apart = entity.GetCoords().GetOrigin() - hero->GetCoords().GetOrigin();
        apart.y = 0.0f;
        return apart.Length();
    }

    // Clicks on the ground, up to four units at a time, towards the entity until the hero
    // stands within `near` of it. The way is cut into even strides, each at least two units
    // (never nearer the entity than half of `near`): a click a few tenths of a unit ahead lands
    // on the hero's own figure on the screen and moves nothing, which is where a last stride
    // left by four-unit ones could fall.
    void WalkUpTo(const Entity& entity, float near)
    {
        std::ostringstream strides;
        for (int step = 0; step < 12 && GroundDistance(entity) > near; ++step) {
            const WorldVec3 from = hero->GetCoords().GetOrigin();
            Vec3 towards = entity.GetCoords().GetOrigin() - from;
            towards.y = 0.0f;
            const float distance = towards.Length();
            const float way = distance - near + 0.5f;
            const float even = way / std::ceil(way / 4.0f);
            const float length = std::min(std::max(even, 2.0f), distance - near * 0.5f);
            WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards.Unit() * length);
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            FramesUntilStill(40);
            strides << " " << distance << " -" << length << "-> " << GroundDistance(entity) << ";";
        }
        const Vec3 at = hero->GetCoords().GetOrigin().GetRegionPosition();
        ASSERT_LE(GroundDistance(entity), near) << "the hero never came near " << entity.GetObjectName() << " from "
                                                << at.x << ", " << at.z << " in " << HeroState()
                                                << "; strides (distance -stride-> distance after):" << strides.str();
    }

    // The left button held on the monster, following it as it moves, until it falls, steps out
    // of view or `bound` frames pass; the frames it took. Whether the hero used its attack
    // meanwhile is noted.
    int StrikeUntilFallen(Monster& monster, int bound)
    {
        MoveTo(BodyOnScreen(monster));
        Frame();
        pointer->Press(WindowPointer::Button::Left);
        int frame = 0;
        for (; frame < bound && monster.IsAlive() && InWindow(BodyOnScreen(monster)); ++frame) {
            Frame();
            struck = struck || HeroState() == "UseSkill";
            MoveTo(BodyOnScreen(monster));
        }
        pointer->Release(WindowPointer::Button::Left);
        return frame;
    }

    // A click on an item lying in the world: the hero walks up to it and picks it up, until
    // `taken` tells it so. The satyr's scout may stand over it and take the click: then the
    // player clicks again, a little beside, once the hero stands.
    template <typename Taken>
    void PickUp(const Item& item, Taken taken)
    {
        const std::array<Vec2, 4> beside{Vec2(0.0f, 0.0f), Vec2(0.0f, 6.0f), Vec2(-8.0f, 0.0f), Vec2(8.0f, 0.0f)};
        for (size_t attempt = 0; attempt < beside.size() && !taken(); ++attempt) {
            WorldVec3 at = item.GetCoords().GetOrigin();
            at.TranslateInRegion(Vec3(0.0f, 0.1f, 0.0f));
            ASSERT_TRUE(InWindow(OnScreen(at))) << item.GetObjectName() << " lies out of view";
            // By its name while Alt is held (a body or the scout over the item hides it), else
            // a little beside it.
            ClickOnItemName(item.GetObjectId(), OnScreen(at) + beside[attempt]);
            for (int frame = 0; frame < 60 && !taken(); ++frame)
                Frame();
            if (!taken())
                FramesUntilStill(40);
        }
        ASSERT_TRUE(taken()) << "the clicks did not take " << item.GetObjectName() << "; the hero is "
                             << HeroState() << ", " << GroundDistance(item) << " units from it";
    }

    // A click on the keeper; frames until the conversation has begun and the quest had its say.
    void TalkToKeeper()
    {
        ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *keeper));
        ASSERT_TRUE(InWindow(BodyOnScreen(*keeper)))
            << "the keeper is out of view, " << GroundDistance(*keeper) << " units from the hero, which is " << HeroState();
        // A click that began no talk (taken by someone passing between, or the hero turned from
        // its walk) is given again as a player would: from nearer, once the hero stands.
        const int before = events->conversations;
        for (int attempt = 0; attempt < 3 && events->conversations == before; ++attempt) {
            if (attempt > 0) {
                FramesUntilStill(40);
                ASSERT_NO_FATAL_FAILURE(WalkUpTo(*keeper, 2.5f));
            }
            ASSERT_TRUE(InWindow(BodyOnScreen(*keeper))) << "the keeper is out of view";
            Click(BodyOnScreen(*keeper));
            for (int frame = 0; frame < 100 && events->conversations == before; ++frame)
                Frame();
        }
        ASSERT_GT(events->conversations, before) << "no conversation began; the keeper is " << GroundDistance(*keeper)
                                                 << " units from the hero, which is " << HeroState();
        // What waits for the keeper's words happens once they are spoken and the window closes.
        // The test is the sound card here: the voice ends after its three seconds or so.
        for (int frame = 0; frame < 600 && QuestRepository::Get()->IsDialogWindowOpen(); ++frame) {
            Frame();
            if (frame == 30)
                RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
        }
        ASSERT_FALSE(QuestRepository::Get()->IsDialogWindowOpen()) << "the keeper's words never ended";
        Frames(5);
    }

    Player* hero = nullptr;
    Npc* keeper = nullptr;
    std::unique_ptr<QuestPlayEvents> events;
    std::unique_ptr<PlayCheckpoints> checkpoints;
    bool struck = false;
};

// The whole errand by the player's hand: first the proxy's satyr, found on its round and
// killed with the button held on it, its sword clicked into the empty right hand and its gold
// into the purse; talk, the errand given (announced once) and the gate open, a click on the
// gate takes the hero to it, the left button held on the chief kills it with the hero's
// attack, talk again, then
// gold, experience and the shield, the quest complete once; a third talk pays nothing more; the
// journal shows the errand done and Escape closes it; Escape opens the menu, which saves and
// leaves, and the character's folder holds the hero and the quest's state. The satyr's sword,
// the shield, the gold and the finished errand are all there in the next life. All the while
// the keeper's mark tells whether its present words were heard.
TEST_F(PlayThroughQuestTest, TheKeepersErrandIsGivenFoughtPaidAndKept)
{
    checkpoints = std::make_unique<PlayCheckpoints>(
        PlayCheckpoints::FileForCurrentTest(fs::path(BUILD_ROOT) / "Testing"), kQuestPlayCheckpoints);
    QuestPlayWriteMarks(InstallDemo());
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    events = std::make_unique<QuestPlayEvents>();
    // The rolls of the fight pinned: the same fight every run.
    // (Held apart: the first life's engine takes its seed back with it.)
    auto aiRolls = std::make_optional<ScopedRand15Seed>(31);
    auto gameRolls = std::make_optional<ScopedGameSeed>(31);
    Frames(5);
    keeper = QuestPlayFind<Npc>(kKeeper);
    auto* gate = QuestPlayFind<FixedItemDoorBase>(kGate);
    Monster* chief = QuestPlayFind<Monster>(kChief);
    ASSERT_TRUE(keeper != nullptr && gate != nullptr && chief != nullptr);
    QuestRepository* quests = QuestRepository::Get();
    ASSERT_EQ(quests->GetNumQuests(), 2u) << "the errand and the hints";
    const Quest* quest = quests->GetQuest(0u);
    const int difficulty = std::clamp(static_cast<int>(gGameEngine->GetGameDifficulty()), 0, 2);
    // The hints complete a quest of their own on the way (the first talk and pick-up): only the
    // errand's completions are counted.
    // (The handle is kept: the next life has a repository of its own.)
    const Name errand = quest->GetHandle();
    const auto errandCompletions = [&] {
        return std::count(events->completed.begin(), events->completed.end(), errand);
    };
    const auto errandGiven = [&] { return std::count(events->given.begin(), events->given.end(), errand); };
    const std::string lit = QuestPlayNormal(Npc::kQuestionLit);
    const std::string talked = QuestPlayNormal(Npc::kQuestionTalked);

    // The satyr the spawn proxy brought walks the proxy's round west of the spawn point.
    Monster* satyr = QuestPlayFind<Monster>(kSatyr);
    ASSERT_NE(satyr, nullptr) << "no satyr in the world";
    EXPECT_EQ(QuestPlayNormal(satyr->GetProxyParent()), QuestPlayNormal(kSatyrProxy)) << "the proxy brought it";
    checkpoints->Reached("satyr-from-proxy");

    // The hero walks until it shows; the left button held on it strikes it until it falls.
    const uint32_t satyrId = satyr->GetObjectId();
    std::vector<uint32_t> lyingBefore;
    for (const char* record : {kSword, kGoldPile})
        for (const Item* item : QuestPlayLying(record))
            lyingBefore.push_back(item->GetObjectId());
    // It walks its round and may step out of view round the cairn: then it is sought again.
    const float satyrLife = satyr->GetCurrentLife();
    int satyrFrames = 0;
    for (int hold = 0; hold < 4 && satyr->IsAlive() && satyrFrames < 900; ++hold) {
        ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *satyr));
        ASSERT_TRUE(InWindow(BodyOnScreen(*satyr))) << "the satyr never came into view";
        satyrFrames += StrikeUntilFallen(*satyr, 900 - satyrFrames);
    }
    // (Once dead it dissolves and goes: it is known by its id from here on.)
    const bool satyrFell = !satyr->IsAlive();
    const float satyrLifeLeft = satyr->GetCurrentLife();
    const float satyrApart = GroundDistance(*satyr);
    satyr = nullptr;
    Frames(20);
    ASSERT_TRUE(satyrFell) << "the satyr still stands with " << satyrLifeLeft << " of " << satyrLife << " life, "
                           << satyrApart << " units from the hero, after " << satyrFrames << " frames; the hero "
                           << (struck ? "struck" : "never struck") << ", now " << HeroState() << " with "
                           << hero->GetCurrentLife() << " life";
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(std::count(events->deaths.begin(), events->deaths.end(),
                         QuestPlayEvents::Death{satyrId, hero->GetObjectId()}),
              1)
        << "the satyr died once, at the hero's hand";
    checkpoints->Reached("satyr-killed");

    // Its sword and its gold fall beside it.
    const auto dropped = [&lyingBefore](const char* record) -> Item* {
        for (Item* item : QuestPlayLying(record))
            if (std::find(lyingBefore.begin(), lyingBefore.end(), item->GetObjectId()) == lyingBefore.end())
                return item;
        return nullptr;
    };
    for (int frame = 0; frame < 60 && (dropped(kSword) == nullptr || dropped(kGoldPile) == nullptr); ++frame)
        Frame();
    Item* sword = dropped(kSword);
    auto* goldPile = DynamicCast<OneShot_Gold>(dropped(kGoldPile));
    ASSERT_NE(sword, nullptr) << "the satyr's sword lies on the ground";
    ASSERT_NE(goldPile, nullptr) << "the satyr's gold lies on the ground";
    checkpoints->Reached("satyr-loot-dropped");

    // The sword, clicked: the hero walks up and takes it into its empty right hand.
    const uint32_t swordId = sword->GetObjectId();
    ASSERT_FALSE(hero->HasItem(std::string(kSword))) << "the hero comes with no sword";
    ASSERT_NO_FATAL_FAILURE(PickUp(*sword, [&] { return hero->HasItem(swordId); }));
    const auto swordInRightHand = [&] {
        std::vector<InventoryReplica> entries;
        hero->GetInventoryReplica(entries);
        return std::any_of(entries.begin(), entries.end(), [swordId](const InventoryReplica& entry) {
            return entry.info.objectId == swordId && entry.location == EquipLocations_RightHand;
        });
    };
    EXPECT_TRUE(swordInRightHand()) << "the satyr's sword is in the right hand";
    FramesUntilStill(40);
    EXPECT_TRUE(QuestPlayHeard("DemoPickUp.wav")) << "the pick-up is heard";
    checkpoints->Reached("sword-in-right-hand");

    // The gold, clicked: its amount goes to the hero's purse and the pile leaves the ground.
    const int goldValue = goldPile->GetGoldValue();
    const uint32_t goldId = goldPile->GetObjectId();
    EXPECT_GT(goldValue, 0);
    const unsigned moneyBeforeGold = hero->GetCurrentMoney();
    ASSERT_NO_FATAL_FAILURE(PickUp(*goldPile, [&] { return hero->GetCurrentMoney() != moneyBeforeGold; }));
    FramesUntilStill(40);
    EXPECT_EQ(hero->GetCurrentMoney(), moneyBeforeGold + static_cast<unsigned>(goldValue));
    const auto* pile = ObjectManager::Get()->GetObject<Item>(goldId);
    EXPECT_TRUE(pile == nullptr || !pile->IsInWorld()) << "the pile is gone from the ground";
    EXPECT_TRUE(swordInRightHand()) << "the sword stays in the hand";
    checkpoints->Reached("gold-on-hero");

    // Before: the gate shut and barred, the keeper greets, the hero owns no shield.
    EXPECT_EQ(gate->GetFixedItemState(), FixedItemState_DoorClosed);
    EXPECT_TRUE(gate->IsLocked());
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperGreeting");
    EXPECT_FALSE(hero->HasItem(std::string(kShield)));
    EXPECT_FALSE(quest->GetQuestStepAtIndx(0)->IsComplete());
    EXPECT_EQ(QuestPlayMark(*keeper), lit) << "the keeper has words to say";
    // (Its triggers are looked at every frame, which marks the quest begun without a word: the
    // first step's end announces nothing, the keeper's bestow action does.)
    EXPECT_TRUE(quest->IsActive());
    EXPECT_EQ(errandGiven(), 0);

    // The first talk gives the errand: announced, journal, the keeper's words and the gate.
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete()) << "the errand is given";
    EXPECT_EQ(errandGiven(), 1) << "the errand is announced as given once";
    EXPECT_EQ(events->journal, std::vector<std::string>{"tagDemoQuestSlay"});
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperErrand");
    // (The new words are the keeper's before it speaks, and are heard in this talk.)
    EXPECT_EQ(QuestPlayMark(*keeper), talked) << "heard";
    ASSERT_EQ(gate->GetFixedItemState(), FixedItemState_DoorOpen);
    EXPECT_EQ(errandCompletions(), 0);
    checkpoints->Reached("errand-given");
    const unsigned moneyBeforeKill = hero->GetCurrentMoney();

    // Down to the pen; a click on the open gate itself takes the hero into the gateway, on the
    // ground there.
    ASSERT_NO_FATAL_FAILURE(WalkUpTo(*gate, 6.0f));
    WorldVec3 gateMiddle = gate->GetCoords().GetOrigin();
    gateMiddle.TranslateInRegion(Vec3(0.0f, 0.5f, 0.0f));
    ASSERT_TRUE(InWindow(OnScreen(gateMiddle)));
    Click(OnScreen(gateMiddle));
    FramesUntilStill(60);
    EXPECT_LT(GroundDistance(*gate), 1.5f) << "the click on the gate took the hero elsewhere";
    EXPECT_LT(hero->GetCoords().GetOrigin().GetRegionPosition().y, 1.0f) << "the hero stands on something";

    // The left button held on the chief, following it as it moves: the hero strikes with its
    // attack until the chief falls.
    ASSERT_TRUE(InWindow(BodyOnScreen(*chief))) << "the chief is out of view";
    const float chiefLife = chief->GetCurrentLife();
    struck = false;
    const int frame = StrikeUntilFallen(*chief, 300);
    Frames(20);
    EXPECT_TRUE(struck) << "the hero never used its attack";
    ASSERT_FALSE(chief->IsAlive()) << "the chief still stands with " << chief->GetCurrentLife() << " of " << chiefLife
                                   << " life after " << frame << " frames";
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(std::count(events->deaths.begin(), events->deaths.end(),
                         QuestPlayEvents::Death{chief->GetObjectId(), hero->GetObjectId()}),
              1)
        << "the chief died once, at the hero's hand";
    EXPECT_TRUE(hero->HasToken("DemoChiefSlain"));
    EXPECT_EQ(events->journal, (std::vector<std::string>{"tagDemoQuestSlay", "tagDemoQuestReturn"}));
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperThanks");
    EXPECT_EQ(QuestPlayMark(*keeper), lit) << "new words, not heard yet";
    EXPECT_EQ(errandCompletions(), 0) << "the kill alone completes nothing";
    EXPECT_EQ(hero->GetCurrentMoney(), moneyBeforeKill) << "no reward yet";
    checkpoints->Reached("chief-killed");

    // Back to the keeper: the reward, and the quest complete.
    ASSERT_NO_FATAL_FAILURE(WalkUpTo(*keeper, 6.0f));
    const unsigned money = hero->GetCurrentMoney();
    const unsigned experience = hero->GetExperiencePoints();
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    const unsigned gold[] = {100, 200, 300};
    const unsigned points[] = {50, 100, 150};
    EXPECT_EQ(hero->GetCurrentMoney(), money + gold[difficulty]);
    EXPECT_EQ(hero->GetExperiencePoints(), experience + points[difficulty]);
    EXPECT_TRUE(hero->HasItem(std::string(kShield))) << "the shield is the hero's";
    EXPECT_EQ(errandCompletions(), 1);
    EXPECT_TRUE(quest->IsComplete());
    EXPECT_EQ(events->journal.back(), "tagDemoQuestDone");
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperFarewell");
    EXPECT_EQ(QuestPlayMark(*keeper), talked) << "the farewell heard";
    checkpoints->Reached("errand-paid");

    // A third talk, after the keeper's pause: nothing more.
    Frames(15);
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    EXPECT_EQ(hero->GetCurrentMoney(), money + gold[difficulty]);
    EXPECT_EQ(errandCompletions(), 1);
    EXPECT_EQ(errandGiven(), 1) << "given once in all";
    // Nothing new to say; the keeper's words set no pause after which it asks again.
    EXPECT_EQ(QuestPlayMark(*keeper), talked);
    checkpoints->Reached("paid-once");

    // The quest button opens the journal: the errand's entry is ticked done with its closing
    // text and the rewards received; Escape closes the window.
    UIBitmapButton* questButton = Hud().GetWindowButton(3);
    ASSERT_NE(questButton, nullptr);
    ASSERT_FALSE(questButton->IsHidden());
    Press(*questButton);
    auto* questWindow = static_cast<UIWindowQuest*>(Hud().GetWindow(HudWindow::Quest));
    ASSERT_NE(questWindow, nullptr);
    ASSERT_TRUE(questWindow->IsVisible());
    EXPECT_TRUE(questWindow->IsLogTabCurrent()) << "the completed quest is shown in its log";
    Press(questWindow->GetJournalButton());
    EXPECT_FALSE(questWindow->IsLogTabCurrent()) << "the journal";
    UITreeView& journal = questWindow->GetJournalTree(questWindow->GetCurrentLocation()).GetTree();
    ASSERT_EQ(journal.GetNodeCount(), 1u);
    EXPECT_EQ(journal.GetSelectedTitle(), u"The Keeper's Errand");
    EXPECT_EQ(journal.GetSelectedText(), u"The satyr chief is dead and the keeper has rewarded you.");
    ASSERT_NE(journal.GetSelectedNode(), nullptr);
    EXPECT_TRUE(journal.GetSelectedNode()->GetEntry().IsChecked()) << "ticked as completed";
    EXPECT_FALSE(journal.GetSelectedRewardLines().empty()) << "the rewards received are listed";
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(questWindow->IsVisible()) << "Escape closes the journal";
    checkpoints->Reached("journal-done");

    // What the next life must find (the hero is gone once the game is left).
    const unsigned level = hero->GetCharLevel();
    const unsigned experienceKept = hero->GetExperiencePoints();
    const unsigned moneyKept = hero->GetCurrentMoney();
    const std::vector<std::string> belongings = QuestPlayBelongings(*hero);
    ASSERT_EQ(std::count_if(belongings.begin(), belongings.end(),
                            [](const std::string& b) { return b.rfind("1 " + QuestPlayNormal(kSword), 0) == 0; }),
              1)
        << "a sword is still in the right hand";
    EXPECT_TRUE(swordInRightHand()) << "the satyr's sword is the one in the right hand";

    // Escape opens the menu: Save says so, Exit asks, Yes leaves for the main menu, with the
    // game on disk.
    auto* menu = static_cast<UIWindowExit*>(Hud().GetWindow(HudWindow::Exit));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsVisible()) << "the first Escape only closed the journal";
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(menu->IsVisible()) << "Escape opens the menu";
    const fs::path folder = Game::GetPlayerFolder(hero);
    ASSERT_FALSE(folder.empty());
    fs::remove(folder / "Player.chr");
    Press(menu->GetSaveButton());
    EXPECT_TRUE(fs::is_regular_file(folder / "Player.chr"));
    ASSERT_TRUE(Hud().GetDialogWindow().IsDialogShown()) << "the game says it saved";
    Press(Hud().GetDialogWindow().GetOkButton());
    Frames(2);
    Press(menu->GetExitButton());
    Frames(2);
    ASSERT_TRUE(Hud().GetDialogWindow().IsDialogShown()) << "the game asks";
    fs::remove(folder / "Player.chr");
    const std::string stateName =
        fs::path(QuestRepository::GetQuestStatePath("", quest->GetHandle())).filename().string();
    Press(Hud().GetDialogWindow().GetYesButton());
    for (int wait = 0; wait < 40 && game->GetInGameUI() != nullptr; ++wait)
        Frame();
    ASSERT_EQ(game->GetInGameUI(), nullptr) << "back in the menus";
    EXPECT_TRUE(fs::is_regular_file(folder / "Player.chr")) << "saved on the way out";
    // The quest's state lies in the tree of the character's folder, beside the hero's tokens
    // and the repository's file for the world and difficulty (the save before went to the
    // backup tree).
    std::vector<fs::path> states;
    for (int wait = 0; wait < 50 && states.empty(); ++wait) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() == stateName && fs::file_size(entry.path()) > 0 &&
                fs::relative(entry.path(), folder).begin()->string() != "Backup")
                states.push_back(entry.path());
        if (states.empty())
            Frame();
    }
    ASSERT_EQ(states.size(), 1u) << stateName << " under " << folder;
    for (const char* beside : {"QuestToken.zev", "Quest.zev"})
        EXPECT_TRUE(fs::is_regular_file(states[0].parent_path() / beside)) << beside << " beside " << states[0];
    checkpoints->Reached("saved-and-left");

    // The next life on the same folder: nothing the first one won is lost, nothing is given
    // twice, and the keeper says its last words again.
    events.reset();
    gameRolls.reset();
    aiRolls.reset();
    StopGame();
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    events = std::make_unique<QuestPlayEvents>();
    Frames(5);
    EXPECT_EQ(hero->GetCharLevel(), level);
    EXPECT_EQ(hero->GetExperiencePoints(), experienceKept);
    EXPECT_EQ(hero->GetCurrentMoney(), moneyKept);
    checkpoints->Reached("hero-reloaded");
    EXPECT_EQ(QuestPlayBelongings(*hero), belongings) << "the same sword, shield and the rest";
    checkpoints->Reached("belongings-kept");
    EXPECT_TRUE(hero->HasToken("DemoChiefSlain"));
    // (A loaded quest keeps its fired triggers, not its complete flag: the keeper's words and
    // the token are what tell the errand done.)
    keeper = QuestPlayFind<Npc>(kKeeper);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperFarewell") << "the keeper's words after the errand";
    EXPECT_EQ(QuestPlayMark(*keeper), lit) << "its words given again, not heard in this life";
    checkpoints->Reached("errand-kept");
    ASSERT_NO_FATAL_FAILURE(WalkUpTo(*keeper, 6.0f));
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    EXPECT_EQ(hero->GetCurrentMoney(), moneyKept) << "no reward a second time";
    EXPECT_EQ(hero->GetExperiencePoints(), experienceKept);
    EXPECT_EQ(errandCompletions(), 0) << "the errand completes once";
    EXPECT_EQ(errandGiven(), 0) << "and is given once";
    EXPECT_EQ(QuestPlayMark(*keeper), talked);
    checkpoints->Reached("no-second-reward");
}

// The result file of a play that stopped midway: the checkpoint passed, then each one not
// reached, and the failure names those, in order. A name the play never declared is a slip
// of the test's own.
TEST(PlayCheckpointsTest, AMissedCheckpointFailsByNameAndIsWrittenMissed)
{
    TempFolder folder;
    const fs::path file = folder.Root() / "out" / "play-checkpoints.txt";
    PlayCheckpoints checkpoints(file, {"walked", "fought", "paid"});
    EXPECT_TRUE(checkpoints.Reached("walked"));
    EXPECT_FALSE(checkpoints.Reached("fought", false));
    EXPECT_EQ(folder.ReadText("out/play-checkpoints.txt"), "walked ok\n") << "written as it is passed";
    EXPECT_NONFATAL_FAILURE(checkpoints.Finish(), "checkpoints missed: fought, paid");
    EXPECT_EQ(folder.ReadText("out/play-checkpoints.txt"), "walked ok\nfought missed\npaid missed\n");
    EXPECT_EQ(checkpoints.Missed(), (std::vector<std::string>{"fought", "paid"}));

    PlayCheckpoints slips(folder.Root() / "slips.txt", {"walked"});
    EXPECT_NONFATAL_FAILURE(slips.Reached("flew"), "no checkpoint is named \"flew\"");
    EXPECT_TRUE(slips.Reached("walked"));
    EXPECT_NONFATAL_FAILURE(slips.Reached("walked"), "marked before");
    EXPECT_EQ(folder.ReadText("slips.txt"), "walked ok\n");
}

} // namespace
} // namespace GAME
