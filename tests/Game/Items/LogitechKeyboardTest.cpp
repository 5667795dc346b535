/*
 * Checks the keyboard's status pages by reading back what a recording display received instead of
 * real hardware. Each test builds a LogitechKeyboard over a RecordingLcdDevice that writes into
 * the fixture's display record, calls UpdateStats with the hero or with null, then compares pages,
 * texts and counters in that record. Control runs the other way through the same record: a test
 * sets pressed or opens there and the keyboard reacts to it. Time comes from the fixture's clock,
 * so the refresh interval is tested without waiting.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/LogitechKeyboard.h"
#include "Game/Items/Player.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/RecordingLcdDevice.h"

namespace GAME {
namespace {

// The hero's status pages on a recording keyboard display.
class LogitechKeyboardTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the records, the engine and the world used below
        // belong to it. The hero's record has to be written before Mount, and the hero is placed
        // from it afterwards.
        CharacterWorldTest::SetUp();
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        Mount();
        MakeGameEngine();
        hero = dynamic_cast<Player*>(PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(1, 0, 1)));
        // The cast gives null when the record did not produce a Player. A fatal failure in SetUp
        // keeps the test body from running, so tests may use hero without checking it.
        ASSERT_NE(hero, nullptr);
        hero->SetPlayerName(u"Ilse");
    }
    // The keyboard owns the device, but the device writes to the fixture's display, which outlives
    // both and can still be read after the keyboard is gone.
    std::unique_ptr<LogitechKeyboard> Keyboard()
    {
        return std::make_unique<LogitechKeyboard>(std::make_unique<RecordingLcdDevice>(display));
    }
    // Joins the text objects of one page with "|", so a page split into columns compares as a
    // single string.
    std::string Page(int page) const
    {
        std::string text;
        for (const std::string& part : display.Texts(page))
            text += (text.empty() ? "" : "|") + part;
        return text;
    }

    RecordingLcdDevice::Record display;
    Player* hero = nullptr;
    // Pairs each tag with the kind of its argument. Formatted texts come back as the tag with its
    // value in parentheses, such as xtagLogitech02(2), so the tests see the values without any
    // real wording.
    RecordingLocalization texts{{"xtagLogitech01", "d"}, {"xtagLogitech02", "d"}, {"xtagLogitech03", "d"},
                                {"xtagLogitech04", "d"}, {"xtagLogitech05", "d"}, {"xtagLogitech06", "d"},
                                {"xtagLogitech07", "d"}, {"xtagLogitech08", "f"}, {"xtagLogitech09", "f"},
                                {"xtagLogitech10", "f"}, {"xtagLogitech11", "f"}, {"xtagLogitech12", "f"}};
};

TEST_F(LogitechKeyboardTest, TheDisplayOpensWithATitlePageAndFourPagesOfStatus)
{
    auto keyboard = Keyboard();
    EXPECT_TRUE(keyboard->IsConnected());
    EXPECT_EQ(display.appletName, "Kestrova: Vorlund");
    EXPECT_EQ(display.width, 160);
    EXPECT_EQ(display.height, 43);
    EXPECT_EQ(display.pages, 5);
    EXPECT_TRUE(display.foreground);
    EXPECT_EQ(keyboard->GetCurrentPage(), 0u);
    // Six objects fill five pages: the title, one full-width text on each of pages 1 to 3, and two
    // 80-wide columns side by side on page 4.
    ASSERT_EQ(display.objects.size(), 6u);
    const auto& title = display.objects[0];
    EXPECT_EQ(title.page, 0);
    EXPECT_EQ(title.size, LcdDevice::TextSizeMedium);
    EXPECT_EQ(title.alignment, LcdDevice::AlignCentre);
    EXPECT_EQ(title.text, "Kestrova: Vorlund");
    for (int page = 1; page <= 3; ++page) {
        const auto& object = display.objects[static_cast<std::size_t>(page)];
        EXPECT_EQ(object.page, page);
        EXPECT_EQ(object.width, 160);
        EXPECT_EQ(object.lines, 3);
    }
    EXPECT_EQ(display.objects[4].page, 4);
    EXPECT_EQ(display.objects[4].width, 80);
    EXPECT_EQ(display.objects[5].x, 80);

    keyboard.reset();
    EXPECT_EQ(display.closes, 1);
}

TEST_F(LogitechKeyboardTest, AButtonShowsItsPageAtOnceAndValuesRefreshEveryHalfSecond)
{
    auto keyboard = Keyboard();
    keyboard->UpdateStats(hero);
    EXPECT_EQ(display.shownPage, 1) << "a hero leaves the title page";
    EXPECT_EQ(display.Texts(1)[0].substr(0, 5), "Ilse\n");
    EXPECT_NE(display.Texts(1)[0].find("xtagLogitech01(1)"), std::string::npos);

    // Buttons count from 0 and page 0 is the title, so button 1 opens page 2 and, further down,
    // button 3 opens page 4.
    display.pressed = {1};
    keyboard->UpdateStats(hero);
    EXPECT_EQ(display.shownPage, 2);
    // Under a minute played there is no rate yet: 0.
    EXPECT_EQ(Page(2).substr(0, 36), "xtagLogitech02(0)\nxtagLogitech03(0)\n");

    // Two kills in 60000 ms are one full minute of play, so both the count and the rate per minute
    // become 2.
    hero->GetPlayStats().IncrementKills(10, 1);
    hero->GetPlayStats().IncrementKills(10, 1);
    hero->GetPlayStats().Update(60000);
    // The clock has stood still since the last refresh: 499 ms keeps the old text, and one more
    // reaches the 500 ms limit.
    clock.Advance(499);
    keyboard->UpdateStats(hero);
    EXPECT_EQ(Page(2).substr(0, 17), "xtagLogitech02(0)") << "not yet refreshed";
    clock.Advance(1);
    keyboard->UpdateStats(hero);
    EXPECT_EQ(Page(2).substr(0, 36), "xtagLogitech02(2)\nxtagLogitech03(2)\n");

    display.pressed = {3};
    keyboard->UpdateStats(hero);
    EXPECT_EQ(display.shownPage, 4);
    EXPECT_EQ(keyboard->GetCurrentPage(), 4u);
    const auto left = display.Texts(4)[0];
    const auto right = display.Texts(4)[1];
    EXPECT_EQ(left.substr(0, 15), "xtagLogitech08(");
    EXPECT_NE(left.find("\nxtagLogitech09("), std::string::npos);
    EXPECT_NE(left.find("\nxtagLogitech10("), std::string::npos);
    EXPECT_EQ(right.substr(0, 15), "xtagLogitech11(");
    EXPECT_NE(right.find("\nxtagLogitech12("), std::string::npos);

    keyboard->UpdateStats(nullptr);
    EXPECT_EQ(display.shownPage, 0) << "no hero: the title";
    EXPECT_EQ(keyboard->GetCurrentPage(), 0u);
}

TEST_F(LogitechKeyboardTest, WithoutADisplayNothingIsDrawnAndNothingFails)
{
    // This must be set before the keyboard is built, because construction is what opens the
    // display.
    display.opens = false;
    auto keyboard = Keyboard();
    EXPECT_FALSE(keyboard->IsConnected());
    display.pressed = {3};
    keyboard->UpdateStats(hero);
    keyboard->UpdateStats(nullptr);
    EXPECT_TRUE(display.objects.empty());
    EXPECT_EQ(display.updates, 0);

    // The program's own default: a machine without any display.
    LogitechKeyboard standard;
    EXPECT_FALSE(standard.IsConnected());
    standard.UpdateStats(hero);
    standard.SwitchPage(3);
    EXPECT_EQ(standard.GetCurrentPage(), 0u);
}

} // namespace
} // namespace GAME
