#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Windows/UIQuestTab.h"

namespace GAME {

class UIBitmap;

// The Log tab's page for the selected marker: its title, description,
// summary and objectives with their check boxes, the newest on top.
class UIQuestSummaryTab : public UIQuestTab
{
public:
    explicit UIQuestSummaryTab(UIWindowQuest* owner);
    ~UIQuestSummaryTab() override;

    // Takes every objective line and check box out of the scroll window.
    void ClearBullets();

    UIScrollingText& GetTitleText() { return title; }
    UIScrollingText& GetSecondaryText() { return secondary; }
    UIScrollingText& GetDescriptionText() { return description; }
    const std::vector<std::unique_ptr<UIScrollingText>>& GetBulletTexts() const { return bulletTexts; }
    const std::vector<UIBitmap*>& GetBulletBoxes() const { return bulletBoxes; }

protected:
    void OnLoad(const std::string& recordName) override;
    void OnUpdate(int elapsed) override;

private:
    void Layout();

    std::string styleTitle;
    std::string styleSecondary;
    std::string styleDescription;
    std::string styleMarker;
    std::string styleMarkerComplete;
    UIScrollingText title;
    UIScrollingText secondary;
    UIScrollingText description;
    std::vector<std::unique_ptr<UIScrollingText>> bulletTexts;
    std::vector<UIBitmap*> bulletBoxes;
    std::u16string defaultText;
};

} // namespace GAME
