#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "MenuManagerFixture.h"

namespace GAME {

// The program on the demo showing the options screen (menu state 3); input goes in through the
// menu manager as the engine hands it over, frames are the program's own.
class OptionsScreenFixture : public MenuManagerFixture
{
protected:
    void OpenOptions(const std::vector<std::string>& arguments = {})
    {
        StartOnMenus(arguments);
        ASSERT_TRUE(PassUntil([this] { return menus->IsBackdropReady(); }));
        menus->SetMenuState(MenuManager::kOptionsState);
        Pass();
        ASSERT_NE(Screen(), nullptr);
    }
    // The options screen while it is the manager's; null once another screen replaced it.
    MenuOptionsMenu* Screen() const
    {
        const std::vector<MenuControl*>& screens = menus->GetMenuWindow().GetChildren();
        return screens.empty() ? nullptr : dynamic_cast<MenuOptionsMenu*>(screens.back());
    }
    void Key(uint32_t key)
    {
        for (int released : {0, 1}) {
            InputDevice::ButtonEvent event;
            event.key = key;
            event.released = released;
            menus->HandleKeyEvent(event);
        }
    }
    void Mouse(int type, const Vec2& at)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = at.x;
        event.y = at.y;
        menus->HandleMouseEvent(event);
    }
    static Vec2 Middle(const Rect& rect) { return Vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f); }
    void Click(const Vec2& at)
    {
        Mouse(InputDevice::MouseEvent::TypeState, at);
        Mouse(InputDevice::MouseEvent::TypeLeftDown, at);
        Mouse(InputDevice::MouseEvent::TypeLeftUp, at);
    }
    void Click(MenuControl* control) { Click(Middle(control->GetPosition())); }
    // Opens the box and picks the item as the player would.
    void Pick(MenuDropBox* box, int index)
    {
        Click(Middle(box->GetBoxRect()));
        ASSERT_TRUE(box->IsOpen());
        Pass();  // the open list takes its size when drawn
        const Vec2 row(box->GetListRect().x + 10.0f, box->GetListRect().y + box->GetTextInsetY() + 6.0f +
                                                         box->GetRowHeight() * static_cast<float>(index));
        Mouse(InputDevice::MouseEvent::TypeState, row);
        Mouse(InputDevice::MouseEvent::TypeLeftDown, row);
        Mouse(InputDevice::MouseEvent::TypeLeftUp, row);
    }
    // The text of the box the screen shows; empty when none.
    std::u16string ShownMessage() const
    {
        MenuMessageBox* box = Screen() != nullptr ? Screen()->GetActiveMessageBox() : nullptr;
        return box != nullptr ? box->GetLabel()->GetText() : std::u16string();
    }
    static std::u16string Text(const char* tag)
    {
        const char16_t* text = LocalizationManager::Instance()->Localize(tag);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string OptionsPath() const { return UserPath("Settings/options.txt"); }
    std::string KeysPath() const { return UserPath("Settings/keybindings.txt"); }
};

} // namespace GAME
