// The character import dialog over characters laid out on disk: what each
// variant and tab lists against which folder, the name checks, typing, and
// the play menu's copy through the importer thread or the application.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Main/Menus/MenuCharacterImportMenu.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "PlayMenuSaveFixture.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

// The text defaults to empty for keys such as Escape that type nothing; letters and Tab pass
// theirs along with the key code.
InputDevice::ButtonEvent CharacterImportKey(uint32_t key, const std::u16string& text = std::u16string())
{
    InputDevice::ButtonEvent event;
    event.key = key;
    event.SetText(text);
    return event;
}

// Keeps the dialog together with the three variables it reports through. The dialog gets their
// addresses, so a test reads the outcome from the fixture after pressing a button.
class CharacterImportMenuTest : public PlayMenuSaveFixture
{
protected:
    // Kind 0/1: the base game's campaign/custom folder; 2/3: ours.
    void WriteKind(int kind, const std::string& name)
    {
        SavedCharacter character;
        character.name = name;
        // Even kinds are campaign characters and odd ones custom, while the half decides the
        // folder. Kind 2, for example, is a campaign character among our own saves.
        character.campaign = kind == 0 || kind == 2;
        character.inMainQuest = character.campaign;
        (kind < 2 ? baseSaves : saves)->WriteCharacter(character);
    }
    MenuCharacterImportMenu& OpenDialog(bool campaign)
    {
        // The source and target kinds follow from the variant: a campaign dialog starts with 0
        // into 2, a custom one with 1 into 3. The target is two above the source, the same sort of
        // character in our folder.
        dialog = std::make_unique<MenuCharacterImportMenu>(nullptr, nullptr, &accepted, &chosen, &renamed,
                                                           campaign ? 0 : 1, campaign ? 2 : 3, campaign);
        return *dialog;
    }
    // Collects the first column, which holds the names, and sorts it so that the tests do not
    // depend on the order in which a folder is read.
    static std::vector<std::u16string> Rows(const MenuCharacterImportMenu& menu)
    {
        std::vector<std::u16string> names;
        for (int row = 0; row < menu.GetList()->GetNumRows(); ++row)
            names.push_back(menu.GetList()->GetCellText(row, 0));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::u16string> Sorted(std::vector<std::u16string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starts as true, so a test can see that opening the dialog already sets it to false.
    bool accepted = true;
    std::u16string chosen;
    std::u16string renamed;
    std::unique_ptr<MenuCharacterImportMenu> dialog;
};

TEST_F(CharacterImportMenuTest, EachTabListsItsSourceAgainstItsTarget)
{
    // Each folder gets one character with a name of its own, so a dialog that reads the wrong
    // source or target shows the wrong name.
    WriteKind(0, "BaseHero");
    WriteKind(1, "BaseMod");
    WriteKind(2, "Ours");
    WriteKind(3, "Mine");
    struct Case {
        const char* what;
        bool campaign;
        int tab;
        int source;
        int target;
        std::vector<std::u16string> rows;
        std::vector<std::u16string> taken;
    };
    const Case cases[] = {
        {"campaign: base campaign into ours", true, 0, 0, 2, {u"BaseHero"}, {u"Ours"}},
        {"custom, first tab: base custom into custom", false, 0, 1, 3, {u"BaseMod"}, {u"Mine"}},
        {"custom, second tab: our campaign into custom", false, 1, 2, 3, {u"Ours"}, {u"Mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuCharacterImportMenu& menu = OpenDialog(c.campaign);
        EXPECT_FALSE(accepted);
        // The campaign dialog has no second tab and returns null for it, so GetTab(1) may be used
        // in the custom variant only.
        EXPECT_EQ(menu.GetTab(1) == nullptr, c.campaign);
        if (c.tab == 1)
            menu.OnButtonEvent(menu.GetTab(1));
        EXPECT_EQ(menu.GetSourceKind(), c.source);
        EXPECT_EQ(menu.GetTargetKind(), c.target);
        EXPECT_EQ(Rows(menu), c.rows);
        EXPECT_EQ(Sorted(menu.GetExistingNames()), c.taken);
        // The row's name is offered as the new name; its columns say what
        // is known of it.
        EXPECT_EQ(menu.GetNameBox()->GetText(), c.rows.front());
        EXPECT_EQ(menu.GetList()->GetCellText(0, 1), u"-");
        EXPECT_EQ(menu.GetList()->GetCellText(0, 2), u"1");
        if (!c.campaign) {
            EXPECT_EQ(menu.GetTab(0)->IsChecked(), c.tab == 0);
            EXPECT_EQ(menu.GetTab(1)->IsChecked(), c.tab == 1);
        }
    }
}

TEST_F(CharacterImportMenuTest, TheShownTabStaysShownWhenPressedAgain)
{
    WriteKind(1, "BaseMod");
    MenuCharacterImportMenu& menu = OpenDialog(false);
    // A press toggles the tab before the menu hears of it, so the shown tab arrives unchecked. The
    // menu must check it again, or neither tab would appear chosen.
    menu.GetTab(0)->SetChecked(false);  // as the press leaves it
    menu.OnButtonEvent(menu.GetTab(0));
    EXPECT_TRUE(menu.GetTab(0)->IsChecked());
    EXPECT_FALSE(menu.GetTab(1)->IsChecked());
    EXPECT_EQ(menu.GetSourceKind(), 1);
    EXPECT_EQ(Rows(menu), std::vector<std::u16string>{u"BaseMod"});
}

TEST_F(CharacterImportMenuTest, ImportAcceptsOnlyANewNonEmptyName)
{
    WriteKind(0, "Hero");
    // Ava and the accented name stand in the target folder and are therefore taken. Hero stands in
    // the source alone.
    WriteKind(2, "Ava");
    // The two escapes are the UTF-8 bytes of U+00C9, the capital of the letter typed as U+00E9
    // below. The second escape ends at the l, which is no hexadecimal digit.
    WriteKind(2, "\xc3\x89lo");
    struct Case {
        const char16_t* typed;
        const char* message;  // empty: accepted
    };
    // Names are compared with the target folder, ignoring case. Hero is accepted although the
    // source has it, because an import under the same name collides with nothing there.
    const Case cases[] = {
        {u"", "tagMenuError07"},
        {u"Ava", "tagMenuError38"},
        {u"aVA", "tagMenuError38"},
        {u"\u00e9LO", "tagMenuError38"},  // letters beyond ASCII fold too
        {u"Ava2", ""},
        {u"Hero", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + Utf16ToUtf8(c.typed));
        // The strings outlive the dialogs, so they are emptied to keep one case's result from
        // passing for the next one's.
        chosen.clear();
        renamed.clear();
        MenuCharacterImportMenu& menu = OpenDialog(true);
        // Replaces the name the dialog offered from the selected row, which would otherwise be
        // Hero in every case.
        menu.GetNameBox()->SetText(c.typed);
        menu.OnButtonEvent(menu.GetImportButton());
        const bool acceptedHere = std::string(c.message).empty();
        EXPECT_EQ(menu.GetQueuedMessage(), c.message);
        EXPECT_EQ(menu.IsDone(), acceptedHere);
        EXPECT_EQ(accepted, acceptedHere);
        EXPECT_EQ(renamed, acceptedHere ? std::u16string(c.typed) : u"");
        // The chosen name is the selected source character, whatever was typed; the typed name
        // goes to renamed.
        EXPECT_EQ(chosen, acceptedHere ? u"Hero" : u"");
    }
}

TEST_F(CharacterImportMenuTest, AnEmptyFolderStillAcceptsATypedName)
{
    MenuCharacterImportMenu& menu = OpenDialog(true);
    EXPECT_EQ(menu.GetList()->GetNumRows(), 0);
    menu.GetNameBox()->SetText(u"Fresh");
    menu.OnButtonEvent(menu.GetImportButton());
    EXPECT_TRUE(accepted);
    // With no row to select there is no source name to report, and the dialog accepts all the
    // same.
    EXPECT_EQ(chosen, u"");
    EXPECT_EQ(renamed, u"Fresh");
}

TEST_F(CharacterImportMenuTest, TypingStopsAtFourteenTabDoesNothingAndEscapeCancels)
{
    WriteKind(0, "Hero");
    MenuCharacterImportMenu& menu = OpenDialog(true);
    // Opening has put Hero into the box, so it is emptied to count the fourteen from zero.
    menu.GetNameBox()->SetText(u"");
    // The six presses beyond the limit still count as taken, so they do not pass on to anything
    // else; they merely add no letter.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(menu.HandleKeyEvent(CharacterImportKey(kKeyA, u"a")));
    EXPECT_EQ(menu.GetNameBox()->GetText(), std::u16string(14, u'a'));
    // Goes to the box directly. Tab is taken there without moving the focus or adding its
    // character to the name.
    EXPECT_TRUE(menu.GetNameBox()->HandleKeyEvent(CharacterImportKey(kKeyTab, u"\t")));
    EXPECT_TRUE(menu.GetNameBox()->HasFocus());
    EXPECT_EQ(menu.GetNameBox()->GetText(), std::u16string(14, u'a'));
    EXPECT_FALSE(menu.IsDone());

    // The focused field takes the first Escape (and lets go); the dialog
    // cancels on the next.
    EXPECT_TRUE(menu.HandleKeyEvent(CharacterImportKey(kKeyEscape)));
    EXPECT_FALSE(menu.IsDone());
    EXPECT_TRUE(menu.HandleKeyEvent(CharacterImportKey(kKeyEscape)));
    EXPECT_TRUE(menu.IsDone());
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(renamed.empty());
}

// The play menu's side: Import opens the dialog; an accepted choice is copied.
class PlayMenuImportTest : public CharacterImportMenuTest
{
protected:
    MenuPlayMenu& OpenMenu(int mode)
    {
        screen = std::make_unique<MenuPlayMenu>(nullptr, nullptr, host, mode);
        return *screen;
    }
    // One turn of the screen. The play menu acts on a finished dialog, and later on a finished
    // copy, in here, so tests call it after each of them.
    void Frame()
    {
        screen->Update();
        screen->Render(nullptr);
    }
    // Presses Import, then accepts the dialog with the name (its tab first).
    void Accept(const std::u16string& name, int tab = 0)
    {
        screen->OnButtonEvent(screen->GetImportButton());
        // Stops Accept() alone if the dialog is missing, which keeps the lines below from using a
        // null pointer.
        ASSERT_NE(screen->GetImportDialog(), nullptr);
        MenuCharacterImportMenu* open = screen->GetImportDialog();
        // The tab has to come before the name: switching puts the new tab's own character into the
        // name box and would overwrite a name typed earlier.
        if (tab == 1)
            open->OnButtonEvent(open->GetTab(1));
        open->GetNameBox()->SetText(name);
        open->OnButtonEvent(open->GetImportButton());
        ASSERT_TRUE(open->IsDone());
    }

    // Declared before the screen, so it is destroyed after it; the screen is given this host and
    // must not outlive it.
    RecordingPlayMenuHost host;
    std::unique_ptr<MenuPlayMenu> screen;
};

TEST_F(PlayMenuImportTest, CampaignImportCopiesOnTheImporterThreadAndSelectsTheNewName)
{
    WriteKind(0, "Hero");
    WriteKind(2, "Ann");
    MenuPlayMenu& menu = OpenMenu(MenuPlayMenu::kModeCampaign);
    ASSERT_TRUE(menu.GetImportButton()->IsVisible());
    // The spaces around the name are dropped on the way: the character selected at the end is
    // called Hero2.
    Accept(u"  Hero2 ");
    // This frame finds the dialog done, removes it and starts the copy.
    Frame();
    EXPECT_EQ(menu.GetImportDialog(), nullptr);
    // Until the screen sees the copy finished the box shows and Escape is
    // not taken.
    ASSERT_TRUE(menu.IsImportCopying());
    EXPECT_NE(menu.GetImportProgressBox(), nullptr);
    EXPECT_FALSE(menu.HandleKeyEvent(CharacterImportKey(kKeyEscape)));
    EXPECT_TRUE(host.states.empty()) << "Escape did not leave the screen";
    // Frames have to run inside the wait, because it is the screen that notices the finished copy;
    // waiting without them would never see the state change.
    ASSERT_TRUE(WaitUntil([&] {
        Frame();
        return !menu.IsImportCopying();
    }));
    EXPECT_EQ(menu.GetImportProgressBox(), nullptr);
    EXPECT_TRUE(host.states.empty());
    ASSERT_TRUE(menu.GetCharacters().HasSelection());
    EXPECT_EQ(menu.GetCharacters().GetSelected()->name, u"Hero2");
    // Ann, who was there before, and the new Hero2. The source Hero stays in the base game's
    // folder and is not counted.
    EXPECT_EQ(menu.GetCharacters().GetCount(), 2);
}

TEST_F(PlayMenuImportTest, CustomImportGoesThroughTheApplicationFromTheChosenTab)
{
    // One character for each tab: ModHero is listed by the first, Camp by the second.
    WriteKind(1, "ModHero");
    WriteKind(2, "Camp");
    struct Case {
        const char* what;
        int tab;
        std::u16string name;
        std::u16string selected;
    };
    // In the last case the name is nothing but spaces, which leaves an empty one after trimming,
    // so the copy is called Camp like its source.
    const Case cases[] = {
        {"base game's custom character", 0, u"Modded", u"Modded"},
        {"our campaign character", 1, u"CampCopy", u"CampCopy"},
        {"no name given keeps the source's", 1, u"   ", u"Camp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlayMenu& menu = OpenMenu(MenuPlayMenu::kModeCustom);
        Accept(c.name, c.tab);
        Frame();
        // Unlike the campaign import, the copy is complete after the single frame, so there is
        // nothing to wait for.
        EXPECT_FALSE(menu.IsImportCopying());
        ASSERT_TRUE(menu.GetCharacters().HasSelection());
        EXPECT_EQ(menu.GetCharacters().GetSelected()->name, c.selected);
        // Ends this screen before the next case opens one. The copies stay on disk, and the three
        // cases use different names so that none meets a taken one.
        screen.reset();
    }
}

TEST_F(PlayMenuImportTest, ACancelledDialogCopiesNothingAndEscapeWorksAgain)
{
    WriteKind(0, "Hero");
    WriteKind(2, "Ann");
    MenuPlayMenu& menu = OpenMenu(MenuPlayMenu::kModeCampaign);
    menu.OnButtonEvent(menu.GetImportButton());
    ASSERT_NE(menu.GetImportDialog(), nullptr);
    menu.GetImportDialog()->OnButtonEvent(menu.GetImportDialog()->GetCancelButton());
    // The dialog is only marked as done by its button; the play menu lets go of it in the next
    // frame.
    Frame();
    EXPECT_EQ(menu.GetImportDialog(), nullptr);
    EXPECT_FALSE(menu.IsImportCopying());
    // Ann alone: Hero was selected in the dialog but has not been copied.
    EXPECT_EQ(menu.GetCharacters().GetCount(), 1);
    EXPECT_TRUE(menu.HandleKeyEvent(CharacterImportKey(kKeyEscape)));
    // Escape leaves the screen now, and the host has recorded exactly one change of state. During
    // a running copy the same key is refused and nothing is recorded.
    EXPECT_EQ(host.states, std::vector<int>{1});
}

} // namespace
} // namespace GAME
