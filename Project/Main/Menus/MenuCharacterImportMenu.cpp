/*
 * Builds a dialog that pairs a character from one save folder with a name for it in another.
 * FillList reads both folders: the source gives the rows of the list, the target the names
 * NameExists refuses. Row and tab events fill the name field through TakeSelectedName, and Import
 * reads that field back, checks it and writes the outcome through the caller's pointers. Those
 * pointers are kept, so what they point to must stay alive while the dialog handles events. Once
 * done is set, later button events are ignored.
 */
#include "Main/Menus/MenuCharacterImportMenu.h"

#include <algorithm>

#include "Engine/Core/Utility.h"
#include "Main/Menus/PlayMenuCharacterList.h"
#include "Main/Menus/ScanCharacterFolder.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

namespace {

constexpr const char* kCharacterImportFont = "Fonts/Albertus MT Light.fnt";
constexpr float kCharacterImportFrameWidth = 500.0f;
constexpr float kCharacterImportTabWidth = 146.0f;

// Keeps at most the first 14 UTF-16 units, so a name of 20 becomes its first 14 and one of 14 or
// fewer comes back unchanged.
std::u16string CharacterImportCut(const std::u16string& name)
{
    return name.size() > static_cast<size_t>(MenuCharacterImportMenu::kMaxNameLength)
               ? name.substr(0, MenuCharacterImportMenu::kMaxNameLength)
               : name;
}

} // namespace

bool MenuImportNameBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (event.key == kKeyTab)
        return true;
    return MenuEditBox::HandleKeyEvent(event);
}

// The campaign flag decides only which tabs are built; the kinds behind the first tab are the
// caller's sourceKind and targetKind. The list and the name field must both exist before the first
// FillList and TakeSelectedName at the end.
MenuCharacterImportMenu::MenuCharacterImportMenu(MenuControl* parent, MenuManager* owner, bool* accepted,
                                                 std::u16string* chosenName, std::u16string* newName, int sourceKind,
                                                 int targetKind, bool campaign)
    : MenuDialogWindow(parent, owner), accepted(accepted), chosenName(chosenName), newName(newName),
      currentTarget(targetKind), currentSource(sourceKind), firstTarget(targetKind), firstSource(sourceKind)
{
    // Cleared at once, so a dialog that goes away without an answer reads as not accepted.
    if (this->accepted != nullptr)
        *this->accepted = false;
    SetBackgroundColor(Color(0.0f, 0.0f, 0.3f, 0.2f));
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const float screenHeight = GetPosition().height;
    // The layout hangs on this height. A screen 768 high gives h = 484, so the frame starts at y =
    // (484 - 200) / 2 = 142, the panel is 394 high and the list 264.
    const float h = screenHeight * 0.5f + 100.0f;

    // 1. The frame and its title.
    frame = new MenuWindow(this, owner, Color(0.0f, 0.0f, 0.0f, 0.5f));
    frame->SetBorderStyle("Menu/BorderSimple*01.tex");
    frame->SetRect(20.0f, (h - 200.0f) * 0.5f, kCharacterImportFrameWidth, h);
    AddChild(frame);
    frame->AddChild(new MenuRichText(frame, "xtagCharImportTitle", nullptr, kCharacterImportFont, 20.0f, white, 250.0f,
                                     30.0f, false, -1, -1));

    // 2. The panel under the tabs.
    panel = new MenuWindow(frame, owner, Color(0.0f, 0.0f, 0.0f, 0.6f));
    panel->SetBorderStyle("Menu/BorderTab*01.tex");
    panel->SetRect(7.0f, 82.0f, 486.0f, h - 90.0f);
    frame->AddChild(panel);

    // 3. One tab for the campaign, two for custom games, each with its strip.
    auto makeTab = [&](const char* tag, const char* texture, float x, bool checked, MenuWindow*& strip) {
        auto* tab = new MenuButton(frame, tag, texture, kCharacterImportFont, 14.0f, white, x, 45.0f, nullptr, nullptr,
                                   true, false, 0);
        tab->SetChecked(checked);
        tab->AddListener(this);
        frame->AddChild(tab);
        // The strip covers y 81 to 84, across the panel's top edge at 82. It is returned through
        // the reference parameter because the lambda's result is the tab.
        strip = new MenuWindow(frame, owner, Color(0.0f, 0.0f, 0.0f, 0.6f));
        strip->SetRect(x + 3.0f, 81.0f, kCharacterImportTabWidth, 3.0f);
        frame->AddChild(strip);
        return tab;
    };
    if (campaign) {
        firstTab = makeTab("xtagCharImportKVCampaign", "Menu/OptionL*01.tex", 7.0f, true, firstStrip);
        // The border width shrinks with the number of tabs: 486 - 155 = 331 here, 486 - 308 = 178
        // with two.
        panel->SetBorderWidth(static_cast<int>(panel->GetPosition().width - 155.0f));
    } else {
        firstTab = makeTab("xtagCharImportKVCustom", "Menu/OptionL*01.tex", 7.0f, true, firstStrip);
        secondTab = makeTab("xtagCharImportKVZCampaign", "Menu/OptionC*01.tex", 160.0f, false, secondStrip);
        panel->SetBorderWidth(static_cast<int>(panel->GetPosition().width - 308.0f));
    }

    // 4. The list and the name field.
    panel->AddChild(new MenuRichText(panel, "tagMenuImport02", nullptr, kCharacterImportFont, 20.0f, white, 10.0f,
                                     35.0f, false, -1, -1));
    list = new MenuListBox(panel, owner, 10.0f, 39.0f, 466.0f, h - 220.0f, SoundDescriptor(), true);
    list->SetFont(kCharacterImportFont, 16.0f, white);
    list->AddColumn(200, "tagMenuImport03", nullptr, MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    list->AddColumn(220, "tagMenuImport04", nullptr, MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    list->AddColumn(50, "tagMenuImport05", nullptr, MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    // The list has its listener before the name field is made, which is why OnListBoxEvent tests
    // nameBox for null.
    list->AddListener(this);
    panel->AddChild(list);
    panel->AddChild(new MenuRichText(panel, "tagMenuImport06", nullptr, kCharacterImportFont, 14.0f, white, 10.0f,
                                     h - 150.0f, false, -1, -1));
    nameBox = new MenuImportNameBox(panel, "Menu/BorderTextBox*01.tex", kCharacterImportFont, white, 18.0f,
                                    Rect(10.0f, h - 149.0f, 466.0f, 20.0f), false);
    nameBox->SetMaxLength(kMaxNameLength);
    nameBox->SetFocus(true);
    panel->AddChild(nameBox);

    // 5. Import and Cancel.
    auto makeButton = [&](const char* tag) {
        auto* button = new MenuButton(panel, tag, "Menu/ButtonSmall*01.tex", kCharacterImportFont, 14.0f, white, 0.0f,
                                      0.0f, nullptr, nullptr, false, false, 0);
        button->AddListener(this);
        panel->AddChild(button);
        return button;
    };
    importButton = makeButton("tagMenuButton02");
    cancelButton = makeButton("tagMenuButton06");
    // The buttons are placed only now because their width is read from the finished button. They
    // sit evenly about the middle with one button's width between them: in a panel 486 wide,
    // buttons of 100 start at 93 and 293.
    const float panelWidth = panel->GetPosition().width;
    const float buttonWidth = importButton->GetPosition().width;
    importButton->SetPosition(panelWidth * 0.5f - buttonWidth * 1.5f, h - 120.0f);
    cancelButton->SetPosition(panelWidth * 0.5f + buttonWidth * 0.5f, h - 120.0f);

    // 6. The first tab's characters.
    FillList(firstSource, firstTarget);
    TakeSelectedName();
}

// Replaces both the rows and the taken names, so the two describe the same tab. A caller must
// refresh the name field afterwards, since this leaves it alone.
void MenuCharacterImportMenu::FillList(int sourceKind, int targetKind)
{
    existingNames.clear();
    list->Clear();
    std::vector<CharacterListEntry> sources;
    ScanCharacterFolder(sources, sourceKind, true);
    for (const CharacterListEntry& entry : sources) {
        const int row = list->AddRow();
        list->SetCellText(row, 0, entry.name);
        // A missing class, or a level of 0 in the next column, shows as a dash.
        list->SetCellText(row, 1, entry.classText.empty() ? u"-" : entry.classText);
        list->SetCellText(row, 2, entry.level == 0 ? u"-" : Utf8ToUtf16(std::to_string(entry.level)));
    }
    std::vector<CharacterListEntry> targets;
    ScanCharacterFolder(targets, targetKind, false);
    for (const CharacterListEntry& entry : targets)
        existingNames.push_back(entry.name);
}

// Both sides are folded, so "Hero" is refused when the target folder holds "HERO". The names are
// those of the last FillList; a character added to the folder later is not seen.
bool MenuCharacterImportMenu::NameExists(const std::u16string& name) const
{
    const std::u16string folded = PlayMenuCharacterList::FoldCase(name);
    return std::any_of(existingNames.begin(), existingNames.end(), [&](const std::u16string& existing) {
        return PlayMenuCharacterList::FoldCase(existing) == folded;
    });
}

void MenuCharacterImportMenu::TakeSelectedName()
{
    // A name listed longer than a typed one may be is cut as typing would.
    nameBox->SetText(CharacterImportCut(list->GetSelectedCellText(0)));
}

void MenuCharacterImportMenu::OnListBoxEvent(MenuListBox* listBox)
{
    if (listBox == list && nameBox != nullptr)
        TakeSelectedName();
}

// Needs the second tab to exist, which OnButtonEvent checks first. Any tab other than the first
// counts as the second.
void MenuCharacterImportMenu::SwitchTab(MenuButton* tab)
{
    const int index = tab == firstTab ? 0 : 1;
    if (index == shownTab) {
        // The press flipped the shown tab's look; it stays the shown one.
        tab->SetChecked(true);
        return;
    }
    shownTab = index;
    firstTab->SetChecked(index == 0);
    secondTab->SetChecked(index == 1);
    currentSource = index == 0 ? firstSource : secondSource;
    currentTarget = index == 0 ? firstTarget : secondTarget;
    list->Clear();
    FillList(currentSource, currentTarget);
    // Text typed under the other tab is replaced here by the name of the row now selected.
    TakeSelectedName();
}

void MenuCharacterImportMenu::OnButtonEvent(MenuButton* button)
{
    // The null test also matters for the tabs: in the campaign variant secondTab is null, and a
    // null button would match it below.
    if (button == nullptr || done)
        return;
    if (button == importButton) {
        const std::u16string typed = nameBox->GetText();
        // A refused name only queues a message. The dialog stays open with the text in place, and
        // nothing is written to the caller.
        if (typed.empty()) {
            QueueMessage("tagMenuError07");
            return;
        }
        if (NameExists(typed)) {
            QueueMessage("tagMenuError38");
            return;
        }
        done = true;
        if (accepted != nullptr)
            *accepted = true;
        // This is the full name from the row, not the one cut for the field, so it still matches
        // the source character when that name is longer than 14.
        if (chosenName != nullptr)
            *chosenName = list->GetSelectedCellText(0);
        if (newName != nullptr)
            *newName = typed;
    } else if (button == cancelButton) {
        done = true;
        if (accepted != nullptr)
            *accepted = false;
    } else if (button == firstTab || button == secondTab) {
        // With a single tab there is nothing to switch to, so only its checked look is put back.
        if (secondTab == nullptr)
            firstTab->SetChecked(true);
        else
            SwitchTab(button);
    }
}

bool MenuCharacterImportMenu::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // The child widgets get the key first. Escape then counts as Cancel on the press alone; its
    // release is reported as not handled.
    if (MenuWindow::HandleKeyEvent(event))
        return true;
    if (event.key != kKeyEscape || event.released != 0)
        return false;
    OnButtonEvent(cancelButton);
    return true;
}

} // namespace GAME
