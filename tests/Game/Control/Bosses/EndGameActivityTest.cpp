#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/EventMusicSession.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Control/Bosses/EndGameActivity.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {
namespace {

// An interface whose dialog window shows the story line it is given until the
// test closes it.
class EndGameStoryUI : public RecordingGameUI
{
public:
    void ShowStoryDialog(Dialog* dialog) override
    {
        RecordingGameUI::ShowStoryDialog(dialog);
        shown = dialog;
        open = dialog != nullptr;
    }
    void CloseNpcDialog(NpcDialogPak* pak) override
    {
        RecordingGameUI::CloseNpcDialog(pak);
        open = false;
        shown = nullptr;
    }
    bool IsNpcDialogShowing() override { return open; }

    int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& made : calls)
            count += made == call ? 1 : 0;
        return count;
    }

    Dialog* shown = nullptr;
    bool open = false;
};

constexpr const char* kEndGameTeleport = "Records/Objects/ArenaPortal.dbr";
constexpr const char* kEndGameChest = "Records/Objects/ArenaChest.dbr";

class EndGameActivityTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        records.Record(EndGameActivity::kMusicRecord,
                       {Text("Class", "EventMusicSession"), Text("eventMusicName", "ending.mp3")});
        records.Record(kEndGameTeleport, {Text("Class", "FixedItemTeleport")});
        records.Record(kEndGameChest, {Text("Class", "FixedItemContainer")});
        ActivityManager::Get().Clear();
    }
    void TearDown() override
    {
        ActivityManager::Get().Clear();
        if (gGameEngine != nullptr)
            gGameEngine->SetUI(nullptr);
        Jukebox::Destroy();
        MovementWorldTest::TearDown();
    }

    // The records mounted, the rules made with the interface installed, and the activity
    // installed as the boss's controller installs it.
    EndGameActivity* Install(bool story = true, int time = -1)
    {
        if (story)
            records.Record(EndGameActivity::kDialogRecord, {Text("defaultDialogTextTag", "tagTheEnd")});
        if (time >= 0)
            records.Record(EndGameActivity::kDelayRecord, {Text("Class", "Record"), {"time", time}});
        Mount();
        MakeGameEngine();
        gGameEngine->SetUI(&ui);
        Jukebox::Get()->StartMusic();
        auto* activity = new EndGameActivity();
        ActivityManager::Get().InstallActivity(activity);
        return activity;
    }

    // One frame of the activity manager; false once the activity has gone.
    bool Frame(uint32_t id, int ms)
    {
        ActivityManager::Get().Update(ms);
        return ActivityManager::Get().GetActivity(id) != nullptr;
    }

    void UseFixedItem(const char* record)
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<FixedItem>(record);
        ASSERT_NE(item, nullptr) << record;
        GameEvent_FixedItemUse used;
        used.userId = 1;
        used.objectId = item->GetObjectId();
        used.objectName = record;
        EventManager::Get()->Send(&used, kFixedItemUseEventId);
    }

    EndGameStoryUI ui;
};

// The ending music starts at the first update; the story opens in the dialog window only once
// the clock is past the record's delay (4000 ms without the record); while the window is open
// the activity waits; once closed, the pack goes, the window is told, and the activity ends.
TEST_F(EndGameActivityTest, TheStoryOpensAfterTheDelayAndTheClosedWindowEndsIt)
{
    for (const int time : {-1, 2500}) {
        SCOPED_TRACE(time);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ui = EndGameStoryUI();
        EndGameActivity* activity = Install(true, time);
        const int delay = time < 0 ? 4000 : time;
        EXPECT_EQ(activity->GetDialogDelayMs(), delay);
        const uint32_t id = activity->GetId();

        ASSERT_TRUE(Frame(id, 100));
        ASSERT_NE(Jukebox::Get()->GetEventMusic(), nullptr) << "the ending music at the first update";
        EXPECT_EQ(Jukebox::Get()->GetEventMusic()->GetRecordName(), EndGameActivity::kMusicRecord);
        ASSERT_TRUE(Frame(id, delay - 100));
        EXPECT_EQ(ui.Count("ShowStoryDialog"), 0) << "exactly at the delay: not yet";
        ASSERT_TRUE(Frame(id, 1));
        ASSERT_EQ(ui.Count("ShowStoryDialog"), 1);
        ASSERT_NE(ui.shown, nullptr);
        EXPECT_EQ(ui.shown->GetTextTag(), "tagTheEnd");
        ASSERT_NE(activity->GetDialogPack(), nullptr);
        EXPECT_EQ(ui.shown, activity->GetDialogPack()->GetPrimaryDialog());

        for (int frame = 0; frame < 50; ++frame)
            ASSERT_TRUE(Frame(id, 100)) << "the window is still open";
        EXPECT_EQ(ui.Count("ShowStoryDialog"), 1) << "shown once";
        EXPECT_EQ(ui.Count("CloseNpcDialog"), 0);

        ui.open = false;
        EXPECT_FALSE(Frame(id, 16)) << "the closed window ends the closing";
        EXPECT_EQ(ui.Count("CloseNpcDialog"), 1);
    }
}

// A fixed item used is checked for a portal: a teleport taken before the story opens ends the
// activity and the story never shows; any other fixed item leaves it running; an activity gone
// hears no more uses.
TEST_F(EndGameActivityTest, TakingAPortalEndsItAndOtherFixedItemsDoNot)
{
    EndGameActivity* activity = Install();
    const uint32_t id = activity->GetId();
    ASSERT_TRUE(Frame(id, 1000));
    UseFixedItem(kEndGameChest);
    EXPECT_FALSE(activity->IsFinished()) << "a chest is no way out";
    UseFixedItem(kEndGameTeleport);
    EXPECT_TRUE(activity->IsFinished());
    EXPECT_FALSE(Frame(id, 5000));
    EXPECT_EQ(ui.Count("ShowStoryDialog"), 0) << "the story never shows";
    UseFixedItem(kEndGameTeleport);
}

// Gone while the story shows (the level left, the game quit), the activity takes its story out
// of the window before the pack goes.
TEST_F(EndGameActivityTest, GoneWhileTheStoryShowsItTakesItsStoryAlong)
{
    EndGameActivity* activity = Install();
    const uint32_t id = activity->GetId();
    ASSERT_TRUE(Frame(id, 4001));
    ASSERT_TRUE(ui.open);
    ActivityManager::Get().Clear();
    EXPECT_EQ(ui.Count("CloseNpcDialog"), 1);
    EXPECT_FALSE(ui.open);
}

// Without a story record the interface is shown nothing and the activity ends at the delay.
TEST_F(EndGameActivityTest, WithoutAStoryItEndsAtTheDelay)
{
    EndGameActivity* activity = Install(false);
    const uint32_t id = activity->GetId();
    ASSERT_TRUE(Frame(id, 4000));
    EXPECT_FALSE(Frame(id, 1));
    EXPECT_EQ(ui.Count("ShowStoryDialog"), 0);
}

} // namespace
} // namespace GAME
