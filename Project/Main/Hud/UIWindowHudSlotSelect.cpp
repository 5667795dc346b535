/*
 * Builds, pages and draws a grid of choices for one hot slot, and hands the clicked choice to that
 * slot. Showing runs Build, which fills the columns through AddIcon, then Layout, which settles
 * the cell size and how many columns fit; hiding deletes the icons. Render and HandleMouseEvent
 * both place icons from GetGridRect with the same column and row steps, so the two loops must
 * change together. The slot must be set, and the player id must name an existing player, before
 * showing, or the grid stays empty.
 */
#include "Main/Hud/UIWindowHudSlotSelect.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRollover.h"

namespace GAME {

namespace {

// Either mouse button picks a choice or turns a page.
bool SlotSelectIsPress(const InputDevice::MouseEvent& event)
{
    return event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
}

// Passes the tag through the generic format entry. The result is an empty string, not a null, when
// there is no manager or no text.
std::u16string SlotSelectLocalized(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

UIWindowHudSlotSelect::UIWindowHudSlotSelect()
{
    // The indices follow the order of kFrameTextures: the corners upper left, lower left, upper
    // right, lower right, then left, right, top, bottom. Reordering that table means changing
    // these lines.
    frame.GetUpperLeft().SetTexture(kFrameTextures[0]);
    frame.GetLowerLeft().SetTexture(kFrameTextures[1]);
    frame.GetUpperRight().SetTexture(kFrameTextures[2]);
    frame.GetLowerRight().SetTexture(kFrameTextures[3]);
    frame.GetLeft().SetTexture(kFrameTextures[4]);
    frame.GetRight().SetTexture(kFrameTextures[5]);
    frame.GetTop().SetTexture(kFrameTextures[6]);
    frame.GetBottom().SetTexture(kFrameTextures[7]);
}

UIWindowHudSlotSelect::~UIWindowHudSlotSelect()
{
    // The HUD that owns the rollover window may be going first: the icons
    // simply go.
    columns.clear();
    // The sound is given back to the manager that made it, unless the manager is already gone at
    // shutdown.
    if (selectSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(selectSound, __FILE__, __LINE__);
}

void UIWindowHudSlotSelect::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    background = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                       table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundAlpha", 0.0f));
    leftOffset = static_cast<float>(table.GetInt("windowLeftPixelOffset", 0));
    bottomOffset = static_cast<float>(table.GetInt("windowBottomPixelOffset", 0));
    separatorX = static_cast<float>(table.GetInt("buttonXPixelSeparator", 0));
    separatorY = static_cast<float>(table.GetInt("buttonYPixelSeparator", 0));
    // The offsets were just read afresh from the record, so loading again does not scale them
    // twice.
    if (IsUIDownsized()) {
        ScaleXValues({&leftOffset, &separatorX});
        ScaleYValues({&bottomOffset, &separatorY});
    }
    maxVertical = table.GetInt("maxVerticalSkills", kDefaultMaxVertical);
    // A second load drops the old sound first. The pointer is nulled even if no new sound follows,
    // so a record without one leaves the window silent instead of pointing at a destroyed object.
    if (selectSound != nullptr)
        objects->DestroyObjectEx(selectSound, __FILE__, __LINE__);
    selectSound = nullptr;
    const std::string sound = table.GetValue("skillSelectSound", "");
    if (!sound.empty())
        selectSound = objects->CreateObjectFromFile<SoundPak>(sound);
    pickTemplate = table.GetValue("pickTemplate", "");
    prevTemplate = table.GetValue("prevTemplate", "");
    nextTemplate = table.GetValue("nextTemplate", "");
    const std::string health = table.GetValue("defaultHealthBitmap", "");
    const std::string mana = table.GetValue("defaultManaBitmap", "");
    // Set on the class and not on one option, so the defaults are in place before Build makes any
    // potion choice.
    HotSlotOptionPotion::SetDefaultPotionData(HotSlotOption::SLOT_TYPE_HEALTH_POTION, health, health,
                                              SlotSelectLocalized("tagHUDHealthPotion"));
    HotSlotOptionPotion::SetDefaultPotionData(HotSlotOption::SLOT_TYPE_MANA_POTION, mana, mana,
                                              SlotSelectLocalized("tagHUDEnergyPotion"));
    // The paging icons are members and outlive the columns, so they are made once. A later load
    // changes pickTemplate for the next Build but leaves these two as they were.
    if (!pagingIconsMade) {
        pagingIconsMade = true;
        nextIcon.LoadFromRecord(nextTemplate);
        nextIcon.Refresh();
        previousIcon.LoadFromRecord(prevTemplate);
        previousIcon.Refresh();
    }
}

void UIWindowHudSlotSelect::SetVisible(bool value)
{
    if (!value) {
        UIWindow::SetVisible(false);
        ClearIcons();
        return;
    }
    // Icons are built and laid out before the window turns visible, so it is not visible with
    // stale columns. Calling this while shown rebuilds everything, since Build clears first.
    Build();
    Layout();
    UIWindow::SetVisible(true);
}

bool UIWindowHudSlotSelect::HandleEscape()
{
    if (!IsVisible())
        return false;
    SetVisible(false);
    return true;
}

void UIWindowHudSlotSelect::ClearIcons()
{
    // The rollover window must not keep an icon that is about to go.
    UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    UIRollover* rollover = hud != nullptr ? hud->GetRollover() : nullptr;
    // Only column icons are looked for. A paging icon may remain the source, because it is not
    // deleted here.
    if (rollover != nullptr && rollover->GetSource() != nullptr) {
        for (const Column& column : columns)
            for (const auto& icon : column.icons)
                if (rollover->GetSource() == icon.get())
                    rollover->SetSource(nullptr);
    }
    columns.clear();
    mouseWasInside = false;
}

void UIWindowHudSlotSelect::AddIcon(std::unique_ptr<HotSlotOption> option)
{
    // A null option is allowed and makes the icon for the empty choice.
    auto icon = std::make_unique<UIHotSlotOptionIcon>(std::move(option));
    icon->LoadFromRecord(pickTemplate);
    icon->Refresh();
    // A new column starts when there is none yet or the last one is full: with a limit of 5, 12
    // icons give columns of 5, 5 and 2. A limit of zero or less means a single column without end.
    if (columns.empty() || (maxVertical > 0 && static_cast<int>(columns.back().icons.size()) >= maxVertical))
        columns.emplace_back();
    Column& column = columns.back();
    // The size is read only after the template is loaded and refreshed. Layout later uses these
    // maxima for the common cell size.
    column.widest = std::max(column.widest, icon->GetSize().x);
    column.tallest = std::max(column.tallest, icon->GetSize().y);
    column.icons.push_back(std::move(icon));
}

void UIWindowHudSlotSelect::Build()
{
    // Cleared before the checks below, so a missing player or slot leaves an empty grid and not
    // the icons of the previous slot.
    ClearIcons();
    ObjectManager* objects = ObjectManager::Get();
    Player* player = objects != nullptr ? objects->GetObject<Player>(playerId) : nullptr;
    if (player == nullptr || hotSlot == nullptr)
        return;
    // A copy: building reads the list the skills may change.
    const std::vector<uint32_t> skills = player->GetUISkillList();
    for (uint32_t skillId : skills) {
        // The slot itself decides which skills it takes, so the same skill list can give different
        // grids for different slots.
        if (!hotSlot->CanHoldSkill(skillId))
            continue;
        auto option = std::make_unique<HotSlotOptionSkill>(skillId);
        option->SetPlayer(player);
        AddIcon(std::move(option));
    }
    if (hotSlot->CanHoldItems()) {
        auto* controller = objects->GetObject<ControllerPlayer>(player->GetControllerId());
        if (controller != nullptr) {
            PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
            std::vector<std::string> scrolls;
            inventory.GetUniquePotionsOfType(HotSlotOption::SLOT_TYPE_SCROLL, scrolls);
            for (const std::string& name : scrolls) {
                auto scroll = std::make_unique<HotSlotOptionScroll>(name);
                scroll->SetPlayer(player);
                // A scroll that fails validation gets no icon; its pictures and text are looked up
                // only for those that pass.
                if (!scroll->Validate())
                    continue;
                scroll->SetInfo(inventory.GetButtonUpBitmapName(name), inventory.GetButtonDownBitmapName(name),
                                inventory.GetPotionText(name));
                AddIcon(std::move(scroll));
            }
        }
        // Unlike scrolls, both potion kinds are offered without asking the inventory, so they
        // appear even when the player carries none.
        for (HotSlotOption::SLOT_TYPE kind :
             {HotSlotOption::SLOT_TYPE_HEALTH_POTION, HotSlotOption::SLOT_TYPE_MANA_POTION}) {
            auto potion = std::make_unique<HotSlotOptionPotion>(kind);
            potion->SetPlayer(player);
            AddIcon(std::move(potion));
        }
    }
    // The primary slot is never left empty.
    if (hotSlot->GetIndex() != UIHotSlot::kPrimaryIndex)
        AddIcon(nullptr);
}

void UIWindowHudSlotSelect::Layout()
{
    const int count = static_cast<int>(columns.size());
    // The page is kept from the last time when the column count is unchanged, and otherwise goes
    // back to the start. With no columns the second test is 0 > -1, which also gives 0.
    if (count != builtColumns || firstColumn > count - 1)
        firstColumn = 0;
    builtColumns = count;
    // Starting at 1 keeps the width above zero even with no icons, which the division by cellWidth
    // below relies on.
    cellWidth = 1.0f;
    for (const Column& column : columns)
        cellWidth = std::max(cellWidth, column.widest);
    // Every icon gets the width of the widest one, so the columns line up and a page turn does not
    // shift them.
    for (Column& column : columns)
        for (auto& icon : column.icons)
            icon->SetWidth(cellWidth);
    previousIcon.SetWidth(cellWidth);
    nextIcon.SetWidth(cellWidth);

    // One separator is counted per column, the last one included, just as GridWidth does.
    totalWidth = (separatorX + cellWidth) * static_cast<float>(count);
    const float room = static_cast<float>(GetScreenWidth() - kScreenMargin);
    if (totalWidth > room) {
        // At least one column, however wide, so paging always moves.
        visibleColumns = std::max(1, static_cast<int>(room / cellWidth));
        // With 750 of room and cells 100 wide, 7 columns show. Of 16 columns, the first page has 0
        // + 7 < 16, so only the next arrow appears.
        showPrevious = firstColumn > 0;
        showNext = firstColumn + visibleColumns < count;
    } else {
        visibleColumns = count;
        showPrevious = false;
        showNext = false;
    }
    // Columns fill in order, so the first is also the fullest. Its tallest icon sets the row
    // height here, and GridHeight takes the number of rows from it.
    rowHeight = columns.empty() ? 0.0f : columns.front().tallest;
}

float UIWindowHudSlotSelect::GridWidth() const
{
    return (separatorX + cellWidth) * static_cast<float>(visibleColumns);
}

float UIWindowHudSlotSelect::GridHeight() const
{
    const float rows = columns.empty() ? 0.0f : static_cast<float>(columns.front().icons.size());
    // One extra row is reserved when either arrow shows. Five rows of 40 with a separator of 4
    // take 220, or 260 with paging.
    return rows * (rowHeight + separatorY) + (IsPagingShown() ? rowHeight : 0.0f);
}

Rect UIWindowHudSlotSelect::GetGridRect(const Vec2& offset) const
{
    const float width = GridWidth();
    const float height = GridHeight();
    float x = rect.x - leftOffset + offset.x;
    // The height is subtracted, so the grid grows upward from its anchor as rows are added.
    const float y = rect.y - bottomOffset - height + offset.y;
    const float screen = static_cast<float>(GetScreenWidth());
    // An overhanging grid is pushed back to end half the margin before the screen's edge. At x
    // 700, width 200 and screen 800 the shift is 100 + 25, so it runs from 575 to 775.
    if (x + width > screen)
        x -= x + width - screen + static_cast<float>(kScreenMargin) / 2.0f;
    return Rect(x, y, width, height);
}

void UIWindowHudSlotSelect::PlaySelectSound()
{
    if (selectSound != nullptr)
        selectSound->Play2D(true);
}

// Covers the columns of other pages too, so no icon comes back lit after a page turn.
void UIWindowHudSlotSelect::ClearHighlights()
{
    for (Column& column : columns)
        for (auto& icon : column.icons)
            icon->SetHighlighted(false);
    previousIcon.SetHighlighted(false);
    nextIcon.SetHighlighted(false);
}

void UIWindowHudSlotSelect::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Rect grid = GetGridRect(offset);
    canvas.RenderRect(grid, background);
    frame.SetRect(grid);
    frame.Render(canvas, Vec2());
    const int count = static_cast<int>(columns.size());
    // The last page may be short: with 16 columns, 7 visible and the first at 14, the loop ends at
    // 16 and draws two.
    const int last = std::min(firstColumn + visibleColumns, count);
    for (int c = firstColumn; c < last; ++c) {
        const float x = grid.x + static_cast<float>(c - firstColumn) * (cellWidth + separatorX);
        float y = grid.y;
        for (auto& icon : columns[c].icons) {
            icon->SetDrawPosition(Vec2(x, y));
            icon->Render(canvas, offset, alpha);
            y += rowHeight + separatorY;
        }
    }
    // The arrows sit in the extra row that GridHeight adds at the bottom, previous at the left
    // edge and next at the right.
    const float pagingY = grid.y + grid.height - rowHeight;
    if (showPrevious) {
        previousIcon.SetDrawPosition(Vec2(grid.x, pagingY));
        previousIcon.Render(canvas, offset, alpha);
    }
    if (showNext) {
        nextIcon.SetDrawPosition(Vec2(grid.x + grid.width - cellWidth, pagingY));
        nextIcon.Render(canvas, offset, alpha);
    }
}

bool UIWindowHudSlotSelect::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                             UIWidget** taker)
{
    if (!IsVisible())
        return false;
    const Rect grid = GetGridRect(offset);
    // Set here as well as in Render, so the outer rectangle tested below fits the current grid
    // even if nothing has been drawn since it changed.
    frame.SetRect(grid);
    const Vec2 point(event.x, event.y);
    // The frame's border counts as inside. A left press beyond it closes the window but still
    // returns false, leaving the press to whatever lies below; a right press does not close it.
    if (!frame.GetOuterRect().Contains(point) && !grid.Contains(point)) {
        if (mouseWasInside)
            ClearHighlights();
        mouseWasInside = false;
        if (event.type == InputDevice::MouseEvent::TypeLeftDown)
            SetVisible(false);
        return false;
    }
    mouseWasInside = true;

    // Placed as they are drawn, so a click lands on what is seen.
    UIHotSlotOptionIcon* under = nullptr;
    const int count = static_cast<int>(columns.size());
    const int last = std::min(firstColumn + visibleColumns, count);
    // Highlights are worked out anew for each event inside, so at most one icon is lit.
    ClearHighlights();
    for (int c = firstColumn; c < last; ++c) {
        const float x = grid.x + static_cast<float>(c - firstColumn) * (cellWidth + separatorX);
        float y = grid.y;
        for (auto& icon : columns[c].icons) {
            icon->SetDrawPosition(Vec2(x, y));
            y += rowHeight + separatorY;
            // The first hit wins if bounds touch, but the loop goes on, because the remaining
            // icons still need their positions.
            if (under == nullptr && icon->GetBounds().Contains(point)) {
                under = icon.get();
                icon->SetHighlighted(true);
            }
        }
    }
    const float pagingY = grid.y + grid.height - rowHeight;
    // Both arrows are placed whether shown or not; the show flags in the tests below keep a hidden
    // one from being hit.
    previousIcon.SetDrawPosition(Vec2(grid.x, pagingY));
    nextIcon.SetDrawPosition(Vec2(grid.x + grid.width - cellWidth, pagingY));
    UIHotSlotOptionIcon* paging = nullptr;
    if (under == nullptr && showPrevious && previousIcon.GetBounds().Contains(point))
        paging = &previousIcon;
    else if (under == nullptr && showNext && nextIcon.GetBounds().Contains(point))
        paging = &nextIcon;
    if (paging != nullptr)
        paging->SetHighlighted(true);

    if (SlotSelectIsPress(event)) {
        if (under != nullptr) {
            // The option must reach the slot before the window hides, since hiding deletes the
            // icon that under points to. The early return then keeps that pointer from being used
            // for the rollover.
            if (hotSlot != nullptr)
                hotSlot->SetOption(under->GetOption());
            PlaySelectSound();
            // The icons go with the window: nothing may point at them.
            SetVisible(false);
            return true;
        }
        if (paging == &previousIcon) {
            // Steps back a full page but not past the first column: from 14 with 7 visible to 7,
            // then to 0. Columns are then left to the right, so the next arrow is on.
            firstColumn = std::max(0, firstColumn - visibleColumns);
            showPrevious = firstColumn > 0;
            showNext = true;
            PlaySelectSound();
        } else if (paging == &nextIcon) {
            // The start of the last page, by whole-number division: 16 columns with 7 visible give
            // 15 / 7 * 7 = 14, so paging goes 0, 7, 14. The next arrow shows only after Layout has
            // made visibleColumns at least 1, so the divisor is not zero.
            const int lastPage = count > 0 ? ((count - 1) / visibleColumns) * visibleColumns : 0;
            firstColumn = std::min(firstColumn + visibleColumns, lastPage);
            showNext = firstColumn + visibleColumns < count;
            showPrevious = true;
            PlaySelectSound();
        }
    }
    // Null when the pointer is between icons, and passed on as such. The taker is then left alone,
    // yet the event still counts as handled because it fell inside the frame.
    UIWidget* shown = under != nullptr ? static_cast<UIWidget*>(under) : paging;
    SetRolloverWidget(shown);
    if (taker != nullptr && shown != nullptr)
        *taker = shown;
    return true;
}

} // namespace GAME
