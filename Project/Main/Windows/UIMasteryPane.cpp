/*
 * Lets the player choose a mastery: hovering over a button shows its picture and description, and
 * pressing it asks the owning skills window to put a pane for that mastery in this tab.
 * HandleMouseEvent records the hovered entry, Update turns it into picture and text, and
 * OnButtonEvent passes it to the owner. The owner and tab index have to be set before
 * LoadFromRecord, which gives the tab its title. A press may disable the pane in the middle of an
 * event, so the event methods test for that.
 */
#include "Main/Windows/UIMasteryPane.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Windows/UIWindowSkills.h"

namespace GAME {

// Shared by all panes of this class. Once a description has been shown, the default text stays
// away until a pane is shown or constructed.
bool UIMasteryPane::descriptionShown = false;

UIMasteryPane::UIMasteryPane()
{
    kind = KindMasteryChoice;
    descriptionShown = false;
    // The window holds the text by pointer although it is a member here, so the destructor has to
    // take it out again.
    descriptionWindow.AddWidget(&descriptionText);
}

UIMasteryPane::~UIMasteryPane()
{
    // The window would delete what it holds: the text is ours.
    descriptionWindow.RemoveWidget(&descriptionText);
}

void UIMasteryPane::LoadFromRecord(const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    if (!recordName.empty())
        objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadPanePosition(table);
    baseBitmap.LoadFromRecord(table.GetValue("masteryBaseBitmap", ""));
    defaultTextTag = table.GetValue("masteryDefaultTextTag", "");
    const std::string title = table.GetValue("masteryTabTitle", "");
    if (ownerWindow != nullptr)
        ownerWindow->SetTabTitle(tabIndex, Localized(title));
    selectedBitmap.LoadFromRecord(table.GetValue("masterySelectedMasteryBitmap", ""));
    descriptionWindow.LoadFromRecord(table.GetValue("masterySelectedMasteryDescriptionScrollWindow", ""));
    descriptionText.LoadFromRecord(table.GetValue("masterySelectedMasteryDescription", ""));
    descriptionText.GetTextBox().SetWordWrap(true);

    std::vector<std::string> buttons, labels, pictures, descriptions;
    table.GetArrayValue("masteryMasteryButtons", buttons);
    table.GetArrayValue("masteryMasteryText", labels);
    table.GetArrayValue("masteryMasterySelectedBitmapNames", pictures);
    table.GetArrayValue("masteryMasterySelectedDescriptionTags", descriptions);
    // These three lists must match in length, or pictures and descriptions could belong to the
    // wrong button. On a mismatch the existing entries are kept.
    if (buttons.size() != pictures.size() || buttons.size() != descriptions.size())
        return;
    // The old group goes before the entries are cleared, because it holds plain pointers to
    // buttons that the entries own.
    masteryButtons = std::make_unique<UIRadioButtonGroup>();
    entries.clear();
    // Labels are not part of the test above, so the shortest list decides: nine buttons with eight
    // labels give eight entries.
    const size_t count = std::min({buttons.size(), labels.size(), pictures.size(), descriptions.size(), kMaxEntries});
    for (size_t i = 0; i < count; ++i) {
        MasteryChoice choice;
        choice.button = std::make_unique<UIBitmapButton>();
        choice.button->LoadFromRecord(buttons[i]);
        choice.label = std::make_unique<UITagText>();
        choice.label->LoadFromRecord(labels[i]);
        choice.descriptionTag = descriptions[i];
        choice.picture = pictures[i];
        // The group's pointer stays valid when the entry is moved into the vector, since only the
        // unique_ptr moves and not the button.
        masteryButtons->AddButton(choice.button.get(), this);
        entries.push_back(std::move(choice));
    }
}

void UIMasteryPane::OnShow() { descriptionShown = false; }

void UIMasteryPane::Update(int elapsed)
{
    if (disabled)
        return;
    UITextBox& box = descriptionText.GetTextBox();
    // The width is set before the text so that the wrapping follows the scroll window's present
    // size.
    box.SetWidth(static_cast<int>(descriptionWindow.GetRect().width), false);
    // The mouse code changes hoveredIndex only when another button takes the event, so the last
    // description stays while the pointer is elsewhere, for instance when scrolling it.
    if (hoveredIndex >= 0 && hoveredIndex < static_cast<int>(entries.size())) {
        const MasteryChoice& entry = entries[hoveredIndex];
        selectedBitmap.SetTexture(entry.picture);
        box.SetText(Localized(entry.descriptionTag));
        descriptionShown = true;
    } else {
        // The default text is for a pane where nothing has been hovered yet; after that the box is
        // left empty.
        box.SetText(descriptionShown ? std::u16string() : Localized(defaultTextTag));
    }
    // Comes last because it has to fit the text chosen above.
    FitDescription(descriptionWindow, descriptionText, elapsed);
}

void UIMasteryPane::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (disabled)
        return;
    const Vec2 origin = offset + position;
    baseBitmap.Render(canvas, origin, alpha);
    selectedBitmap.Render(canvas, origin, alpha);
    descriptionWindow.Render(canvas, origin, alpha);
    for (MasteryChoice& entry : entries) {
        entry.button->Render(canvas, origin, alpha);
        entry.label->Render(canvas, origin, alpha);
    }
}

bool UIMasteryPane::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (disabled)
        return false;
    const Vec2 origin = offset + position;
    bool taken = descriptionWindow.HandleMouseEvent(event, origin, taker);
    // A press here can reach OnButtonEvent and, through SetPane, disable this pane before the call
    // returns.
    masteryButtons->HandleMouseEvent(event, origin, taker);
    // The pane may have been retired by the press it just heard.
    if (disabled)
        return true;
    otherButtons.HandleMouseEvent(event, origin, taker);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].button->HandleMouseEvent(event, origin, taker))
            continue;
        // Scrolls up only when the entry changes; otherwise each mouse movement over the same
        // button would undo the player's scrolling.
        if (hoveredIndex != static_cast<int>(i))
            descriptionWindow.ScrollToTop();
        hoveredIndex = static_cast<int>(i);
        taken = true;
        // The first button that takes the event wins, so one entry at most becomes the hovered
        // one.
        break;
    }
    UpdateRollover(taken, taker != nullptr ? *taker : nullptr, event);
    return taken;
}

void UIMasteryPane::OnButtonEvent(int event, UIButton* button)
{
    if (disabled || event != UIButtonListener::EventPressed)
        return;
    // The search makes sure that the button belongs to an entry; presses from other buttons are
    // ignored. The index passed on is the one the mouse code stored.
    for (const MasteryChoice& entry : entries) {
        if (entry.button.get() != button)
            continue;
        if (ownerWindow != nullptr)
            ownerWindow->SetPane(tabIndex, hoveredIndex);
        // Leaves at once, as SetPane may have retired the pane.
        return;
    }
}

void UIMasteryPane::SetExcludedMastery(int index)
{
    // Every entry is restored first, so one mastery at most is excluded: after calls with 2 and
    // then 5, only 5 is greyed out. An index out of range, such as -1, just lifts the exclusion.
    for (MasteryChoice& entry : entries) {
        entry.button->SetDisabled(false, false);
        entry.label->SetColorOverride(false);
    }
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    MasteryChoice& excluded = entries[index];
    excluded.button->SetDisabled(true, true);
    excluded.label->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The override switch puts the grey to use; turning it off above brings back the label's own
    // colour.
    excluded.label->SetColorOverride(true);
}

} // namespace GAME
