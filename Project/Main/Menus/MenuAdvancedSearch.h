#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Main/Menus/AdvancedSearchFile.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuButton;
class MenuEditBox;
class MenuRichText;
class MenuToggleButton;

// One kind of game in the advanced search: its label (a text or a flag
// texture) with a Show and a Hide toggle, Show checked when built.
class MenuSearchRow
{
public:
    MenuSearchRow(MenuWindow* panel, MenuButtonListener* listener, int index, float y);

    bool IsHidden() const;
    void SetHidden(bool value);

    MenuRichText* GetLabel() const { return label; }
    MenuToggleButton* GetShowToggle() const { return showToggle; }
    MenuToggleButton* GetHideToggle() const { return hideToggle; }

private:
    MenuRichText* label = nullptr;
    MenuToggleButton* showToggle = nullptr;
    MenuToggleButton* hideToggle = nullptr;
};

// The internet browser's modal search window: a ping limit, a
// maximum-players limit and, for twelve kinds of game, show or hide. Search
// turns the choices into an extra clause of the matchmaking filter (written
// into the browser's fields with the limits and the skip-query flag) and
// remembers them in "AdvancedSearch.mnu"; Cancel leaves everything but the
// clause, which it empties.
class MenuAdvancedSearch : public MenuDialogWindow
{
public:
    static constexpr int kRowCount = AdvancedSearchSettings::kRowCount;

    // The four values belong to the browser and outlive the window.
    MenuAdvancedSearch(MenuControl* parent, MenuManager* manager, std::u16string* clause, uint8_t* skipQuery,
                       int* maxPlayersLimit, int* pingLimit);
    ~MenuAdvancedSearch() override;

    virtual bool IsClosed() const { return closed; }
    virtual bool IsCancelled() const { return cancelled; }
    virtual MenuWindow* GetPanel() const { return panel; }
    virtual void BuildClause();
    virtual void LoadSettings();
    virtual void SaveSettings();

    void OnButtonEvent(MenuButton* button) override;
    void OnEditBoxEvent(MenuEditBox* editBox) override;

    void Search();
    void Cancel();

    // The clause one hidden row adds; empty for a row without a key.
    static std::u16string RowClause(int row);

    MenuEditBox* GetPingBox() const { return pingBox; }
    MenuEditBox* GetMaxPlayersBox() const { return maxPlayersBox; }
    MenuSearchRow* GetRow(int index) const { return index >= 0 && index < kRowCount ? rows[index] : nullptr; }
    MenuButton* GetSearchButton() const { return searchButton; }
    MenuButton* GetCancelButton() const { return cancelButton; }

private:
    std::u16string* clause;
    uint8_t* skipQuery;
    int* maxPlayersLimit;
    int* pingLimit;
    bool closed = false;
    bool cancelled = true;
    MenuWindow* panel = nullptr;
    MenuEditBox* pingBox = nullptr;
    MenuEditBox* maxPlayersBox = nullptr;
    std::array<MenuSearchRow*, kRowCount> rows{};
    MenuButton* searchButton = nullptr;
    MenuButton* cancelButton = nullptr;
};

} // namespace GAME
