#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Platform/LcdDevice.h"

namespace GAME {

class Player;

// Status pages of the local hero on a keyboard's own small display (160 by
// 43 pixels), switched with its four soft buttons: a title page while there
// is no hero, then name, class and level; kills and experience; attack
// values; defenses. On a machine without such a display nothing is drawn.
class LogitechKeyboard
{
public:
    static constexpr const char* kAppletName = "Kestrova: Vorlund";
    static constexpr int kScreenWidth = 160;
    static constexpr int kScreenHeight = 43;
    static constexpr int kRefreshMs = 500;
    static constexpr uint32_t kPages = 5;
    static constexpr int kSoftButtons = 4;

    // Opens the display; a device that does not open is let go, and every
    // later call does nothing.
    explicit LogitechKeyboard(std::unique_ptr<LcdDevice> device = std::make_unique<NullLcdDevice>());
    virtual ~LogitechKeyboard();

    LogitechKeyboard(const LogitechKeyboard&) = delete;
    LogitechKeyboard& operator=(const LogitechKeyboard&) = delete;

    // The hero, or null in the menus.
    virtual void UpdateStats(Player* player);
    void SwitchPage(uint32_t page);
    void UpdateScreen1(Player* player);
    void UpdateScreen2(Player* player);
    void UpdateScreen3(Player* player);
    void UpdateScreen4(Player* player);

    uint32_t GetCurrentPage() const { return currentPage; }
    bool IsConnected() const { return device != nullptr; }

private:
    void FillPage(Player* player);

    int title = LcdDevice::kNoObject;
    int pageText[3] = {LcdDevice::kNoObject, LcdDevice::kNoObject, LcdDevice::kNoObject};
    int defenseLeft = LcdDevice::kNoObject;
    int defenseRight = LcdDevice::kNoObject;
    int nextRefresh = 0;
    uint32_t currentPage = 0;
    std::unique_ptr<LcdDevice> device;
};

} // namespace GAME
