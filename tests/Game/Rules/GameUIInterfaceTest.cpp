/*
 * Checks the interface through which the rules ask the program for windows, saves and the like.
 * One test pins the position of the virtual operations in the table; the others call the rules
 * object without an interface and then with a recording one, and compare the answers and the
 * recorded calls. A request goes from the rules to the installed interface and its answer comes
 * back to the caller. The interface is installed by raw pointer, so a test takes it out again
 * before the recorder goes out of scope.
 */
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {
namespace {

// The table slot of a virtual operation: under the Itanium ABI a pointer to a
// virtual member holds 1 + the slot's byte offset in the table.
template <class Member>
std::ptrdiff_t SlotOf(Member member)
{
    // The two words of a member pointer under that ABI. The assertion on the size stops the build
    // where the layout has another size.
    struct Representation
    {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation representation;
    // A member pointer can't be cast to an integer, so its bytes are copied out.
    std::memcpy(&representation, &member, sizeof(representation));
    // With 8-byte pointers, slot 3 lies at offset 24 and is held as 25, and (25 - 1) / 8 gives 3
    // again.
    return (representation.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

using UI = GameUIInterface;

} // namespace

// The program and the library meet only through this table: a slot moved is
// a call that lands in the wrong operation.
TEST(GameUIInterfaceTest, TheOperationsHoldTheirSlotsInTheTable)
{
    // An entry's place in this list is its expected slot. Slot 0 is already an operation, so a
    // virtual member declared ahead of it would shift them all. The two SaveGame overloads need
    // casts to be told apart; the one with a difficulty comes first, at 19.
    const std::ptrdiff_t slots[] = {
        SlotOf(&UI::ShowActiveSkill),
        SlotOf(&UI::HideActiveSkill),
        SlotOf(&UI::OpenNpcDialog),
        SlotOf(&UI::ShowStoryDialog),
        SlotOf(&UI::CloseNpcDialog),
        SlotOf(&UI::IsNpcDialogShowing),
        SlotOf(&UI::IsNpcDialogFor),
        SlotOf(&UI::DetachNpcDialog),
        SlotOf(&UI::RequestNpcDialogClose),
        SlotOf(&UI::DisplaySkillReallocationWindow),
        SlotOf(&UI::DisplayEnchanterWindow),
        SlotOf(&UI::DisplayCaravanWindow),
        SlotOf(&UI::GiveArtifactToEnchanterWindow),
        SlotOf(&UI::GiveRecoveredItemToEnchanterWindow),
        SlotOf(&UI::HandleInboundInspectHelper),
        SlotOf(&UI::InspectPlayer),
        SlotOf(&UI::ShowDebugText),
        SlotOf(&UI::PlayVideo),
        SlotOf(&UI::ShowPicture),
        SlotOf(static_cast<bool (UI::*)(GameDifficulty)>(&UI::SaveGame)),
        SlotOf(static_cast<bool (UI::*)()>(&UI::SaveGame)),
        SlotOf(&UI::SaveQuest),
        SlotOf(&UI::BackupGame),
        SlotOf(&UI::LevelCompleted),
        SlotOf(&UI::GoToPlayMenu),
        SlotOf(&UI::GameWon),
        SlotOf(&UI::HandleInputHook),
    };
    ASSERT_EQ(std::size(slots), 27u);
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(std::size(slots)); ++i)
        EXPECT_EQ(slots[i], i) << "operation " << i;
}

TEST(GameUIInterfaceTest, WithoutAnInterfaceEveryRequestFailsOrDoesNothing)
{
    GameEngine rules;
    ASSERT_FALSE(rules.UIExists());
    EXPECT_FALSE(rules.SaveGame());
    EXPECT_FALSE(rules.SaveGame(GameDifficultyEpic));
    EXPECT_FALSE(rules.SaveQuest(true));
    EXPECT_FALSE(rules.BackupGame());
    EXPECT_FALSE(rules.DisplaySkillReallocationWindow(4));
    EXPECT_FALSE(rules.DisplayEnchanterWindow(4));
    EXPECT_FALSE(rules.DisplayCaravanWindow(4));
    EXPECT_FALSE(rules.GiveArtifactToEnchanterWindow(4));
    EXPECT_FALSE(rules.GiveRecoveredItemToEnchanterWindow(4));
    // These two return nothing, so the test only needs them to come back without an interface to
    // call.
    rules.HandleInboundInspectHelper(nullptr);
    rules.InspectPlayer(4);
    // Auto-saving on asks the missing interface; off, there is nothing to do.
    EXPECT_FALSE(rules.AutoSave());
    EXPECT_FALSE(rules.AutoSaveQuest(false));
    // With auto-saving off, having nothing to do counts as success, even without an interface.
    rules.SetAutoSave(false);
    EXPECT_TRUE(rules.AutoSave());
    EXPECT_TRUE(rules.AutoSaveQuest(false));
}

TEST(GameUIInterfaceTest, RequestsReachTheInstalledInterfaceWithTheirArgumentsAndAnswers)
{
    GameEngine rules;
    RecordingGameUI ui;
    rules.SetUI(&ui);
    EXPECT_EQ(rules.GetUI(), &ui);

    // The recorder answers with this value, and the rules must hand it on unchanged.
    ui.result = false;
    EXPECT_FALSE(rules.SaveGame(GameDifficultyLegendary));
    EXPECT_FALSE(rules.DisplayCaravanWindow(77));
    EXPECT_EQ(rules.GetCaravanId(), 77u) << "kept for the goodbye although the window refused";
    ui.result = true;
    EXPECT_TRUE(rules.SaveQuest(true));
    EXPECT_TRUE(rules.DisplayEnchanterWindow(5));
    EXPECT_TRUE(rules.GiveRecoveredItemToEnchanterWindow(9));
    EXPECT_TRUE(rules.AutoSave());
    rules.SetAutoSave(false);
    // Auto-saving is off, so this succeeds without a call: the list below ends with the plain
    // "SaveGame" from AutoSave.
    EXPECT_TRUE(rules.AutoSaveQuest(true));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"SaveGame 2", "DisplayCaravanWindow", "SaveQuest 1",
                                                  "DisplayEnchanterWindow 5", "GiveRecoveredItemToEnchanterWindow 9",
                                                  "SaveGame"}));
    rules.SetUI(nullptr);
    EXPECT_FALSE(rules.UIExists());
}

TEST(GameUIInterfaceTest, InspectingReachesTheInterfaceOnlyForACharacter)
{
    GameEngine rules;
    RecordingGameUI ui;
    rules.SetUI(&ui);
    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    Object* item = ObjectManager::Get()->CreateObjectFromClassName("Item");
    ASSERT_NE(item, nullptr);
    // First an id chosen to match no object, then the id of an object that is not a character;
    // neither may reach the interface.
    rules.InspectPlayer(player->GetObjectId() + 1000);
    rules.InspectPlayer(item->GetObjectId());
    EXPECT_TRUE(ui.calls.empty());
    rules.InspectPlayer(player->GetObjectId());
    EXPECT_EQ(ui.calls, std::vector<std::string>{"InspectPlayer"});
    rules.SetUI(nullptr);
    // The objects belong to the shared ObjectManager and would otherwise stay there for later
    // tests.
    DestroyAllObjects();
}

} // namespace GAME
