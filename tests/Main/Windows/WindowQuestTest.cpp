// The quest window as the listener of the quest events, its journal, maps,
// markers and pages, driven through the real quest repository and event
// manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestProgressActions.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/QuestLogUpdates.h"
#include "Main/Windows/UIQuestEntryTab.h"
#include "Main/Windows/UIQuestLogEntry.h"
#include "Main/Windows/UIQuestMapMarker.h"
#include "Main/Windows/UIWindowQuest.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/TestFont.h"

namespace GAME {
namespace {

// Sends quest events through the real event manager and reads back what the quest window made of
// them. The fixture writes the records, texts and font first, then adds three active quests to the
// repository, and then builds the HUD and loads its quest window. Journal trees and markers change
// while an event is being sent, but sounds and notices wait for the window's next Update. Events
// count locations from 1 and the window's accessors count from 0, so region 3 is index 2.
constexpr const char* kQuestWindowRecord = "Records/Test/Quest/Window.dbr";

// Counts event 44 with its flags.
class QuestChangeLog : public EventHandlerInterface
{
public:
    // The manager holds this pointer until the destructor, so the log sees only events sent during
    // its own lifetime. A test creates it after any setup it does not want counted.
    QuestChangeLog() { EventManager::Get()->Register(kQuestLogChangedEventId, this); }
    ~QuestChangeLog() override { EventManager::Get()->UnRegister(kQuestLogChangedEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast is unchecked and holds because the log registers for this one event id. The
        // event is copied, so its flags can be read after the sender's object is gone.
        events.push_back(*static_cast<const GameEvent_QuestLogChanged*>(event));
    }
    const char* GetHandlerTypeName() const override { return "QuestChangeLog"; }
    // In order of arrival: the size is the number of events so far, back() the latest.
    std::vector<GameEvent_QuestLogChanged> events;
};

// Quests A and C share location 1's map, which lets a test switch between two markers; quest B is
// alone on location 3's. If an assertion in SetUp fails, gtest skips the test body but still runs
// TearDown, which therefore has to cope with a half-built fixture.
class WindowQuestTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        ASSERT_TRUE(engine.Start());
        engine.WriteFile(kTestFontFile, WriteTestFont());
        records.Record("Records/Test/Quest/Open.dbr", TestFontStyle(16));
        // The summary test tells open from completed objectives by the record name of the style,
        // not by its colour.
        records.Record("Records/Test/Quest/Done.dbr", TestFontStyle(16, 0.5f, 0.5f, 0.5f));
        records.Record("Records/Test/Quest/Summary.dbr",
                       {{"fontStyleMapMarker", std::string("Records/Test/Quest/Open.dbr")},
                        {"fontStyleMapMarkerComplete", std::string("Records/Test/Quest/Done.dbr")},
                        {"fontStyleTitle", std::string("Records/Test/Quest/Open.dbr")},
                        {"textBoxWidth", 246}});
        LocalizationManager* texts = LocalizationManager::Instance();
        for (const char16_t* line : {u"SimpleStringFormat=%s0", u"tagLogGold=Gold", u"tagLogExperience=Experience",
                                     u"tagJournalUpdate=Journal:", u"tagQuestDone=Done:", u"tagReward=Reward:",
                                     u"tagTitle=The Errand", u"tagMarker=Keeper", u"tagBulletA=Talk",
                                     u"tagBulletB=Hunt", u"tagBulletC=Return",
                                     u"tagFifty=abcdefghij abcdefghij abcdefghij abcdefghij abcdef",
                                     u"tagTwenty=come back when it is done"})
            texts->AddTagToMap(std::u16string(line), "test", false);
        // Quest A on location 1's map, quest B on location 3's.
        records.Record("Records/Test/Quest/MarkerA.dbr",
                       {{"questFile", std::string("Quests\\A.qst")},
                        {"markerDescriptionTag", std::string("tagMarker")},
                        {"dialogPakFile", std::string("Records/Test/Quest/DialogA.dbr")}});
        // On the same map as quest A's marker but with its own dialog, so the dialog page can be
        // switched from one to the other.
        records.Record("Records/Test/Quest/MarkerC.dbr",
                       {{"questFile", std::string("Quests/C.qst")},
                        {"dialogPakFile", std::string("Records/Test/Quest/DialogC.dbr")}});
        // Fifty characters without a voice: at ten characters a second the page takes 5 seconds
        // for them.
        records.Record("Records/Test/Quest/DialogA.dbr", {{"defaultDialogTextTag", std::string("tagFifty")}});
        records.Record("Records/Test/Quest/DialogC.dbr", {{"defaultDialogTextTag", std::string("tagTwenty")}});
        records.Record("Records/Test/Quest/PageScroll.dbr", {{"width", 250}, {"height", 32}});
        // The width of 160 forces the break in quest C's line, which the dialog test expects as ^n
        // before the last two words.
        records.Record("Records/Test/Quest/DialogText.dbr",
                       {{"fontStyle", std::string("Records/Test/Quest/Open.dbr")}, {"textBoxWidth", 160}});
        records.Record("Records/Test/Quest/DialogTab.dbr",
                       {{"questTabScrollWindow", std::string("Records/Test/Quest/PageScroll.dbr")},
                        {"dialogTextBox", std::string("Records/Test/Quest/DialogText.dbr")}});
        records.Record("Records/Test/Quest/MarkerB.dbr", {{"questFile", std::string("Quests/B.qst")}});
        records.Record("Records/Test/Quest/Map1.dbr",
                       {{"mapMarkers", std::vector<std::string>{"Records/Test/Quest/MarkerA.dbr",
                                                                 "Records/Test/Quest/MarkerC.dbr"}}});
        records.Record("Records/Test/Quest/Map3.dbr",
                       {{"mapMarkers", std::vector<std::string>{"Records/Test/Quest/MarkerB.dbr"}}});
        // The window reaches its maps, pages and styles through this one record, so the records it
        // names have to be written before LoadFromRecord.
        records.Record(kQuestWindowRecord, {{"questMapBitmap1", std::string("Records/Test/Quest/Map1.dbr")},
                                            {"questMapBitmap3", std::string("Records/Test/Quest/Map3.dbr")},
                                            {"questLogSummaryTab", std::string("Records/Test/Quest/Summary.dbr")},
                                            {"questLogDialogTab", std::string("Records/Test/Quest/DialogTab.dbr")},
                                            {"journalUpdateText", std::string("tagJournalUpdate")},
                                            {"questCompleteText", std::string("tagQuestDone")}});
        MakeGameEngine();
        questA = AddQuest(1, "Quests/A.qst");
        questB = AddQuest(2, "Quests/B.qst");
        questC = AddQuest(3, "Quests/C.qst");
        hud = std::make_unique<UIPlayerHud>();
        // A null result passes through the cast unchanged, so the check below still catches a HUD
        // without a quest window.
        window = static_cast<UIWindowQuest*>(hud->GetWindow(HudWindow::Quest));
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord(kQuestWindowRecord);
        // Sounds go into a list the tests can compare. The callback captures the fixture, so the
        // window must not outlive it; TearDown sees to that.
        window->SetSoundPlayer([this](UIWindowQuest::Sound sound) { played.push_back(sound); });
    }
    void TearDown() override
    {
        // The HUD goes first and takes its window with it, so that the window no longer listens
        // when the repository and the world are torn down. The window pointer dangles from here
        // on.
        hud.reset();
        // A repository left alive would carry this test's quests into the next one.
        QuestRepository::Destroy();
        CharacterWorldTest::TearDown();
    }

    // Adds an active quest and returns a pointer that the fixture keeps but never deletes. The
    // handle is the normalized path, and events and marker lookups name the quest by it.
    Quest* AddQuest(unsigned id, const std::string& file)
    {
        Quest* quest = Quest::Spawn(id);
        // As the repository names the quests it loads.
        quest->SetHandle(GetNormalizedPath(file));
        quest->SetActive(true);
        QuestRepository::Get()->AddQuest(quest);
        return quest;
    }

    // Sends one journal event, with the region counted from 1. The location tag is fixed, so
    // entries sent for one region share a heading. A second event with the same quest, region and
    // title updates the entry instead of adding one.
    static void JournalEntry(const Quest& quest, int region, const std::string& title, const std::string& text,
                             bool complete = false, bool announce = true)
    {
        GameEvent_QuestJournalEntry event;
        event.quest = quest.GetHandle();
        event.region = region;
        event.locationTag = "tagVale";
        event.titleTag = title;
        event.fullTextTag = text;
        // The reward still to come; a received line such as 100 Gold later replaces it.
        event.rewardGold = 50;
        event.complete = complete;
        event.playSound = announce;
        // Handled before Send returns: the event lives in this stack frame, and the tests read the
        // trees straight afterwards.
        EventManager::Get()->Send(&event, kQuestJournalEntryEventId);
    }
    // Sends one objective report. Both arguments are text tags; an empty summary still reports the
    // bullet, and both empty clear the marker's objectives. Of the three flags only the done flag
    // varies between calls.
    static void Marker(const Quest& quest, const std::string& summary, const std::string& bullet, bool done)
    {
        GameEvent_QuestMapMarker event;
        event.quest = quest.GetHandle();
        event.first = summary;
        event.second = bullet;
        event.a = done;
        event.b = false;
        event.c = true;
        EventManager::Get()->Send(&event, kQuestMapMarkerEventId);
    }
    // The event names the quest and no region, so the window has to work out the location to open
    // from the quest itself.
    static void Complete(const Quest& quest)
    {
        GameEvent_QuestComplete event;
        event.quest = quest.GetHandle();
        event.a = true;
        event.b = true;
        EventManager::Get()->Send(&event, kQuestCompleteEventId);
    }
    // Needs a match: the marker record spells its quest file with a backslash, while the lookup
    // goes by the quest's normalized handle.
    UIQuestMapMarker& MarkerA() { return *window->GetMap(0).FindMarker(questA->GetHandle()); }

    AnimationEngine engine;
    std::unique_ptr<UIPlayerHud> hud;
    // Belongs to the HUD; valid between SetUp and TearDown.
    UIWindowQuest* window = nullptr;
    Quest* questA = nullptr;
    Quest* questB = nullptr;
    Quest* questC = nullptr;
    std::vector<UIWindowQuest::Sound> played;
};

// An entry shows its rewards to come until the reward arrives; equal lines
// received are counted once.
TEST_F(WindowQuestTest, RewardLinesBeforeAndAfterTheRewardAndTheirCount)
{
    // Only the first of the four amounts is set, and the zero ones give no line.
    UIQuestLogEntry entry("tagTitle", "", "", 50, 0, 0, 0);
    EXPECT_EQ(entry.GetRewardLines(), (std::vector<std::u16string>{u"50 Gold"}));
    EXPECT_FALSE(entry.HasReceivedRewards());
    // The first received line replaces the promised 50 Gold instead of joining it.
    entry.AddRewardLine(u"Shield");
    EXPECT_EQ(entry.GetRewardLines(), (std::vector<std::u16string>{u"Shield"}));
    EXPECT_TRUE(entry.HasReceivedRewards());

    // Equal lines need not be adjacent: the three Gems collapse into the place of the first with a
    // count of 3, and Ring follows. Only the counted line gets the markup and the newline; a line
    // that occurs once comes back unchanged.
    EXPECT_EQ(UIQuestEntryTab::MergeRewardLines({u"Gem", u"Gem", u"Ring", u"Gem"}),
              (std::vector<std::u16string>{u"Gem{^y}{ x 3}\n", u"Ring"}));
    EXPECT_EQ(UIQuestEntryTab::MergeRewardLines({u"Gem"}), (std::vector<std::u16string>{u"Gem"}));
}

// A journal event for a title already there updates that entry and still
// says so with event 44; an empty tree shows its default message.
TEST_F(WindowQuestTest, AJournalEventForAnExistingTitleUpdatesItsEntry)
{
    UIQuestJournalTree& tree = window->GetJournalTree(0);
    // An update comes before each look at the default message; 0 lets no time pass.
    tree.Update(0);
    EXPECT_TRUE(tree.ShowsDefaultMessage());
    QuestChangeLog changes;
    JournalEntry(*questA, 1, "tagTitle", "tagBulletA");
    // Same quest, region and title, but a new text and the complete flag: both must land in the
    // entry already there.
    JournalEntry(*questA, 1, "tagTitle", "tagBulletB", true);
    ASSERT_EQ(tree.GetTree().GetNodeCount(), 1u) << "one heading";
    ASSERT_EQ(tree.GetTree().GetNode(0)->GetChildCount(), 1u) << "one entry";
    const UIQuestLogEntry& entry = tree.GetTree().GetNode(0)->GetChild(0)->GetEntry();
    EXPECT_EQ(entry.GetFullTextTag(), "tagBulletB");
    EXPECT_TRUE(entry.IsChecked());
    EXPECT_EQ(changes.events.size(), 2u);
    EXPECT_TRUE(changes.events[1].openJournal);
    tree.Update(0);
    EXPECT_FALSE(tree.ShowsDefaultMessage());
    // Ticking a journal entry as complete does not end the quest.
    EXPECT_TRUE(QuestRepository::Get()->IsQuestActive(questA->GetHandle()));

    // The reward event gives the entry its received line.
    GameEvent_Reward reward;
    // No quest is set here, so region, location and title are what lead to the entry.
    reward.region = 1;
    reward.locationTag = "tagVale";
    reward.titleTag = "tagTitle";
    reward.text = u"100 Gold";
    EventManager::Get()->Send(&reward, kRewardEventId);
    EXPECT_EQ(tree.GetTree().GetNode(0)->GetChild(0)->GetEntry().GetRewardLines(),
              (std::vector<std::u16string>{u"100 Gold"}));

    // The quests dropped: every tree empties.
    QuestRepository::Get()->Reset();
    // The trees follow the repository's reset at once, without an Update.
    EXPECT_EQ(tree.GetTree().GetNodeCount(), 0u);
}

// Journal and reward events with a location outside 1 to 4 change nothing.
TEST_F(WindowQuestTest, LocationsOutsideOneToFourChangeNothing)
{
    // 0 and 5 lie just outside the range; as region minus one they would index -1 and 4. The
    // fixture is not reset between rounds, so a change let in by one region also fails the next
    // ones.
    for (int region : {0, 5, -1}) {
        SCOPED_TRACE(region);
        JournalEntry(*questA, region, "tagTitle", "tagBulletA");
        GameEvent_Reward reward;
        reward.region = region;
        reward.titleTag = "tagTitle";
        EventManager::Get()->Send(&reward, kRewardEventId);
        // Looks at all locations, so that a bad region clamped to a valid one would show as well.
        for (int location = 0; location < UIWindowQuest::kLocations; ++location)
            EXPECT_EQ(window->GetJournalTree(location).GetTree().GetNodeCount(), 0u);
        EXPECT_EQ(window->GetPendingLocation(), -1);
        EXPECT_TRUE(window->GetPendingNotifications().empty());
    }
}

// Event 33 as the markers take it: hidden until first reported; a new
// objective changes the marker, an objective already there and not done
// changes nothing; both tags empty drop the objectives and say so.
TEST_F(WindowQuestTest, MarkersFollowTheirQuestsReports)
{
    UIQuestMapMarker& marker = MarkerA();
    EXPECT_FALSE(marker.IsMarkerShown());
    QuestChangeLog changes;
    // The fields events and bullets are totals after the step, not what the step adds: the second
    // row repeats the first row's numbers because nothing happened.
    struct Case
    {
        const char* summary;
        const char* bullet;
        bool done;
        size_t events;
        size_t bullets;
        bool cleared;
    };
    // The rows build on each other and must stay in this order. Bullet A is added, repeated
    // without effect, then ticked, which sends an event but adds no bullet; B makes two; the empty
    // report drops both.
    const Case cases[] = {
        {"tagTitle", "tagBulletA", false, 1, 1, false}, // new objective
        {"", "tagBulletA", false, 1, 1, false},         // already there, not done: nothing
        {"", "tagBulletA", true, 2, 1, false},          // ticked
        {"", "tagBulletB", false, 3, 2, false},         // another
        {"", "", false, 4, 0, true},                    // cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.summary << "/" << c.bullet << "/" << c.done);
        Marker(*questA, c.summary, c.bullet, c.done);
        // Holds for the last row too: clearing the objectives does not hide the marker.
        EXPECT_TRUE(marker.IsMarkerShown());
        // Fatal, because back() below needs at least one event.
        ASSERT_EQ(changes.events.size(), c.events);
        EXPECT_EQ(marker.GetBullets().size(), c.bullets);
        // After a step that sends nothing, this still reads the event of the step before.
        EXPECT_EQ(changes.events.back().markerCleared, c.cleared);
        EXPECT_FALSE(changes.events.back().openJournal);
    }
    EXPECT_TRUE(marker.GetLogTextTag().empty());
    // Another quest's report is not this marker's.
    Marker(*questB, "tagTitle", "tagBulletC", false);
    // The marker was just emptied, so a bullet taken over from quest B would show.
    EXPECT_TRUE(marker.GetBullets().empty());
}

// The newest objective is listed first; a completed one in its style.
TEST_F(WindowQuestTest, TheSummaryListsTheNewestObjectiveFirst)
{
    Marker(*questA, "tagTitle", "tagBulletA", false);
    Marker(*questA, "", "tagBulletB", false);
    // Reported as done without having been open before, so it is the newest and the completed
    // objective at once.
    Marker(*questA, "", "tagBulletC", true);
    hud->ShowWindow(HudWindow::Quest, true);
    window->Update(16); // the marker asks to be selected
    window->Update(16);
    ASSERT_EQ(window->GetSelectedMarker(), &MarkerA());
    const auto& texts = window->GetSummaryPage().GetBulletTexts();
    ASSERT_EQ(texts.size(), 3u);
    // The topmost text is found by its smallest y, not by its place in the list; 1e9 is only a
    // start value above any real position.
    float firstY = 1e9f;
    UIScrollingText* first = nullptr;
    for (const auto& text : texts)
        if (text->GetTextBox().GetTextSize().y < firstY) {
            firstY = text->GetTextBox().GetTextSize().y;
            first = text.get();
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTextBox().GetText(), u"- Return");
    EXPECT_EQ(first->GetTextBox().GetStyleName(), "Records/Test/Quest/Done.dbr");
    for (const auto& text : texts) {
        if (text.get() != first) {
            EXPECT_EQ(text->GetTextBox().GetStyleName(), "Records/Test/Quest/Open.dbr");
        }
    }
}

// A scripted game: the quest given and its journal written while the window
// is hidden, then completed in the same frame as a journal update.
TEST_F(WindowQuestTest, AScriptedQuestOpensTheWindowWhereThingsHappened)
{
    // Region 3 is index 2 below: its button becomes usable, while location 2, at index 1, has no
    // entry and stays disabled.
    JournalEntry(*questB, 3, "tagTitle", "tagBulletA");
    // Window buttons and pulses are numbered separately: 3 here and 0 below both mean the quest
    // button.
    EXPECT_FALSE(hud->GetWindowButton(3)->IsHidden()) << "the quest button shows";
    EXPECT_TRUE(hud->IsButtonPulsing(0)) << "and blinks";
    EXPECT_FALSE(window->GetLocationButton(2).IsDisabled());
    EXPECT_TRUE(window->GetLocationButton(1).IsDisabled());
    // The event only queues the sound and the notice; this update sends them out.
    window->Update(16);
    ASSERT_EQ(played, (std::vector<UIWindowQuest::Sound>{UIWindowQuest::SoundUpdate}));
    ASSERT_EQ(rules->GetNumNotifications(), 1);
    const GameEngine::UINotification notice = rules->TakeTopNotification();
    EXPECT_EQ(notice.type, 1);
    EXPECT_EQ(notice.texts, (std::vector<std::u16string>{u"Journal: The Errand"}));

    // Showing the window uses up the request left by the journal event: location 3, Journal tab.
    hud->ShowWindow(HudWindow::Quest, true);
    EXPECT_EQ(window->GetCurrentLocation(), 2);
    EXPECT_FALSE(window->IsLogTabCurrent());
    EXPECT_FALSE(hud->IsButtonPulsing(0)) << "looked at";
    hud->ShowWindow(HudWindow::Quest, false);

    // Completed and written up in one frame: only the completion is heard.
    played.clear();
    // The journal event comes second, yet its update sound must neither replace nor join the
    // completion sound.
    Complete(*questB);
    JournalEntry(*questB, 3, "tagTitle", "tagBulletB", true);
    window->Update(16);
    EXPECT_EQ(played, (std::vector<UIWindowQuest::Sound>{UIWindowQuest::SoundComplete}));
}

// While hidden, a Log request followed by a Journal request opens on Log.
TEST_F(WindowQuestTest, APendingLogRequestIsNotReplaced)
{
    Complete(*questA);     // opens location 1 on the Log tab
    JournalEntry(*questA, 1, "tagTitle", "tagBulletA"); // asks for the Journal
    EXPECT_EQ(window->GetRequestedTab(), UIWindowQuest::TabLog);
    hud->ShowWindow(HudWindow::Quest, true);
    EXPECT_TRUE(window->IsLogTabCurrent());
    // Opening consumes the request, so it does not steer a later opening.
    EXPECT_EQ(window->GetRequestedTab(), UIWindowQuest::TabNone);
}

// Notices and sounds wait while an NPC speaks; the same notice twice before
// the next update goes out once.
TEST_F(WindowQuestTest, NoticesAndSoundsWaitWhileAnNpcSpeaks)
{
    // The repository's flag is what holds the window back, so the test needs no speaking NPC.
    QuestRepository::Get()->SetDialogWindowOpen(true);
    JournalEntry(*questA, 1, "tagTitle", "tagBulletA");
    JournalEntry(*questA, 1, "tagTitle", "tagBulletA");
    window->Update(16);
    EXPECT_EQ(rules->GetNumNotifications(), 0);
    EXPECT_TRUE(played.empty());
    QuestRepository::Get()->SetDialogWindowOpen(false);
    window->Update(16);
    ASSERT_EQ(rules->GetNumNotifications(), 1);
    // One notification with one text: the identical second notice was dropped, not added as
    // another line.
    EXPECT_EQ(rules->TakeTopNotification().texts.size(), 1u);
    EXPECT_EQ(played.size(), 1u);
}

// The dialog page: a line without a voice scrolls a second per ten
// characters; a click into the text stops the scroll, play starts again from
// the top; another marker chosen while the page shows plays its own dialog.
TEST_F(WindowQuestTest, TheDialogPagePlaysTheSelectedMarkersDialog)
{
    UIQuestMap& map = window->GetMap(0);
    UIQuestMapMarker* markerC = map.FindMarker(questC->GetHandle());
    ASSERT_NE(markerC, nullptr);
    map.SelectMarker(&MarkerA());
    UIQuestDialogTab& page = window->GetDialogPage();
    // Showing the page starts the selected marker's dialog, so the marker has to be chosen first.
    page.Show();
    UIScrollingText& text = page.GetDialogText();
    EXPECT_FLOAT_EQ(page.GetDuration(), 5.0f) << "fifty characters, no voice";
    ASSERT_TRUE(text.IsAutoScrolling());
    // Half of the 5 seconds, in milliseconds.
    page.Update(2500);
    EXPECT_NEAR(text.GetAutoScrollProgress(), 0.5f, 0.01f);

    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.x = 5.0f;
    press.y = 5.0f;
    page.HandleMouseEvent(press, Vec2(), nullptr);
    EXPECT_FALSE(text.IsAutoScrolling()) << "stopped where it was";
    // Calls the listener directly, so no mouse press has to be aimed at the button.
    page.OnButtonEvent(UIButtonListener::EventPressed, &page.GetPlayButton());
    EXPECT_TRUE(text.IsAutoScrolling());
    // Play starts over; it does not go on from the 0.5 reached before the click.
    EXPECT_FLOAT_EQ(text.GetAutoScrollProgress(), 0.0f);
    EXPECT_EQ(page.GetScrollWindow().GetScrollOffset(), 0) << "from the top";

    // Moves the scroll off zero first; otherwise the progress of 0 checked below would prove
    // nothing.
    page.Update(1000);
    map.SelectMarker(markerC);
    EXPECT_EQ(page.GetCurrentDialog(), markerC->GetPrimaryDialog());
    EXPECT_EQ(text.GetTextBox().GetText(), u"come back when it ^nis done") << "laid out in the page";
    EXPECT_TRUE(text.IsAutoScrolling());
    EXPECT_FLOAT_EQ(text.GetAutoScrollProgress(), 0.0f) << "started again for the new marker";
    // Leaving the page also has to silence the dialog it was playing.
    page.Hide();
    EXPECT_FALSE(markerC->GetPrimaryDialog()->IsSpeaking());
}

} // namespace
} // namespace GAME
