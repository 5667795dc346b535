// The patch download screen in the program, over the scriptable matchmaking
// kit: the progress box, cancelling, failures going back, and a finished
// download that is kept, named to the player and never run.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Connections/ConnectionManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/PatchMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "MenuManagerFixture.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

// Plays a patch download against a scripted kit. Open offers a version and switches to the patch
// screen; kit->Progress and kit->Complete then act as the server, and patch->Update lets the
// screen notice. The result is read from the menu manager: a requested main menu after a failure
// or cancel, or quitRequested once the player has confirmed the message about the saved file. The
// tests address the download as request 1, so every Open needs a fresh kit.
class PatchMenuTest : public MenuManagerFixture
{
protected:
    // The update check found this version; the screen is opened from the main menu.
    PatchMenu* Open(bool offered = true)
    {
        StartOnMenus();
        // Assignment alone would build the new kit while the old one is still alive. The reset
        // keeps the two from overlapping when Open is called again in a loop.
        kit.reset();
        kit = std::make_unique<ScriptedMatchmakingKit>();
        kit->patchOffer.available = offered;
        kit->patchOffer.versionName = u"Patch2";
        kit->patchOffer.url = u"http://patches.example/patch2.bin";
        bool available = false;
        // The check comes before the state change because the screen relies on its result when it
        // opens. It succeeds even when no patch is offered; only the flag differs.
        EXPECT_TRUE(Connections().CheckForPatch(&available));
        // Emptied so that a name found later can only come from this download.
        gEngine->SetPatchFilename("");
        menus->SetMenuState(MenuManager::kPatchState);
        RenderMenus();
        return dynamic_cast<PatchMenu*>(menus->GetPatchMenu());
    }
    void TearDown() override
    {
        // The program is taken down first, while the kit it talks to still exists.
        MenuManagerFixture::TearDown();
        kit.reset();
    }
    static ConnectionManager& Connections() { return *gEngine->GetNetworkConnectionManager(); }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<ScriptedMatchmakingKit> kit;
};

TEST_F(PatchMenuTest, WithNothingToFetchItGoesBackAtOnceWithoutAMessage)
{
    PatchMenu* patch = Open(false);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->GetPreviousState(), MenuManager::kMainMenuState);
    // At this point the way back is only requested. The menu state itself changes with the next
    // RenderMenus.
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kMainMenuState);
    EXPECT_TRUE(kit->streamedUrls.empty());
    RenderMenus();
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kMainMenuState);
    EXPECT_TRUE(menus->GetMenuWindow().GetQueuedMessage().empty());
}

TEST_F(PatchMenuTest, TheBoxComesWithTheFirstBytesAndShowsTheirShare)
{
    PatchMenu* patch = Open();
    ASSERT_NE(patch, nullptr);
    ASSERT_EQ(kit->streamedUrls.size(), 1u);
    patch->Update();
    EXPECT_EQ(patch->GetProgressBox(), nullptr) << "not before any data";

    // A server that sends no size: 0 of 1.
    kit->Progress(1, kHttpReceivingFile, "abcd", 4, 0);
    patch->Update();
    MenuProgressBox* box = patch->GetProgressBox();
    ASSERT_NE(box, nullptr);
    // With a total of 0, the 4 received bytes are not shown and the maximum becomes 1, so the box
    // never has a range of zero.
    EXPECT_EQ(box->GetMaximum(), 1);
    EXPECT_EQ(box->GetValue(), 0);
    // The fourth argument is the number of bytes so far, not the size of this piece: "efgh" adds 4
    // to the earlier 4. The box is updated in place, so the pointer taken above still serves.
    kit->Progress(1, kHttpReceivingFile, "efgh", 8, 20);
    patch->Update();
    EXPECT_EQ(box->GetMaximum(), 20);
    EXPECT_EQ(box->GetValue(), 8);
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kNoRequest);
}

TEST_F(PatchMenuTest, AFinishedDownloadIsKeptByNameShownAndNeverRun)
{
    PatchMenu* patch = Open();
    ASSERT_NE(patch, nullptr);
    kit->Progress(1, kHttpReceivingFile, "MZ-patch", 8, 8);
    patch->Update();
    ASSERT_TRUE(kit->Complete(1, kHttpSuccess));
    patch->Update();
    EXPECT_EQ(patch->GetProgressBox(), nullptr);
    const std::string saved = Connections().GetPatchFilePath();
    EXPECT_EQ(ReadAll(saved), "MZ-patch");
    // The name comes from the offered version, "Patch2", and not from the address, which ends in
    // patch2.bin.
    EXPECT_EQ(gEngine->GetPatchFilename(), "Patch2.exe") << "a plain file name, nothing to run";

    // The player is told where it is; the program ends once that is read.
    MenuMessageBox* told = patch->GetSavedBox();
    ASSERT_NE(told, nullptr);
    EXPECT_NE(told->GetText().find(Utf8ToUtf16(saved)), std::u16string::npos) << Utf16ToUtf8(told->GetText());
    EXPECT_FALSE(menus->quitRequested);
    // A frame without an answer must not end the program; it waits for the OK button.
    patch->Update();
    EXPECT_FALSE(menus->quitRequested);
    told->OnButtonEvent(told->GetOkButton());
    patch->Update();
    EXPECT_TRUE(menus->quitRequested);
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kNoRequest);
    // Put back so that the teardown does not begin with a quit still requested.
    menus->quitRequested = false;
}

TEST_F(PatchMenuTest, FailuresAndCancelsGoBackAndACancelAfterTheEndCountsAsTheEnd)
{
    struct Case {
        const char* what;
        bool bytesFirst;
        bool complete;
        int result;
        bool cancel;
        bool quits;
        bool cancelled;
    };
    // In the last row the download completes and Cancel is pressed before the screen has had an
    // Update. The finished download wins: the file is announced and no request is cancelled.
    const Case cases[] = {
        {"fails before any byte", false, true, 7, false, false, false},
        {"fails after some bytes", true, true, 7, false, false, false},
        {"cancelled while running", true, false, 0, true, false, true},
        {"cancelled in the frame it finished", true, true, kHttpSuccess, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatchMenu* patch = Open();
        ASSERT_NE(patch, nullptr);
        if (c.bytesFirst) {
            kit->Progress(1, kHttpReceivingFile, "ab", 2, 10);
            patch->Update();
            ASSERT_NE(patch->GetProgressBox(), nullptr);
        }
        if (c.complete)
            kit->Complete(1, c.result);
        // The progress box exists only after some bytes, so a row with cancel set needs bytesFirst
        // as well. A completed download still has its box here, because no Update has run since.
        if (c.cancel)
            patch->GetProgressBox()->OnButtonEvent(patch->GetProgressBox()->GetCancelButton());
        patch->Update();
        EXPECT_EQ(patch->GetSavedBox() != nullptr, c.quits);
        EXPECT_EQ(menus->GetRequestedState(), c.quits ? MenuManager::kNoRequest : MenuManager::kMainMenuState);
        EXPECT_EQ(kit->cancelledRequests == std::vector<int>{1}, c.cancelled);
        // The name is set only by a download that was kept; failures and cancels leave it empty.
        EXPECT_EQ(gEngine->GetPatchFilename().empty(), !c.quits);
        if (!c.quits) {
            // The screen runs on until the switch and does nothing more.
            patch->Update();
            EXPECT_TRUE(menus->GetMenuWindow().GetQueuedMessage().empty());
            RenderMenus();
            EXPECT_EQ(menus->GetMenuState(), MenuManager::kMainMenuState);
        }
        StopGame();
    }
}

} // namespace
} // namespace GAME
