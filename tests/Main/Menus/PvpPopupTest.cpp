// The PvP warning's "never show again" file: what each stored content means,
// what closing the box writes (golden bytes), and that the box grows a check
// box that does not close it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Menus/MenuPvpPopup.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "PlayMenuSaveFixture.h"
#include "Support/MenuStateFiles.h"

namespace GAME {
namespace {

// Drives the warning box by handing it button events directly, then compares its file with the
// bytes MenuStateFiles builds. Make builds a box with the same text tag each time, Click changes
// its check box, and Stored reads the whole file back, giving an empty vector when there is none.
// The tests that depend on the file delete it before each case, so one case's choice can't decide
// the next.
class PvpPopupTest : public PlayMenuSaveFixture
{
protected:
    static std::vector<uint8_t> Stored()
    {
        std::ifstream in(MenuPvpPopup::GetPath(), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::unique_ptr<MenuPvpPopup> Make()
    {
        return std::make_unique<MenuPvpPopup>(nullptr, nullptr, "xtagCharCreatePVPwarning");
    }
    // The toggle is flipped by hand first because the event alone carries no new state: the box is
    // told of a check box that has already changed, as after a real click.
    static void Click(MenuPvpPopup& box, MenuToggleButton* toggle)
    {
        toggle->SetChecked(!toggle->IsChecked());
        box.OnButtonEvent(toggle);
    }
};

TEST_F(PvpPopupTest, TheStoredFlagDecidesWhetherTheWarningIsShown)
{
    struct Case {
        const char* what;
        bool file;
        std::vector<uint8_t> bytes;
        bool shown;
    };
    // Only a complete zero value hides the warning; anything missing or cut short counts as
    // "show". 0x100 has a zero low byte, so a reader that looked at one byte alone would fail that
    // case. Bytes after the value are ignored.
    const Case cases[] = {
        {"no file", false, {}, true},
        {"empty file", true, {}, true},
        {"too short for a value", true, {0, 0}, true},
        {"1", true, MenuStateFiles::PvpPopupBytes(1), true},
        {"any other non-zero", true, MenuStateFiles::PvpPopupBytes(0x100), true},
        {"0", true, MenuStateFiles::PvpPopupBytes(0), false},
        {"0 and more bytes", true, {0, 0, 0, 0, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(MenuPvpPopup::GetPath());
        if (c.file) {
            ASSERT_TRUE(MenuStateFiles::WriteBytes(MenuPvpPopup::GetPath(), c.bytes));
        }
        EXPECT_EQ(Make()->ShouldShow(), c.shown);
    }
}

TEST_F(PvpPopupTest, ClosingWritesTheCheckBoxsChoice)
{
    struct Case {
        const char* what;
        int clicks;  // on the check box before closing
        uint32_t stored;
    };
    // The stored value is the reverse of the tick: ticked writes 0, unticked writes 1. Two clicks
    // end unticked and so store 1 again.
    const Case cases[] = {
        {"closed as it came", 0, 1},
        {"ticked", 1, 0},
        {"ticked and unticked", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(MenuPvpPopup::GetPath());
        auto box = Make();
        ASSERT_NE(box->GetCheckBox(), nullptr);
        for (int i = 0; i < c.clicks; ++i) {
            Click(*box, box->GetCheckBox());
            // The check box never closes the box; OK does.
            EXPECT_FALSE(box->IsClosed());
        }
        box->OnButtonEvent(box->GetOkButton());
        EXPECT_TRUE(box->IsClosed());
        // The box is destroyed before the file is read, so nothing it does on its way out can
        // change the result unnoticed.
        box.reset();
        EXPECT_EQ(Stored(), MenuStateFiles::PvpPopupBytes(c.stored));
        EXPECT_EQ(Make()->ShouldShow(), c.stored == 1);
    }
}

TEST_F(PvpPopupTest, TheCheckBoxSitsInTheGrownPanel)
{
    // An ordinary message box with the same text is the baseline, so the numbers below hold
    // whatever the text's height. The panel grows by 32 downwards only, and the check box starts
    // 30 above the new bottom edge, which is 2 below where the plain panel ended.
    MenuMessageBox plain(nullptr, nullptr, "xtagCharCreatePVPwarning", false);
    auto box = Make();
    const Rect& grown = box->GetPanel()->GetPosition();
    EXPECT_FLOAT_EQ(grown.height, plain.GetPanel()->GetPosition().height + 32.0f);
    EXPECT_FLOAT_EQ(grown.y, plain.GetPanel()->GetPosition().y);
    const Rect& check = box->GetCheckBox()->GetPosition();
    EXPECT_FLOAT_EQ(check.x, grown.x + 15.0f);
    EXPECT_FLOAT_EQ(check.y, grown.y + grown.height - 30.0f);
}

} // namespace
} // namespace GAME
