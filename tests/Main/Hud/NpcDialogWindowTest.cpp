// The conversation box over an NPC's head: a real NPC and player in a loaded
// region, the game camera, and the NPC's line played through the sound
// manager on the recording backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/SoundInstance.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Control/Bosses/EndGameActivity.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/DrawnTexts.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullDevice.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/TestFont.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

constexpr const char* kNpcBoxRecord = "Records/Test/Npc/Box.dbr";
// Fifty characters.
constexpr const char16_t* kNpcBoxFifty = u"abcdefghij abcdefghij abcdefghij abcdefghij abcdef";
// Fifty characters too, in lines told apart.
constexpr const char16_t* kNpcBoxLetters = u"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeee";

class NpcDialogWindowTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        ASSERT_TRUE(engine.Start());
        engine.WriteFile(kTestFontFile, WriteTestFont());
        engine.WriteFile("Voice.wav", WriteWav(ToneSignal(440.0, 22050, 2205, 1, 0.5), 1, 22050));
        LocalizationManager* texts = LocalizationManager::Instance();
        texts->AddTagToMap(std::u16string(u"SimpleStringFormat=%s0"), "test", false);
        texts->AddTagToMap(std::u16string(u"tagShort=hello"), "test", false);
        texts->AddTagToMap(std::u16string(u"tagFifty=") + kNpcBoxFifty, "test", false);
        texts->AddTagToMap(std::u16string(u"tagLetters=") + kNpcBoxLetters, "test", false);
        // 8 pixels a character, 16 a line: 20 characters a line in the box.
        records.Record("Records/Test/Npc/Style.dbr", TestFontStyle(16));
        records.Record("Records/Test/Npc/Text.dbr",
                       {{"fontStyle", std::string("Records/Test/Npc/Style.dbr")}, {"textBoxWidth", 160}});
        records.Record("Records/Test/Npc/Scroll.dbr", {{"width", 160}, {"height", 32}});
        records.Record("Records/Test/Hero.dbr", {{"Class", std::string("Player")}});
        records.Record("Records/Test/Keeper.dbr", {{"Class", std::string("Npc")}});
        records.Record("Records/Test/Npc/Voiced.dbr", {{"defaultDialogTextTag", std::string("tagShort")},
                                                       {"defaultDialogSoundFile", std::string("Voice.wav")},
                                                       {"defaultDialogSoundVolume", 0.8f}});
        WriteBoxRecord(3.0f);
        GameEngine& rules = MakeGameEngine();
        hero = static_cast<Player*>(PlaceCharacter("Records/Test/Hero.dbr", Vec3(0.0f, 0.0f, 0.0f)));
        npc = static_cast<Npc*>(PlaceCharacter("Records/Test/Keeper.dbr", Vec3(2.0f, 0.0f, 0.0f)));
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(npc, nullptr);
        rules.SetPlayer(hero);
        if (PlayerManagerClient* players = rules.GetPlayerManagerClient())
            players->SetMainPlayer(hero->GetObjectId());
        ASSERT_EQ(rules.GetMainPlayer(), hero);
    }

    void TearDown() override
    {
        window.reset();
        QuestRepository::Destroy();
        CharacterWorldTest::TearDown();
    }

    void WriteBoxRecord(float threshold)
    {
        records.Record(kNpcBoxRecord, {{"scrollableWindow", std::string("Records/Test/Npc/Scroll.dbr")},
                                       {"textBox", std::string("Records/Test/Npc/Text.dbr")},
                                       {"scrollSpeedScale", 1.0f},
                                       {"bgColorA", 0.5f},
                                       {"talkDistanceThreshold", threshold}});
        Mount();
    }

    // A line of the text tag, no voice, kept until the windows are gone.
    Dialog* Line(const char* tag)
    {
        lines.push_back(std::make_unique<Dialog>());
        lines.back()->SetTextTag(tag);
        return lines.back().get();
    }

    UINpcDialogWindow& OpenFor(Speakable* dialog)
    {
        window = std::make_unique<UINpcDialogWindow>(npc->GetObjectId(), hero->GetObjectId(), dialog, nullptr);
        window->LoadFromRecord(kNpcBoxRecord);
        window->Open();
        return *window;
    }

    void MoveHero(float x) { EntityTestPeer::SetCoords(*hero, WorldCoords(region, Coords::FromOrigin(Vec3(x, 0.0f, 0.0f)))); }

    static InputDevice::MouseEvent Click(float x, float y)
    {
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.x = x;
        event.y = y;
        event.left = 1;
        return event;
    }

    SoundManager& Sounds() { return *gEngine->GetSoundManager(); }
    RecordingAudioBackend& Backend() { return *static_cast<RecordingAudioBackend*>(Sounds().GetBackend()); }

    AnimationEngine engine;
    std::vector<std::unique_ptr<Dialog>> lines;
    Player* hero = nullptr;
    Npc* npc = nullptr;
    std::unique_ptr<UINpcDialogWindow> window;
};

// The walk-away distance is the record's when above 1, else 1; the box
// starts fading once the player is further than that beyond where the talk
// began (the NPC stands 2 units away).
TEST_F(NpcDialogWindowTest, TheBoxFadesOnceThePlayerWalksBeyondTheThreshold)
{
    struct Case
    {
        float recordThreshold;
        float walked;
        bool fades;
    };
    const Case cases[] = {{0.5f, 0.9f, false}, {0.5f, 1.1f, true}, {3.0f, 2.9f, false}, {3.0f, 3.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordThreshold << " walked " << c.walked);
        WriteBoxRecord(c.recordThreshold);
        MoveHero(0.0f);
        Dialog* line = Line("tagShort");
        UINpcDialogWindow& box = OpenFor(line);
        EXPECT_FLOAT_EQ(box.GetTalkDistanceThreshold(), std::max(c.recordThreshold, 1.0f));
        EXPECT_FLOAT_EQ(box.GetInitialDistance(), 2.0f);
        EXPECT_TRUE(npc->IsChattingWithPlayer(hero->GetObjectId()));
        MoveHero(-c.walked);
        box.Update(10);
        EXPECT_EQ(box.IsClosing(), c.fades);
        window.reset();
    }
}

// A line without a voice scrolls one second per ten characters: fifty
// characters over five seconds.
TEST_F(NpcDialogWindowTest, ASilentFiftyCharacterLineScrollsOverFiveSeconds)
{
    Dialog* line = Line("tagFifty");
    UINpcDialogWindow& box = OpenFor(line);
    ASSERT_TRUE(box.GetScrollingText().IsAutoScrolling());
    box.Update(2500);
    EXPECT_NEAR(box.GetScrollingText().GetAutoScrollProgress(), 0.5f, 0.01f);
    box.Update(2400);
    EXPECT_TRUE(box.GetScrollingText().IsAutoScrolling());
    box.Update(100);
    EXPECT_FALSE(box.GetScrollingText().IsAutoScrolling());
    // Lines of 16 in a box 32 high: it ends on the last line.
    box.Update(10);
    const int lines = static_cast<int>(box.GetScrollingText().GetTextBox().GetLines().size());
    ASSERT_GE(lines, 3);
    EXPECT_EQ(box.GetScrollWindow().GetScrollOffset(), lines * 16 - 32);
}

// While it scrolls by itself the text stands a line ahead of its progress: offset = font size
// + content x progress - visible, at most content - visible. Four lines of 16 (64; the last
// holds "dddddddddd eeeeee") in a box 32 high: half way the offset is 16 + 32 - 32 = 16; at
// nine tenths the 41 is held at 32. The lines are drawn moved up by it.
TEST_F(NpcDialogWindowTest, TheScrollingTextStandsALineAheadOfItsProgress)
{
    Dialog* line = Line("tagLetters");
    UINpcDialogWindow& box = OpenFor(line);
    ASSERT_EQ(box.GetScrollingText().GetTextBox().GetLines().size(), 4u);
    GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    NullDeviceControl* device = GetNullDevice();
    const auto drawnY = [&](const std::u16string& text) {
        device->ClearCalls();
        box.Render(canvas, Vec2(), 1.0f);
        const std::vector<DrawnRun> runs = DrawnTextRuns(device);
        const DrawnRun* drawn = FindDrawnRun(runs, text);
        EXPECT_NE(drawn, nullptr) << std::string(text.begin(), text.end());
        return drawn != nullptr ? drawn->y : -1000;
    };

    box.Update(2500);
    ASSERT_TRUE(box.GetScrollingText().IsAutoScrolling());
    EXPECT_EQ(box.GetScrollWindow().GetScrollOffset(), 16 + 32 - 32);
    const int halfWay = drawnY(u"cccccccccc ");
    box.Update(2000);
    ASSERT_TRUE(box.GetScrollingText().IsAutoScrolling());
    EXPECT_EQ(box.GetScrollWindow().GetScrollOffset(), 64 - 32);
    const int held = drawnY(u"cccccccccc ");
    EXPECT_EQ(halfWay - held, 32 - 16) << "the third line rose by the offsets' difference";
}

// A click into the box while the text scrolls stops it where it is; a click
// once it has ended changes nothing.
TEST_F(NpcDialogWindowTest, AClickWhileScrollingStopsTheScroll)
{
    Dialog* line = Line("tagFifty");
    UINpcDialogWindow& box = OpenFor(line);
    box.Update(2500);
    const Rect inside = box.GetBoxRect();
    UIWidget* taker = nullptr;
    EXPECT_TRUE(box.HandleMouseEvent(Click(inside.x + 5.0f, inside.y + 5.0f), Vec2(), &taker));
    EXPECT_EQ(taker, &box);
    EXPECT_FALSE(box.GetScrollingText().IsAutoScrolling());
    const int stopped = box.GetScrollWindow().GetScrollOffset();
    box.Update(3000);
    EXPECT_EQ(box.GetScrollWindow().GetScrollOffset(), stopped) << "the player scrolls by hand from here";
    EXPECT_FALSE(box.HandleMouseEvent(Click(inside.x - 50.0f, inside.y), Vec2(), &taker)) << "outside";
}

// The box shrinks to a text that fits and then shows no scroll bar; a text
// longer than the box gets one.
TEST_F(NpcDialogWindowTest, ATextThatFitsShowsNoScrollBar)
{
    struct Case
    {
        const char* tag;
        bool bar;
    };
    for (const Case& c : {Case{"tagShort", false}, Case{"tagFifty", true}}) {
        SCOPED_TRACE(c.tag);
        Dialog* line = Line(c.tag);
        UINpcDialogWindow& box = OpenFor(line);
        box.Update(10000);
        box.Update(10);
        EXPECT_EQ(box.GetScrollWindow().IsBarShown(), c.bar);
        window.reset();
    }
}

// A voiced line: the text scrolls over the voice's length; when the voice
// ends the dialog window is no longer open for the quests and the box fades
// over one second, then closes and lets the NPC go.
TEST_F(NpcDialogWindowTest, AVoicedLineScrollsWithItsVoiceAndFadesWhenItEnds)
{
    Backend().lengthMs = 4000;
    NpcDialogPak* pack = NpcDialogPak::Spawn("Records/Test/Npc/Voiced.dbr");
    ASSERT_NE(pack, nullptr);
    UINpcDialogWindow& box = OpenFor(pack);
    EXPECT_TRUE(QuestRepository::Get()->IsDialogWindowOpen());
    ASSERT_TRUE(pack->IsSpeaking());
    box.Update(2000);
    EXPECT_NEAR(box.GetScrollingText().GetAutoScrollProgress(), 0.5f, 0.01f);

    const SoundInstance* playing = Sounds().FindInstance(pack->GetCurrentDialog()->GetSound().soundId);
    ASSERT_NE(playing, nullptr);
    Backend().End(playing->sample);
    Sounds().Update(nullptr);
    box.Update(16);
    box.Update(16);
    EXPECT_FALSE(QuestRepository::Get()->IsDialogWindowOpen());
    ASSERT_TRUE(box.IsClosing());
    box.Update(500);
    EXPECT_NEAR(box.GetAlpha(), 0.5f, 0.05f);
    EXPECT_TRUE(box.IsOpen());
    box.Update(500);
    EXPECT_FALSE(box.IsOpen());
    EXPECT_FALSE(npc->IsChattingWithPlayer(hero->GetObjectId()));
    window.reset();
    NpcDialogPak::Destroy(pack);
}

// Walking away while the voice plays fades the box and the voice together.
TEST_F(NpcDialogWindowTest, TheVoiceFadesWithTheBox)
{
    NpcDialogPak* pack = NpcDialogPak::Spawn("Records/Test/Npc/Voiced.dbr");
    ASSERT_NE(pack, nullptr);
    UINpcDialogWindow& box = OpenFor(pack);
    Dialog* line = pack->GetCurrentDialog();
    ASSERT_NE(line, nullptr);
    const float full = line->GetVolume();
    ASSERT_GT(full, 0.0f);
    MoveHero(-10.0f);
    box.Update(10);
    ASSERT_TRUE(box.IsClosing());
    box.Update(250);
    EXPECT_NEAR(line->GetVolume(), 0.75f * full, 0.02f * full);
    box.Update(760);
    EXPECT_FALSE(box.IsOpen());
    EXPECT_FALSE(pack->IsSpeaking()) << "closing stops the voice";
    window.reset();
    NpcDialogPak::Destroy(pack);
}

// The box stands centred above the NPC's chat point as the game camera
// projects it, and never leaves the top of the screen.
TEST_F(NpcDialogWindowTest, TheBoxStandsAboveTheChatPointAndNeverAboveTheTopEdge)
{
    GameCamera* camera = gGameEngine->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->ResetToDefaults(true);
    camera->SetTarget(WorldVec3(region, Vec3(2.0f, 0.0f, 0.0f)));
    camera->Update();
    Dialog* line = Line("tagShort");
    UINpcDialogWindow& box = OpenFor(line);
    box.Update(10);
    const Viewport viewport(0, 0, GetScreenWidth(), GetScreenHeight());
    const Vec2 head = camera->Project(npc->GetChatCoords().GetOrigin(), viewport);
    const Rect rect = box.GetBoxRect();
    ASSERT_GT(head.y, rect.height) << "the NPC stands low enough for the box";
    EXPECT_NEAR(rect.x + rect.width / 2.0f, head.x, 1.0f);
    EXPECT_NEAR(rect.y + rect.height, head.y, 1.0f);

    // Far away from the camera, beyond the top of the view, the box stops
    // at the top edge.
    const Vec3 toCamera = camera->GetOffsetFromTarget();
    const Vec3 away = Vec3(-toCamera.x, 0.0f, -toCamera.z) * (40.0f / Vec3(toCamera.x, 0.0f, toCamera.z).Length());
    EntityTestPeer::SetCoords(*npc, WorldCoords(region, Coords::FromOrigin(Vec3(2.0f, 0.0f, 0.0f) + away)));
    ASSERT_LT(camera->Project(npc->GetChatCoords().GetOrigin(), viewport).y, 0.0f) << "above the view";
    box.Update(10);
    EXPECT_EQ(box.GetBoxRect().y, 0.0f);
}

// The centred story box takes no mouse, and a window closed draws nothing.
TEST_F(NpcDialogWindowTest, TheCentredFormTakesNoMouse)
{
    Dialog* line = Line("tagFifty");
    UINpcDialogWindow story(line, nullptr);
    story.LoadFromRecord(kNpcBoxRecord);
    story.SetMouseDisabled(true);
    story.Open();
    EXPECT_NEAR(story.GetBoxRect().x + story.GetBoxRect().width / 2.0f, GetScreenWidth() / 2.0f, 1.0f);
    const Rect inside = story.GetBoxRect();
    UIWidget* taker = nullptr;
    EXPECT_FALSE(story.HandleMouseEvent(Click(inside.x + 5.0f, inside.y + 5.0f), Vec2(), &taker));
    EXPECT_EQ(taker, nullptr);
    EXPECT_TRUE(story.GetScrollingText().IsAutoScrolling()) << "the click did not stop it";
    story.Close();
}

// Through the game interface: a second conversation replaces the first; a
// pack other than the shown one neither counts nor closes it; a detached
// pack is never touched again (deleted here before the window goes); a pack
// handed over is the window's to delete.
TEST_F(NpcDialogWindowTest, TheHudShowsOneConversationAtATime)
{
    UIPlayerHud hud;
    gGameEngine->SetUI(&hud);
    NpcDialogPak* first = NpcDialogPak::Spawn("Records/Test/Npc/Voiced.dbr");
    NpcDialogPak* second = NpcDialogPak::Spawn("Records/Test/Npc/Voiced.dbr");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    hud.OpenNpcDialog(npc->GetObjectId(), hero->GetObjectId(), first);
    ASSERT_TRUE(hud.IsNpcDialogShowing());
    EXPECT_TRUE(first->IsSpeaking());
    hud.OpenNpcDialog(npc->GetObjectId(), hero->GetObjectId(), second);
    EXPECT_FALSE(first->IsSpeaking()) << "the first box closed";
    EXPECT_TRUE(hud.IsNpcDialogFor(second));
    EXPECT_FALSE(hud.IsNpcDialogFor(first));
    hud.CloseNpcDialog(first);
    EXPECT_TRUE(hud.IsNpcDialogShowing()) << "another pack closes nothing";

    hud.DetachNpcDialog();
    EXPECT_FALSE(hud.IsNpcDialogFor(second));
    NpcDialogPak::Destroy(second);
    hud.Update(2000);
    hud.CloseNpcDialog(nullptr);
    EXPECT_FALSE(hud.IsNpcDialogShowing());

    hud.OpenNpcDialog(npc->GetObjectId(), hero->GetObjectId(), first);
    hud.RequestNpcDialogClose(); // handed over: the window deletes it
    hud.CloseNpcDialog(nullptr);
    EXPECT_EQ(hud.GetNpcDialogWindow(), nullptr);
    gGameEngine->SetUI(nullptr);
}


// The closing of the game through the HUD: past the end-game wait the story's line shows in the
// centred box; the box stays while the silent line is read (five seconds), then fades and
// closes, and with it the closing ends, the story pack gone with the window's hold on it.
TEST_F(NpcDialogWindowTest, TheClosingStoryShowsInTheCentredBoxUntilItHasBeenRead)
{
    records.Record(EndGameActivity::kDialogRecord, {{"defaultDialogTextTag", std::string("tagShort")}});
    Mount();
    UIPlayerHud hud;
    gGameEngine->SetUI(&hud);
    ActivityManager::Get().Clear();
    auto* closing = new EndGameActivity();
    ActivityManager::Get().InstallActivity(closing);
    const uint32_t id = closing->GetId();
    // The box's own update, as the HUD runs it in play.
    const auto frame = [&](int ms) {
        ActivityManager::Get().Update(ms);
        if (UINpcDialogWindow* box = hud.GetNpcDialogWindow(); box != nullptr)
            box->Update(ms);
        return ActivityManager::Get().GetActivity(id) != nullptr;
    };
    ASSERT_TRUE(frame(4000));
    EXPECT_FALSE(hud.IsNpcDialogShowing()) << "not before the wait is over";
    ASSERT_TRUE(frame(100));
    ASSERT_TRUE(hud.IsNpcDialogShowing());
    ASSERT_NE(hud.GetNpcDialogWindow(), nullptr);
    ASSERT_NE(closing->GetDialogPack(), nullptr);
    const Dialog* story = closing->GetDialogPack()->GetPrimaryDialog();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->GetTextTag(), "tagShort");
    EXPECT_TRUE(story->HasBeenPlayed()) << "the box reads it out";
    bool running = true;
    int elapsed = 0;
    for (; running && elapsed < 20000; elapsed += 100)
        running = frame(100);
    EXPECT_FALSE(running) << "the closing never ended";
    EXPECT_GE(elapsed, 5000) << "the line was given its time";
    EXPECT_FALSE(hud.IsNpcDialogShowing());
    gGameEngine->SetUI(nullptr);
    ActivityManager::Get().Clear();
}

} // namespace
} // namespace GAME
