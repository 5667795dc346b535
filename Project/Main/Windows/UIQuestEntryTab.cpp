/*
 * Shows the journal entry selected in the owner's current tree and rebuilds the page from it at
 * each update. OnUpdate reads title, text and reward lines from the tree view, merges equal
 * rewards, then stacks the texts downwards in one scroll window. With no tree or no selection the
 * same path runs on empty strings, which blanks the page. The texts belong to this page and the
 * scroll window gets plain pointers to them, so a text must be removed from it before it is
 * destroyed.
 */
#include "Main/Windows/UIQuestEntryTab.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/Tree/UITreeView.h"
#include "Main/Windows/UIQuestJournalTree.h"
#include "Main/Windows/UIWindowQuest.h"

namespace GAME {

namespace {

std::u16string QuestEntryLocalize(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

constexpr int kQuestEntryTextWidth = 255;
constexpr int kQuestEntryRewardWidth = 200;

} // namespace

UIQuestEntryTab::UIQuestEntryTab(UIWindowQuest* owner) : UIQuestTab(owner)
{
    for (UIScrollingText* text : {&title, &description, &rewardHeading}) {
        text->GetTextBox().SetText(u"");
        entryScroll.AddWidget(text);
    }
}

UIQuestEntryTab::~UIQuestEntryTab()
{
    for (UIScrollingText* text : {&title, &description, &rewardHeading})
        entryScroll.RemoveWidget(text);
    for (const auto& text : rewardTexts)
        entryScroll.RemoveWidget(text.get());
}

void UIQuestEntryTab::OnLoad(const std::string& recordName)
{
    const LoadTable& table = ObjectManager::Get()->GetLoadTable(recordName);
    const int width = static_cast<int>(ScaleX(static_cast<float>(kQuestEntryTextWidth)));
    for (UIScrollingText* text : {&title, &description}) {
        text->GetTextBox().SetWordWrap(true);
        text->GetTextBox().SetWidth(width, false);
        text->GetTextBox().SetText(u"");
    }
    // The description's style is applied just here; those of the title and the rewards are stored
    // and applied in OnUpdate.
    descriptionStyle = table.GetValue("FontStyle", "");
    description.GetTextBox().SetStyle(descriptionStyle);
    titleStyle = table.GetValue("DescriptionTitleStyle", "");
    rewardStyle = table.GetValue("RewardFontStyle", "");
    rewardTitleStyle = table.GetValue("RewardTitleFontStyle", "");
    if (const std::string record = table.GetValue("ScrollWindow", ""); !record.empty())
        entryScroll.LoadFromRecord(record);
}

std::vector<std::u16string> UIQuestEntryTab::MergeRewardLines(const std::vector<std::u16string>& lines)
{
    std::vector<std::u16string> merged;
    std::vector<int> counts;
    for (const std::u16string& line : lines) {
        const auto found = std::find(merged.begin(), merged.end(), line);
        if (found != merged.end()) {
            ++counts[found - merged.begin()];
            continue;
        }
        merged.push_back(line);
        counts.push_back(1);
    }
    // Suffixes wait until all lines are counted, as a line already changed would no longer match
    // its equals. Lines a, b, a give counts 2 and 1, so a gets the suffix with 2 and b stays as it
    // is.
    for (size_t i = 0; i < merged.size(); ++i) {
        if (counts[i] < 2)
            continue;
        const std::string number = std::to_string(counts[i]);
        std::u16string suffix = kCountFormat;
        // kCountFormat must contain %d: without it find returns npos and replace throws. The
        // number is plain digits, so widening it char by char is enough.
        suffix.replace(suffix.find(u"%d"), 2, std::u16string(number.begin(), number.end()));
        merged[i] += suffix;
    }
    return merged;
}

void UIQuestEntryTab::OnUpdate(int elapsed)
{
    UIQuestJournalTree* tree = owner != nullptr ? owner->GetCurrentJournalTree() : nullptr;
    std::vector<std::u16string> lines;
    std::u16string titleText;
    std::u16string fullText;
    bool received = false;
    if (tree != nullptr && tree->GetTree().GetSelectedNode() != nullptr) {
        const UITreeView& view = tree->GetTree();
        lines = MergeRewardLines(view.GetSelectedRewardLines());
        titleText = view.GetSelectedTitle();
        fullText = view.GetSelectedText();
        received = view.SelectedHasAddedLines();
    }
    title.GetTextBox().SetStyle(titleStyle);
    title.GetTextBox().SetText(titleText);
    description.GetTextBox().SetText(fullText);
    // Scrolls up only for a new text; doing so at every update would undo the reader's own
    // scrolling.
    if (fullText != lastDescription) {
        entryScroll.ScrollToTop();
        lastDescription = fullText;
    }
    // Each height is read after that text's content is set, and moves the next one down: heights
    // 20, 60 and 15 put the description at 20, the heading at 80 and the first reward at 95.
    float y = 0.0f;
    title.GetTextBox().SetPosition(Vec2(0.0f, y));
    y += title.GetRect().height;
    description.GetTextBox().SetPosition(Vec2(0.0f, y));
    y += description.GetRect().height;
    rewardHeading.GetTextBox().SetStyle(rewardTitleStyle);
    if (!fullText.empty() && !lines.empty())
        rewardHeading.GetTextBox().SetText(QuestEntryLocalize(received ? "tagLogRewardComplete" : "tagLogReward"));
    else
        rewardHeading.GetTextBox().SetText(u"");
    rewardHeading.GetTextBox().SetPosition(Vec2(0.0f, y));
    y += rewardHeading.GetRect().height;

    for (const auto& text : rewardTexts)
        entryScroll.RemoveWidget(text.get());
    rewardTexts.clear();
    for (const std::u16string& line : lines) {
        auto text = std::make_unique<UIScrollingText>();
        text->GetTextBox().SetStyle(rewardStyle);
        text->GetTextBox().SetWidth(kQuestEntryRewardWidth, false);
        text->GetTextBox().SetText(line);
        text->GetTextBox().SetPosition(Vec2(0.0f, y));
        y += text->GetRect().height;
        // The pointer stays valid after the move below and when the vector grows, because the text
        // object itself stays in place.
        entryScroll.AddWidget(text.get());
        rewardTexts.push_back(std::move(text));
    }
    // Comes last so that the scroll window works with the positions set in this pass.
    entryScroll.Update(elapsed);
}

void UIQuestEntryTab::OnRender(GraphicsCanvas& canvas, const Vec2& offset) { entryScroll.Render(canvas, offset, 1.0f); }

bool UIQuestEntryTab::OnMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    return entryScroll.HandleMouseEvent(event, offset, taker);
}

} // namespace GAME
