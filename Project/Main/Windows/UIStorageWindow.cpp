/*
 * Ties one inventory grid to the game engine's transfer sack and moves the contents between that
 * sack and the transfer files. HandOverTransfer binds the sack and runs both at every update and
 * on showing, so the grid follows the engine whichever comes first. OnShow loads after binding,
 * and OnHide saves before it closes the transfer in the engine. Drawing and mouse handling use the
 * same origin, the caller's offset plus the loaded location.
 */
#include "Main/Windows/UIStorageWindow.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

UIStorageWindow::UIStorageWindow() { grid.SetTransfer(true); }

void UIStorageWindow::LoadFromRecord(const std::string& recordName)
{
    // An empty or unknown record name leaves the location and all children as they were.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    location = Vec2(static_cast<float>(table->GetInt("WindowLocationX", 0)),
                    static_cast<float>(table->GetInt("WindowLocationY", 0)));
    if (IsUIDownsized())
        ScaleYValues({&location.y});
    grid.LoadFromRecord(table->GetValue("InventoryDBR", ""));
    transferPlate.LoadFromRecord(table->GetValue("TransferPlate", ""));
    if (const std::string box = table->GetValue("InfoBox", ""); !box.empty()) {
        infoBox.LoadFromRecord(box);
        LocalizationManager* texts = LocalizationManager::Instance();
        const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", "xtagStorageRoll0BB") : nullptr;
        infoBox.SetText(text != nullptr ? std::u16string(text) : std::u16string());
    }
}

void UIStorageWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    grid.SetInGameUI(ui);
}

void UIStorageWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const Vec2 origin(offset.x + location.x, offset.y + location.y);
    transferPlate.Render(canvas, origin, alpha);
    grid.Render(canvas, origin, alpha);
}

bool UIStorageWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Vec2 origin(offset.x + location.x, offset.y + location.y);
    pushGroup.HandleMouseEvent(event, origin, taker);
    grid.HandleMouseEvent(event, origin, taker);
    // The result is false whatever the children did, so only the taker pointer can tell the caller
    // about them.
    return false;
}

void UIStorageWindow::Update(int elapsed)
{
    HandOverTransfer();
    grid.Update(elapsed);
}

void UIStorageWindow::HandOverTransfer()
{
    // Only the first hand-over sizes the area from the layout; later its
    // size is the one read from its file.
    if (gGameEngine != nullptr && grid.GetSack() != &gGameEngine->GetPlayerTransfer())
        grid.SetSack(&gGameEngine->GetPlayerTransfer());
}

void UIStorageWindow::OnShow()
{
    // Binds first, because the window may be shown before its first update and the load needs the
    // engine's sack in place.
    HandOverTransfer();
    grid.LoadStorage(UICaravanInventory::GetTransferFiles());
}

void UIStorageWindow::OnHide()
{
    grid.SaveStorage(UICaravanInventory::GetTransferFiles(), failedFile);
    if (gGameEngine != nullptr) {
        gGameEngine->SetTransferOpen(false);
        gGameEngine->ClearTransferRefundList();
    }
}

} // namespace GAME
