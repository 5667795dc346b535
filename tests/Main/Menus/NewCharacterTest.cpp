// The new-character window's rules: the typed name, the messages a Create
// press can get, the tunic colours, and a character made and selected.
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Framework/GameInfo.h"
#include "Main/Menus/PlayMenuCharacterList.h"
#include "Main/Menus/PlayMenuNewCharacter.h"
#include "PlayMenuSaveFixture.h"

namespace GAME {
namespace {

// Each row follows one input through two results: the text put back in the box, where tabs are
// spaces and outer spaces stay, and the name, which is trimmed at both ends. A tab, "Ava", a tab
// and "Lin" show as " Ava Lin" in the box and give the name "Ava Lin".
TEST(NewCharacterNameTest, TabsBecomeSpacesAndTheNameIsTrimmed)
{
    struct Case {
        std::u16string typed, box, name;
    };
    const Case cases[] = {
        {u"Ava", u"Ava", u"Ava"},
        {u"  Ava Lin  ", u"  Ava Lin  ", u"Ava Lin"},
        {u"\tAva\tLin", u" Ava Lin", u"Ava Lin"},
        {u"    ", u"    ", u""},
        {u"\t\t", u"  ", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        PlayMenuNewCharacter window;
        EXPECT_EQ(window.OnNameChanged(c.typed), c.box);
        EXPECT_EQ(window.GetTypedName(), c.name);
        // The Create button depends on the trimmed name, so input made of blanks alone keeps it
        // hidden.
        EXPECT_EQ(window.IsCreateVisible(), !c.name.empty());
    }
}

TEST(NewCharacterNameTest, TunicColoursInOrder)
{
    struct Row {
        const char* text;
        float red, green, blue;
    };
    const Row rows[] = {
        {"White", 1, 1, 1}, {"Tan", 0.64f, 0.43f, 0.26f}, {"Light Blue", 0.4f, 0.55f, 0.55f},
        {"Grey", 0.46f, 0.46f, 0.46f}, {"Rose", 0.6f, 0.24f, 0.24f},
    };
    // A different count must stop the test here, because the loop indexes both tables up to 4.
    ASSERT_EQ(PlayMenuNewCharacter::kTunicColorCount, 5);
    for (int i = 0; i < 5; ++i) {
        const PlayMenuTunicColor& colour = PlayMenuNewCharacter::kTunicColors[i];
        EXPECT_STREQ(colour.text, rows[i].text);
        EXPECT_FLOAT_EQ(colour.red, rows[i].red);
        EXPECT_FLOAT_EQ(colour.green, rows[i].green);
        EXPECT_FLOAT_EQ(colour.blue, rows[i].blue);
    }
}

using NewCharacterTest = PlayMenuSaveFixture;

TEST_F(NewCharacterTest, RefusedNamesGetTheirMessageAndMakeNothing)
{
    Write("Ava");
    PlayMenuCharacterList list;
    // The scan comes after Write so that the list already holds Ava when the names are compared.
    list.Rescan(true, u"");
    GameInfo info;
    struct Case {
        std::u16string typed;
        const char* message;
    };
    // Names are compared after trimming and without regard to case, so " AVA " clashes with the
    // saved "Ava". A blank name gets a message of its own.
    const Case cases[] = {
        {u"   ", "tagMenuError07"},
        {u"ava", "tagMenuError38"},
        {u" AVA ", "tagMenuError38"},
        {u"Ava", "tagMenuError38"},
    };
    for (const Case& c : cases) {
        PlayMenuNewCharacter window;
        window.OnNameChanged(c.typed);
        EXPECT_EQ(window.Create(list, info, true), c.message);
        // The window keeps its text after the message.
        EXPECT_EQ(window.GetTypedName().empty(), std::u16string(c.typed).find_first_not_of(u' ') == std::u16string::npos);
    }
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(Game::GetSaveDataFolder() + "Main/_ava"));
}

TEST_F(NewCharacterTest, CreateSavesTheTrimmedNameAndSelectsIt)
{
    Write("Ann");
    Write("Zed");
    PlayMenuCharacterList list;
    // Ann starts out selected, so the check for Mia below proves that Create moved the selection.
    list.Rescan(true, u"Ann");
    GameInfo info;
    info.SetGender(true);
    info.SetTunicColorIndex(3);

    PlayMenuNewCharacter window;
    window.OnNameChanged(u"  Mia  ");
    // An empty result means success; a refusal returns the tag of its message.
    EXPECT_EQ(window.Create(list, info, true), "");
    ASSERT_EQ(list.GetCount(), 3);
    ASSERT_TRUE(list.HasSelection());
    EXPECT_EQ(list.GetSelected()->name, u"Mia");
    EXPECT_TRUE(list.GetSelected()->campaign);
    EXPECT_TRUE(std::filesystem::exists(Game::GetCharacterFolder("Mia", true) + "Player.chr"));

    // Gender 1 makes the warrior class; gender 0 the sorceress.
    auto storedClass = [](const std::string& name, bool campaign) {
        // The class is read back from the saved file, so the check covers what was stored and not
        // what the window holds. The header is read as a whole, and only the class text is used.
        IOStreamRead stream((Game::GetCharacterFolder(name, campaign) + "Player.chr").c_str(),
                            IOStream::IOStreamTypeDiskPath, 0);
        UniqueId id;
        std::string classText, classTag;
        unsigned level = 0;
        Game::ReadPlayerHeader(stream, id, classText, classTag, level);
        return classText;
    };
    EXPECT_EQ(storedClass("Mia", true), "Warrior");

    // A custom character goes to the custom folder.
    info.SetGender(false);
    PlayMenuNewCharacter custom;
    custom.OnNameChanged(u"Ola");
    PlayMenuCharacterList customList;
    // The list is scanned for custom characters to match the false passed to Create below.
    customList.Rescan(false, u"");
    EXPECT_EQ(custom.Create(customList, info, false), "");
    ASSERT_TRUE(customList.HasSelection());
    EXPECT_EQ(customList.GetSelected()->name, u"Ola");
    EXPECT_FALSE(customList.GetSelected()->campaign);
    EXPECT_EQ(storedClass("Ola", false), "Sorceress");
}

} // namespace
} // namespace GAME
