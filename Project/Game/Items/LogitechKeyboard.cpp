/*
 * Builds a fixed set of pages on a small keyboard display and keeps the visible one filled with
 * the player's figures. UpdateStats drives it: it picks the page from the player's presence and
 * the soft buttons, refills the text through FillPage when a page was chosen or the refresh time
 * has come, and then updates the device. The UpdateScreen methods gather values, turn them into
 * localized lines and write them into text controls made once by the constructor. A null device
 * marks a display that did not open.
 */
#include "Game/Items/LogitechKeyboard.h"

#include <cmath>
#include <initializer_list>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Items/Player.h"

namespace GAME {

namespace {

// The localized text of the tag with the value filled in, as narrow text.
template <class Value>
std::string LogitechLine(const char* tag, const Value& value)
{
    // A missing localization manager or a null text yields an empty string, so a page then shows a
    // blank line and its other lines keep their places.
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
        return std::string();
    const char16_t* text = localization->Localize(tag, value);
    return text != nullptr ? localization->ToChar(std::u16string(text)) : std::string();
}

// Rounds towards negative infinity, where a plain cast would round towards zero: -0.5 gives -1,
// not 0.
int LogitechFloor(double value)
{
    return static_cast<int>(std::floor(value));
}

} // namespace

LogitechKeyboard::LogitechKeyboard(std::unique_ptr<LcdDevice> lcd) : device(std::move(lcd))
{
    // Dropping the device here is what turns the later methods into no-ops, since they test the
    // pointer and not a separate flag.
    if (device == nullptr || !device->Open(kAppletName, false, false, kScreenWidth, kScreenHeight)) {
        device.reset();
        return;
    }
    title = device->AddStaticText(LcdDevice::TextSizeMedium, LcdDevice::AlignCentre, kScreenWidth, 1);
    device->SetOrigin(title, 0, 0);
    device->SetText(title, kAppletName);
    // Controls are added to the page last given to ModifyControlsOnPage, so each new page is
    // selected before its text is made. The order matters: SwitchPage addresses pages by number,
    // and pageText[0] to pageText[2] must belong to pages 1 to 3.
    for (int& text : pageText) {
        device->ModifyControlsOnPage(device->AddNewPage());
        text = device->AddStaticText(LcdDevice::TextSizeSmall, LcdDevice::AlignLeft, kScreenWidth, 3);
        device->SetOrigin(text, 0, 0);
    }
    // The fourth stats page has two controls, each half the width, with the right one starting at
    // pixel 80.
    device->ModifyControlsOnPage(device->AddNewPage());
    defenseLeft = device->AddStaticText(LcdDevice::TextSizeSmall, LcdDevice::AlignLeft, kScreenWidth / 2, 3);
    device->SetOrigin(defenseLeft, 0, 0);
    defenseRight = device->AddStaticText(LcdDevice::TextSizeSmall, LcdDevice::AlignLeft, kScreenWidth / 2, 3);
    device->SetOrigin(defenseRight, kScreenWidth / 2, 0);
    // Goes back to the title page, matching the initial currentPage of 0.
    device->ModifyControlsOnPage(0);
    device->Update();
    device->SetAsForeground(true);
}

LogitechKeyboard::~LogitechKeyboard()
{
    // A device that failed to open was already reset, so only an opened one is closed.
    if (device != nullptr)
        device->Close();
}

// Shows a page without filling it; UpdateStats does that right after a switch. A number of 5 or
// more is ignored and the current page stays.
void LogitechKeyboard::SwitchPage(uint32_t page)
{
    if (device == nullptr || page >= kPages)
        return;
    device->ModifyControlsOnPage(static_cast<int>(page));
    currentPage = page;
    device->ShowPage(static_cast<int>(page));
}

void LogitechKeyboard::UpdateStats(Player* player)
{
    if (device == nullptr)
        return;
    if (player != nullptr) {
        bool changed = false;
        // The title page is only for having no player, so page 1 replaces it as soon as there is
        // one, also after a return from the menus.
        if (currentPage == 0) {
            SwitchPage(1);
            changed = true;
        }
        // Buttons 0 to 3 choose pages 1 to 4. The lowest triggered button wins, and the later ones
        // are not asked in that call.
        for (int button = 0; button < kSoftButtons; ++button) {
            if (device->ButtonTriggered(button)) {
                SwitchPage(static_cast<uint32_t>(button) + 1);
                changed = true;
                break;
            }
        }
        const int now = GetMachineTime();
        // A chosen page is filled at once; otherwise the text waits for its time. A fill at 1000
        // sets nextRefresh to 1500, so a call at 1400 without a button leaves the text alone.
        if (changed || now >= nextRefresh) {
            FillPage(player);
            nextRefresh = now + kRefreshMs;
        }
    } else if (currentPage != 0) {
        SwitchPage(0);
    }
    device->Update();
}

void LogitechKeyboard::FillPage(Player* player)
{
    switch (currentPage) {
    case 1: UpdateScreen1(player); break;
    case 2: UpdateScreen2(player); break;
    case 3: UpdateScreen3(player); break;
    case 4: UpdateScreen4(player); break;
    default: break;
    }
}

void LogitechKeyboard::UpdateScreen1(Player* player)
{
    if (device == nullptr || player == nullptr)
        return;
    LocalizationManager* localization = LocalizationManager::Instance();
    const std::string className = localization != nullptr ? localization->ToChar(player->GetClassNameA()) : "";
    device->SetText(pageText[0], player->GetPlayerNameInChar() + "\n" + className + "\n"
                                         + LogitechLine("xtagLogitech01", static_cast<int>(player->GetCharLevel())));
}

void LogitechKeyboard::UpdateScreen2(Player* player)
{
    if (device == nullptr || player == nullptr)
        return;
    // The rate is floored to whole kills: 250 kills in 60 minutes show as 4.
    const double kills = std::floor(static_cast<double>(player->GetPlayStats().GetKills()));
    const uint32_t minutes = player->GetPlayStats().GetPlayTimeInMinutes();
    // Less than a minute played has no rate yet: shown as 0.
    const int perMinute = minutes > 0 ? LogitechFloor(kills / static_cast<double>(minutes)) : 0;
    const ExperienceLevelControl& level = player->GetLevelControl();
    // Subtracting in signed 64 bits lets points beyond the threshold give a negative number
    // instead of wrapping round.
    const int toNext = static_cast<int>(static_cast<int64_t>(level.GetNextLevelExperience())
                                        - static_cast<int64_t>(player->GetExperiencePoints()));
    device->SetText(pageText[1], LogitechLine("xtagLogitech02", static_cast<int>(kills)) + "\n"
                                         + LogitechLine("xtagLogitech03", perMinute) + "\n"
                                         + LogitechLine("xtagLogitech04", toNext));
}

void LogitechKeyboard::UpdateScreen3(Player* player)
{
    if (device == nullptr || player == nullptr)
        return;
    uint32_t first = 0;
    uint32_t second = 0;
    player->CalculateUIDamageValues(first, second);
    // Attack speed counts as a percentage of the summed damage: speed 125 with values 30 and 45
    // gives 1.25 * 75 = 93.75, shown as 93.
    const double damage = static_cast<double>(player->CalculateAttackSpeed()) * 0.01
                          * (static_cast<double>(first) + static_cast<double>(second));
    device->SetText(pageText[2],
                    LogitechLine("xtagLogitech05", LogitechFloor(damage)) + "\n"
                            + LogitechLine("xtagLogitech06", LogitechFloor(player->DesignerCalculateOffensiveAbility(0.0f)))
                            + "\n"
                            + LogitechLine("xtagLogitech07",
                                           LogitechFloor(player->DesignerCalculateDefensiveAbility(0.0f))));
}

void LogitechKeyboard::UpdateScreen4(Player* player)
{
    if (device == nullptr || player == nullptr)
        return;
    // The accumulator starts empty on every fill. It has to be gathered from the player and then
    // processed before the totals are read.
    CombatAttributeAccumulator defenses;
    player->GetAllDefenseAttributes(defenses);
    defenses.ProcessDefense(*player, 0.0f, 0.0f, 0.0f, 0.0f);
    // Totals go to the localizer as doubles, without the flooring used on the other pages.
    const auto total = [&defenses](int type) {
        return static_cast<double>(defenses.GetTotalDefenseType(static_cast<CombatAttributeType>(type)));
    };
    device->SetText(defenseLeft, LogitechLine("xtagLogitech08", total(6)) + "\n" + LogitechLine("xtagLogitech09", total(5))
                                         + "\n" + LogitechLine("xtagLogitech10", total(8)));
    device->SetText(defenseRight,
                    LogitechLine("xtagLogitech11", total(7)) + "\n" + LogitechLine("xtagLogitech12", total(4)));
}

} // namespace GAME
