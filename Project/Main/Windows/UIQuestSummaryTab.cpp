/*
 * Fills the scroll window with the selected marker's summary and objectives, rebuilt from the
 * marker on each update. ClearBullets takes out the previous lines, OnUpdate sets the texts and
 * adds a line and a check box per shown objective, and Layout then stacks them by height. The line
 * texts belong to this page, while the check boxes are borrowed from the marker's log entries. The
 * lists bulletTexts and bulletBoxes run in parallel, index for index.
 */
#include "Main/Windows/UIQuestSummaryTab.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Windows/UIQuestLogEntry.h"
#include "Main/Windows/UIQuestMapMarker.h"
#include "Main/Windows/UIWindowQuest.h"

namespace GAME {

namespace {

std::u16string QuestSummaryLocalize(const std::string& tag)
{
    // A missing manager, an empty tag and a failed lookup all give an empty string, so callers can
    // pass the result straight to a text box.
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized =
        texts != nullptr && !tag.empty() ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

constexpr float kQuestSummaryBulletWidth = 250.0f;
constexpr float kQuestSummaryTextWidth = 246.0f;

} // namespace

UIQuestSummaryTab::UIQuestSummaryTab(UIWindowQuest* owner) : UIQuestTab(owner)
{
    for (UIScrollingText* text : {&title, &secondary, &description}) {
        text->GetTextBox().SetWidth(static_cast<int>(kQuestSummaryTextWidth), false);
        text->GetTextBox().SetText(u"");
    }
    description.GetTextBox().SetWordWrap(true);
    scrollWindow.AddWidget(&secondary);
    scrollWindow.AddWidget(&description);
}

UIQuestSummaryTab::~UIQuestSummaryTab()
{
    // The scroll window belongs to the base class and outlives this class's members, so it has to
    // let go of the texts before they are destroyed.
    ClearBullets();
    scrollWindow.RemoveWidget(&secondary);
    scrollWindow.RemoveWidget(&description);
}

void UIQuestSummaryTab::OnLoad(const std::string& recordName)
{
    // The table is already loaded: UIQuestTab::LoadFromRecord loads it and then calls this hook
    // with the same record name.
    const LoadTable& table = ObjectManager::Get()->GetLoadTable(recordName);
    styleTitle = table.GetValue("fontStyleTitle", "");
    styleSecondary = table.GetValue("fontStyleSecondary", "");
    styleDescription = table.GetValue("fontStyleDescription", "");
    styleMarker = table.GetValue("fontStyleMapMarker", "");
    styleMarkerComplete = table.GetValue("fontStyleMapMarkerComplete", "");
    title.GetTextBox().SetStyle(styleTitle);
    secondary.GetTextBox().SetStyle(styleSecondary);
    description.GetTextBox().SetStyle(styleDescription);
    if (const std::string tag = table.GetValue("defaultTextTag", ""); !tag.empty()) {
        defaultText = QuestSummaryLocalize(tag);
        description.GetTextBox().SetText(defaultText);
    }
    // Replaces the width set in the constructor. On a downsized screen 800 wide, a textBoxWidth of
    // 256 becomes 256 * 800 / 1024 = 200.
    const int width = static_cast<int>(ScaleX(static_cast<float>(table.GetInt("textBoxWidth", 0))));
    for (UIScrollingText* text : {&title, &secondary, &description})
        text->GetTextBox().SetWidth(width, true);
}

void UIQuestSummaryTab::ClearBullets()
{
    // Widgets leave the scroll window before the clear below destroys the texts it points to. The
    // boxes are just forgotten, since the entries own them.
    for (const auto& text : bulletTexts)
        scrollWindow.RemoveWidget(text.get());
    for (UIBitmap* box : bulletBoxes)
        scrollWindow.RemoveWidget(box);
    bulletTexts.clear();
    bulletBoxes.clear();
}

void UIQuestSummaryTab::OnUpdate(int /*elapsed*/)
{
    UIQuestMapMarker* marker = owner != nullptr ? owner->GetSelectedMarker() : nullptr;
    ClearBullets();
    if (marker != nullptr) {
        // The default text serves until a marker is first selected. After that, a page without a
        // marker shows an empty description.
        defaultText.clear();
        title.GetTextBox().SetText(marker->GetTitle() + u"^n");
        secondary.GetTextBox().SetText(QuestSummaryLocalize(marker->GetDescriptionTag()));
        description.GetTextBox().SetText(QuestSummaryLocalize(marker->GetLogTextTag()));
        for (UIQuestLogEntry* bullet : marker->GetBullets()) {
            // A skipped objective adds neither text nor box, which keeps the two lists in step for
            // Layout.
            if (!bullet->IsShown())
                continue;
            auto text = std::make_unique<UIScrollingText>();
            text->GetTextBox().SetStyle(bullet->IsChecked() ? styleMarkerComplete : styleMarker);
            text->GetTextBox().SetWidth(static_cast<int>(ScaleX(kQuestSummaryBulletWidth)), false);
            text->GetTextBox().SetText(u"- " + bullet->GetTitleText());
            scrollWindow.AddWidget(text.get());
            bulletTexts.push_back(std::move(text));
            // GetCheckBox also refreshes the texture from the done flag, so a new tick shows up
            // with this rebuild.
            UIBitmap* box = bullet->GetCheckBox();
            scrollWindow.AddWidget(box);
            bulletBoxes.push_back(box);
        }
    } else {
        title.GetTextBox().SetText(u"");
        secondary.GetTextBox().SetText(u"");
        description.GetTextBox().SetText(defaultText);
    }
    // Layout reads the heights of the texts, so it has to follow the SetText calls.
    Layout();
}

void UIQuestSummaryTab::Layout()
{
    // The running y starts below the title, and each block begins where the one before it ended.
    float y = title.GetRect().height;
    secondary.GetTextBox().SetPosition(Vec2(0.0f, y));
    y += secondary.GetRect().height;
    description.GetTextBox().SetPosition(Vec2(0.0f, y));
    y += description.GetRect().height;
    // The newest objective on top.
    for (size_t i = bulletTexts.size(); i-- > 0;) {
        // With three objectives i takes 2, 1, 0. The loop tests i before decrementing it, so the
        // unsigned index doesn't wrap inside the body.
        UIBitmap* box = bulletBoxes[i];
        box->SetPosition(Vec2(0.0f, y));
        bulletTexts[i]->GetTextBox().SetPosition(Vec2(box->GetWidth() + 3.0f, y));
        // The taller of the two sets the step: a text of 14 beside a box of 16 moves y from 60 to
        // 76.
        y += std::max(bulletTexts[i]->GetRect().height, box->GetHeight());
    }
}

} // namespace GAME
