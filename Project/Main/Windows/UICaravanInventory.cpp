/*
 * Shows a stash or transfer sack as a grid, moves items between it and the cursor, and keeps them
 * in a pair of files. Saving turns the sack into a CaravanStorageContent measured in cells;
 * loading empties the sack and recreates the stored items through the game engine. The mouse
 * handler marks the pointer as over the grid, Update turns that mark into highlight rectangles,
 * and Render draws them. The transfer flag picks which engine and cursor calls are used. A failed
 * SaveStorage sets the unsaved flag, which keeps LoadStorage from replacing the sack.
 */
#include "Main/Windows/UICaravanInventory.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Windows/CaravanStorageFile.h"

namespace GAME {

namespace {

constexpr const char* kCaravanPrimaryName = "winsys.dxg";
constexpr const char* kCaravanBackupName = "winsys.dxb";

// The preset 32 by 32 stays in place while there is no game engine.
void CaravanCellSize(float& width, float& height)
{
    width = 32.0f;
    height = 32.0f;
    if (gGameEngine != nullptr)
        gGameEngine->GetInventoryCellSize(width, height);
}

// An empty folder gives an empty list instead of two bare file names, which would resolve against
// the working directory. The primary comes first because LoadStorage tries the paths in order.
std::vector<std::string> CaravanFilesIn(const std::string& folder)
{
    if (folder.empty())
        return {};
    return {folder + kCaravanPrimaryName, folder + kCaravanBackupName};
}

} // namespace

UICaravanInventory::UICaravanInventory()
{
    if (ObjectManager* objects = ObjectManager::Get()) {
        Object* sound = objects->CreateObjectFromFile(kPickUpSound);
        pickUpSound = DynamicCast<SoundPak>(sound);
        // A record that yields another kind of object is destroyed here, because the destructor
        // only knows pickUpSound.
        if (sound != nullptr && pickUpSound == nullptr)
            objects->DestroyObjectEx(sound, __FILE__, __LINE__);
    }
}

UICaravanInventory::~UICaravanInventory()
{
    if (pickUpSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(pickUpSound, __FILE__, __LINE__);
}

void UICaravanInventory::SetInGameUI(InGameUI* ui)
{
    caravanUI = ui;
    UISackView::SetInGameUI(ui);
}

void UICaravanInventory::SetSackSize(int columns, int rows)
{
    InventorySack* sack = GetSack();
    if (sack == nullptr)
        return;
    // Cell counts become a size in the sack's own units: 10 columns of width 32 make 320. The cast
    // drops a fraction of the cell size before multiplying.
    const int width = columns * static_cast<int>(sack->GetCellWidth());
    const int height = rows * static_cast<int>(sack->GetCellHeight());
    sack->SetDims(width, height, false);
}

unsigned UICaravanInventory::GetColumns() const { return GetSack() != nullptr ? GetSack()->GetGridWidth() : 0; }

unsigned UICaravanInventory::GetRows() const { return GetSack() != nullptr ? GetSack()->GetGridHeight() : 0; }

void UICaravanInventory::DestroyAllItems()
{
    if (GetSack() != nullptr)
        GetSack()->DestroyAllItems();
}

// ---- Storage file ----

std::vector<std::string> UICaravanInventory::GetStashFiles()
{
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return CaravanFilesIn(Game::GetPlayerFolder(player));
}

std::vector<std::string> UICaravanInventory::GetTransferFiles()
{
    // Shared by every character of the user, one area per mod. The mod's
    // name comes from outside: it must stay one folder inside the saves.
    std::string folder = Game::GetSaveDataFolder() + "Sys/";
    const std::string mod = gEngine != nullptr ? gEngine->GetGameInfo().GetModName() : std::string();
    // Without a mod the files lie directly in "Sys/"; a mod named "abc" gets "Sys/abc/". A name
    // that is not a plain folder name yields no paths, and SaveStorage reports that as a failure.
    if (!mod.empty() && !IsPlainFolderName(mod))
        return {};
    if (!mod.empty())
        folder += mod + "/";
    return CaravanFilesIn(folder);
}

bool UICaravanInventory::LoadStorage(const std::vector<std::string>& files)
{
    // The answer is true although no file is read, because Load would begin by emptying the sack.
    if (unsaved)
        return true;
    // Each attempt empties the sack first, so when every file fails the sack ends up empty.
    for (const std::string& path : files)
        if (Load(path))
            return true;
    return false;
}

bool UICaravanInventory::SaveStorage(const std::vector<std::string>& files, std::string& failed)
{
    failed.clear();
    // With no paths the loop would run zero times and look like a success, so a name is put in to
    // mark the failure.
    if (files.empty())
        failed = "winsys.dxg";
    // Save stands before the test of `failed`, so the backup is still written after the primary
    // has failed; the other way round, the short circuit would skip it.
    for (const std::string& path : files)
        if (!Save(path) && failed.empty())
            failed = path;
    // One failed file is enough to set the flag, and it stays set until a later call writes all
    // files.
    unsaved = !failed.empty();
    return !unsaved;
}

bool UICaravanInventory::Save(const std::string& path)
{
    if (path.empty() || GetSack() == nullptr)
        return false;
    CaravanStorageContent content = TakeContent();
    // The path becomes part of the body, so each file is encoded for itself: the primary's bytes
    // stored under the backup's name would be refused on loading.
    const std::vector<uint8_t> bytes = CaravanStorageFile::Encode(path, content);
    if (bytes.empty())
        return false;
    CreateParentFolders(path);
    return IOAtomicWrite::WriteWhole(path, bytes.data(), static_cast<unsigned>(bytes.size()));
}

bool UICaravanInventory::Load(const std::string& path)
{
    DestroyAllItems();
    if (path.empty() || GetSack() == nullptr)
        return false;
    // Completes a save that was cut short, then takes the whole file in.
    IOAtomicRead file(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    CaravanStorageContent content;
    const bool parsed = file.IsValid() && CaravanStorageFile::Parse(file.GetFileBuffer(), file.GetFileLength(), path, content);
    // Must follow the parsing, which reads the file's own buffer; `content` no longer depends on
    // it.
    file.Shutdown();
    if (!parsed)
        return false;
    PutContent(content);
    return true;
}

bool UICaravanInventory::StreamProperties(IOStream* stream, const std::string& path)
{
    if (stream == nullptr)
        return false;
    if (!stream->IsReading()) {
        CaravanStorageContent content = TakeContent();
        return CaravanStorageFile::StreamBody(stream, path, content);
    }
    // Read into a local first, so a refused body leaves the sack as it was. The sack is not
    // emptied here: a caller that wants to replace its items calls DestroyAllItems beforehand.
    CaravanStorageContent content;
    if (!CaravanStorageFile::StreamBody(stream, path, content))
        return false;
    PutContent(content);
    return true;
}

CaravanStorageContent UICaravanInventory::TakeContent() const
{
    CaravanStorageContent content;
    content.columns = static_cast<int>(GetColumns());
    content.rows = static_cast<int>(GetRows());
    const InventorySack* sack = GetSack();
    if (sack == nullptr)
        return content;
    float cellWidth = 32.0f;
    float cellHeight = 32.0f;
    CaravanCellSize(cellWidth, cellHeight);
    for (const auto& [id, place] : sack->GetInventory()) {
        // An id that no longer leads to a live item is left out of the content.
        const Item* item = FindObject<Item>(id);
        if (item == nullptr)
            continue;
        CaravanStoredItem stored;
        if (const auto* potion = DynamicCast<OneShot_Potion>(item))
            stored.stackCount = static_cast<int>(potion->GetNumberInStack());
        item->GetItemReplicaInfo(stored.replica);
        // Places are stored in cells, so they do not depend on the cell size in use: x 96 with
        // cells 32 wide is column 3. A cell size of zero gives 0 instead of a division by zero.
        stored.column = cellWidth > 0.0f ? place.x / cellWidth : 0.0f;
        stored.row = cellHeight > 0.0f ? place.y / cellHeight : 0.0f;
        content.items.push_back(std::move(stored));
    }
    return content;
}

void UICaravanInventory::PutContent(const CaravanStorageContent& content)
{
    // The size comes first, since the items are then placed into that grid.
    SetSackSize(content.columns, content.rows);
    for (const CaravanStoredItem& stored : content.items)
        AddStoredItem(stored.replica, stored.stackCount, stored.column, stored.row);
}

bool UICaravanInventory::AddToSack(const Vec2& position, uint32_t itemId)
{
    if (gGameEngine == nullptr)
        return false;
    return transfer ? gGameEngine->AddItemToTransfer(position, itemId, true)
                    : gGameEngine->AddItemToStash(position, itemId, true);
}

// Rebuilds a stored stack from single items, all added at the same position. With a kind limit of
// 5, a stored count of 4 gives the first potion and four further ones; a stored 20 is cut to the
// same four.
void UICaravanInventory::AddStoredItem(const ItemReplicaInfo& stored, int stackCount, float column, float row)
{
    ObjectManager* objects = ObjectManager::Get();
    ItemReplicaInfo replica = stored;
    replica.objectId = 0;
    Item* first = Item::CreateItem(replica);
    if (first == nullptr)
        return;
    float cellWidth = 32.0f;
    float cellHeight = 32.0f;
    CaravanCellSize(cellWidth, cellHeight);
    const Vec2 position(column * cellWidth, row * cellHeight);
    // Only a potion stands for a stack; the stack never passes its kind's
    // limit, whatever the file says.
    int further = 0;
    if (auto* potion = DynamicCast<OneShot_Potion>(first)) {
        // Cleared so that the stack grows only through the units added one by one below.
        potion->SetStackCount(0);
        const int limit = static_cast<int>(potion->GetMaxStackCount()) - 1;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow: a maximum of 0 would make the limit -1. A negative stored count becomes
        // 0.
        further = std::clamp(stackCount, 0, std::max(limit, 0));
    }
    AddToSack(position, first->GetObjectId());
    // Destroyed right after the call, so the engine has to be done with this object by the time
    // AddToSack returns.
    objects->DestroyObjectEx(first, __FILE__, __LINE__);
    for (int unit = 0; unit < further; ++unit) {
        Item* more = Item::CreateItem(replica);
        if (more == nullptr)
            break;
        if (auto* potion = DynamicCast<OneShot_Potion>(more))
            potion->SetStackCount(0);
        AddToSack(position, more->GetObjectId());
        objects->DestroyObjectEx(more, __FILE__, __LINE__);
    }
}

// ---- Frame ----

void UICaravanInventory::Update(int elapsed)
{
    UISackView::Update(elapsed);
    // Judged by the previous call's rectangles before they are cleared, so the flag lags one
    // Update behind: new highlights are first drawn after the following call.
    highlightShown = !blockedRects.empty() || !placeRects.empty() || !swapRects.empty();
    blockedRects.clear();
    placeRects.clear();
    swapRects.clear();
    if (caravanUI == nullptr || !mouseOver)
        return;
    // The mark is used up here. Only another mouse event inside the grid sets it again, so the
    // highlights go once such events stop.
    mouseOver = false;
    CursorHandler* handler = caravanUI->GetCursorItem()->GetCursorHandler();
    if (handler == nullptr)
        return;
    if (transfer && handler->IsTransferCapable())
        handler->GetTransferHighlights(blockedRects, swapRects, placeRects);
    else if (!transfer && handler->IsStashCapable())
        handler->GetStashHighlights(blockedRects, swapRects, placeRects);
}

void UICaravanInventory::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const Rect& grid = GetGridRect();
    // The highlight rectangles are relative to the grid's corner. With an offset of 100,50 and the
    // grid at 10,20, a rectangle at 32,0 is drawn at 142,70.
    const Vec2 origin(offset.x + grid.x, offset.y + grid.y);
    if (highlightShown) {
        auto fill = [&](const std::vector<Rect>& rects, const Color& color) {
            for (const Rect& r : rects)
                canvas.RenderRect(Rect(r.x + origin.x, r.y + origin.y, r.width, r.height), color);
        };
        fill(blockedRects, Color(1.0f, 0.0f, 0.0f, 0.5f));
        fill(swapRects, Color(0.0f, 0.0f, 1.0f, 0.5f));
        fill(placeRects, Color(0.0f, 1.0f, 0.0f, 0.5f));
    }
    UISackView::Render(canvas, offset, alpha);
}

bool UICaravanInventory::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    // Cleared before the bounds test, so an event outside the grid also ends the highlighting.
    mouseOver = false;
    const Rect& grid = GetGridRect();
    const Rect area(grid.x + offset.x, grid.y + offset.y, grid.width, grid.height);
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    mouseOver = true;
    if (taker != nullptr)
        *taker = this;
    const Vec2 relative(event.x - area.x, event.y - area.y);
    CursorHandler* handler = caravanUI != nullptr ? caravanUI->GetCursorItem()->GetCursorHandler() : nullptr;
    if (handler != nullptr) {
        // Only the left button drops into the caravan.
        const bool capable = transfer ? handler->IsTransferCapable() : handler->IsStashCapable();
        // The event still counts as handled when the held item cannot go into this area.
        if (!capable)
            return true;
        // Told on every event that gets here, not just on clicks, because Update later asks the
        // handler for highlights without passing a position.
        handler->SetRelativePosition(relative);
        if (event.type == Mouse::TypeLeftDown) {
            if (transfer)
                handler->PrimaryTransferActivate(relative);
            else
                handler->PrimaryStashActivate(relative);
        }
        return true;
    }
    InventorySack* sack = GetSack();
    if (sack == nullptr)
        return true;
    const uint32_t under = sack->GetItemUnderPoint(relative);
    if (event.type == Mouse::TypeLeftDown) {
        PickUp(under);
        return true;
    }
    FindHoveredItem(event, offset, taker);
    return true;
}

// Gives the item to a new cursor handler, then takes it out of the stash or transfer area. The
// handler gets its player and id before the cursor item receives it, and CreateAndStackIds runs
// after that, while the item is still in the sack.
void UICaravanInventory::PickUp(uint32_t itemId)
{
    CursorHandler* made = nullptr;
    Item* item = FindObject<Item>(itemId);
    Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (item != nullptr && player != nullptr && caravanUI != nullptr) {
        made = item->CreatePrimaryCursorHandler(player);
        if (made != nullptr) {
            made->SetPlayer(player);
            made->SetId(itemId);
            caravanUI->GetCursorItem()->SetCursorHandler(made, true);
            made->CreateAndStackIds();
            if (pickUpSound != nullptr)
                pickUpSound->Play2D(true);
        }
    }
    if (gGameEngine == nullptr)
        return;
    // The handler's stack was split into separate items before the item
    // leaves the sack, so the stash keeps no count of its own.
    if (transfer) {
        gGameEngine->RemoveItemFromTransfer(itemId);
        if (made != nullptr)
            made->ClearStackCount(itemId);
    } else {
        // The stash branch clears the stack count before the removal and the transfer branch after
        // it, so the two cannot be merged without changing the order of one.
        if (made != nullptr)
            made->ClearStackCount(itemId);
        gGameEngine->RemoveItemFromStash(itemId);
    }
}

} // namespace GAME
