// The demo's quest played through inside the test's own process: the real program on a copy of
// the demo, headless on the Null device, on a test clock. The player's hand is SDL's own mouse
// events; the test reads what the game then holds. The keeper of the vale gives the errand and
// unbars the satyr chief's pen; the chief's death sends the hero back; the keeper pays once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestProgressActions.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/FakeClock.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeeper = "Records/Demo/Creatures/Keeper.dbr";
constexpr const char* kChief = "Records/Demo/Creatures/SatyrChief.dbr";
constexpr const char* kGate = "Records/Demo/Gate/PenGate.dbr";
constexpr const char* kShield = "Records/Items/Shield.dbr";

// What the quest tells the game as it goes: conversations begun (event 20), journal entries
// (event 35, their full texts) and quests completed (event 39).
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
        if (event->eventId == kConversationBeginEventId)
            ++conversations;
        else if (event->eventId == kQuestJournalEntryEventId)
            journal.push_back(static_cast<const GameEvent_QuestJournalEntry*>(event)->fullTextTag);
        else if (event->eventId == kQuestCompleteEventId)
            completed.push_back(static_cast<const GameEvent_QuestComplete*>(event)->quest);
    }
    const char* GetHandlerTypeName() const override { return "QuestPlayEvents"; }

    int conversations = 0;
    std::vector<std::string> journal;
    std::vector<Name> completed;

private:
    static constexpr std::array<uint32_t, 3> kIds{kConversationBeginEventId, kQuestJournalEntryEventId,
                                                  kQuestCompleteEventId};
};

std::string QuestPlayNormal(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return text;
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

// The text tag of what the NPC says first now; empty for nothing.
std::string QuestPlayWords(const Npc& npc)
{
    const auto* pack = dynamic_cast<const NpcDialogPak*>(npc.GetDialogPak());
    const Dialog* primary = pack != nullptr ? pack->GetPrimaryDialog() : nullptr;
    return primary != nullptr ? primary->GetTextTag() : std::string();
}

class PlayThroughQuestTest : public ProgramFixture
{
protected:
    // The events are heard only while the program runs.
    void TearDown() override
    {
        events.reset();
        ProgramFixture::TearDown();
    }

    void Frame()
    {
        clock.Advance(100);
        game->RunPass();
    }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }

    // Where a point of the world shows in the window, as the world's clicks are picked.
    Vec2 OnScreen(const WorldVec3& point) const
    {
        // The world is drawn, and picked, in the part of the screen the HUD leaves it.
        const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
        return gGameEngine->GetCamera()->GetRegionCamera().Project(point.GetRegionPosition(),
                                                                   game->GetInGameUI()->GetViewport(canvas));
    }
    static bool InWindow(const Vec2& at) { return at.x > 40 && at.x < 984 && at.y > 40 && at.y < 728; }
    Vec2 BodyOnScreen(const Character& character) const
    {
        WorldVec3 middle = character.GetCoords().GetOrigin();
        middle.TranslateInRegion(Vec3(0.0f, 0.9f, 0.0f));
        return OnScreen(middle);
    }
    void MoveTo(const Vec2& at) { pointer->MoveTo(static_cast<int>(at.x), static_cast<int>(at.y)); }
    void Click(const Vec2& at)
    {
        MoveTo(at);
        pointer->Press(WindowPointer::Button::Left);
        Frame();
        pointer->Release(WindowPointer::Button::Left);
        Frame();
    }

    float GroundDistance(const Entity& entity) const
    {
        Vec3 apart = entity.GetCoords().GetOrigin() - hero->GetCoords().GetOrigin();
        apart.y = 0.0f;
        return apart.Length();
    }

    // Clicks on the ground, three units at a time, towards the entity until the hero stands
    // within `near` of it.
    void WalkUpTo(const Entity& entity, float near)
    {
        for (int step = 0; step < 20 && GroundDistance(entity) > near; ++step) {
            const WorldVec3 from = hero->GetCoords().GetOrigin();
            Vec3 towards = entity.GetCoords().GetOrigin() - from;
            towards.y = 0.0f;
            const float length = std::min(3.0f, towards.Length() - near + 0.5f);
            WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards.Unit() * length);
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            Frames(30);
        }
        const Vec3 at = hero->GetCoords().GetOrigin().GetRegionPosition();
        auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        const char* state = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
        ASSERT_LE(GroundDistance(entity), near) << "the hero never came near " << entity.GetObjectName() << " from "
                                                << at.x << ", " << at.z << " in " << (state != nullptr ? state : "-");
    }

    // Steps towards the character until its body shows in the window.
    void WalkUntilInView(const Character& character)
    {
        for (int step = 0; step < 12 && !InWindow(BodyOnScreen(character)); ++step) {
            const WorldVec3 from = hero->GetCoords().GetOrigin();
            Vec3 towards = character.GetCoords().GetOrigin() - from;
            towards.y = 0.0f;
            WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards.Unit() * std::min(3.0f, towards.Length()));
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            Frames(30);
        }
    }

    // A click on the keeper; frames until the conversation has begun and the quest had its say.
    void TalkToKeeper()
    {
        ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*keeper));
        ASSERT_TRUE(InWindow(BodyOnScreen(*keeper))) << "the keeper is out of view";
        const int before = events->conversations;
        Click(BodyOnScreen(*keeper));
        for (int frame = 0; frame < 100 && events->conversations == before; ++frame)
            Frame();
        ASSERT_GT(events->conversations, before) << "no conversation began";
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

    FakeClock clock;
    std::unique_ptr<WindowPointer> pointer;
    Player* hero = nullptr;
    Npc* keeper = nullptr;
    std::unique_ptr<QuestPlayEvents> events;
};

// The whole errand by the player's clicks: talk, the gate open, the chief's death, talk again,
// then gold, experience and the shield, the quest complete once; a third talk pays nothing
// more; the save puts the quest's state in the character's folder beside "Player.chr".
TEST_F(PlayThroughQuestTest, TheKeepersErrandIsGivenFoughtAndPaid)
{
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    events = std::make_unique<QuestPlayEvents>();
    ScopedRand15Seed aiRolls(31);
    ScopedGameSeed gameRolls(31);
    Frames(5);
    keeper = QuestPlayFind<Npc>(kKeeper);
    auto* gate = QuestPlayFind<FixedItemDoorBase>(kGate);
    Monster* chief = QuestPlayFind<Monster>(kChief);
    ASSERT_TRUE(keeper != nullptr && gate != nullptr && chief != nullptr);
    QuestRepository* quests = QuestRepository::Get();
    ASSERT_EQ(quests->GetNumQuests(), 1u);
    const Quest* quest = quests->GetQuest(0u);
    const int difficulty = std::clamp(static_cast<int>(gGameEngine->GetGameDifficulty()), 0, 2);

    // Before: the gate shut and barred, the keeper greets, the hero owns no shield.
    EXPECT_EQ(gate->GetFixedItemState(), FixedItemState_DoorClosed);
    EXPECT_TRUE(gate->IsLocked());
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperGreeting");
    EXPECT_FALSE(hero->HasItem(std::string(kShield)));
    EXPECT_FALSE(quest->GetQuestStepAtIndx(0)->IsComplete());

    // The first talk gives the errand: journal, the keeper's words and the gate.
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete()) << "the errand is given";
    EXPECT_EQ(events->journal, std::vector<std::string>{"tagDemoQuestSlay"});
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperErrand");
    EXPECT_EQ(gate->GetFixedItemState(), FixedItemState_DoorOpen);
    EXPECT_TRUE(events->completed.empty());
    const unsigned moneyBeforeKill = hero->GetCurrentMoney();

    // The chief's death at the hero's hand, as the game tells it. Clicks on the ground do not
    // yet take the hero off the slab's south side to the pen, so the fight itself is left out.
    GameEvent_CreatureDeath death;
    death.recordName = chief->GetObjectName();
    death.objectId = chief->GetObjectId();
    death.attackerId = hero->GetObjectId();
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    Frames(20);
    EXPECT_TRUE(hero->HasToken("DemoChiefSlain"));
    EXPECT_EQ(events->journal, (std::vector<std::string>{"tagDemoQuestSlay", "tagDemoQuestReturn"}));
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperThanks");
    EXPECT_TRUE(events->completed.empty()) << "the kill alone completes nothing";
    EXPECT_EQ(hero->GetCurrentMoney(), moneyBeforeKill) << "no reward yet";

    // Back to the keeper: the reward, and the quest complete.
    ASSERT_NO_FATAL_FAILURE(WalkUpTo(*keeper, 6.0f));
    Frames(10);
    const unsigned money = hero->GetCurrentMoney();
    const unsigned experience = hero->GetExperiencePoints();
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    const unsigned gold[] = {100, 200, 300};
    const unsigned points[] = {50, 100, 150};
    EXPECT_EQ(hero->GetCurrentMoney(), money + gold[difficulty]);
    EXPECT_EQ(hero->GetExperiencePoints(), experience + points[difficulty]);
    EXPECT_TRUE(hero->HasItem(std::string(kShield))) << "the shield is the hero's";
    ASSERT_EQ(events->completed.size(), 1u);
    EXPECT_EQ(events->completed[0], quest->GetHandle());
    EXPECT_TRUE(quest->IsComplete());
    EXPECT_EQ(events->journal.back(), "tagDemoQuestDone");
    EXPECT_EQ(QuestPlayWords(*keeper), "tagDemoKeeperFarewell");

    // A third talk, after the keeper's pause: nothing more.
    Frames(15);
    ASSERT_NO_FATAL_FAILURE(TalkToKeeper());
    EXPECT_EQ(hero->GetCurrentMoney(), money + gold[difficulty]);
    EXPECT_EQ(events->completed.size(), 1u);

    // The save: the quest's state file lies in the tree of the character's folder, by
    // "Player.chr".
    ASSERT_TRUE(game->SaveGame());
    const fs::path folder = Game::GetPlayerFolder(hero);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_regular_file(folder / "Player.chr"));
    const std::string stateName = fs::path(QuestRepository::GetQuestStatePath("", quest->GetHandle())).filename().string();
    std::vector<fs::path> states;
    for (int frame = 0; frame < 50 && states.empty(); ++frame) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() == stateName && fs::file_size(entry.path()) > 0)
                states.push_back(entry.path());
        if (states.empty())
            Frame();
    }
    ASSERT_EQ(states.size(), 1u) << stateName << " under " << folder;
    EXPECT_TRUE(fs::is_regular_file(states[0].parent_path() / "QuestToken.zev"))
        << "beside the hero's tokens for the world and difficulty: " << states[0];
}

} // namespace
} // namespace GAME
