#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Main/Windows/UISackView.h"

namespace GAME {

class IOStream;
struct ItemReplicaInfo;
struct CaravanStorageContent;
class SoundPak;

// The caravan's item grid over the player's stash (stash mode) or the
// transfer area shared by the user's characters (transfer mode): it moves
// items between its sack and the cursor and keeps its sack in a storage
// file of its own.
//
// Its storage file is CaravanStorageFile's.
class UICaravanInventory : public UISackView
{
public:
    static constexpr const char* kPickUpSound = "Records/Sounds/SoundPak/UI/GenericClickTinyPak.dbr";

    UICaravanInventory();
    ~UICaravanInventory() override;
    UICaravanInventory(const UICaravanInventory&) = delete;
    UICaravanInventory& operator=(const UICaravanInventory&) = delete;

    void Update(int elapsed) override;
    // Highlights first, so the icons lie over them.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void SetInGameUI(InGameUI* ui) override;

    void SetTransfer(bool value) { transfer = value; }
    bool IsTransfer() const { return transfer; }
    // The sack gets that many cells of its own cell size.
    void SetSackSize(int columns, int rows);
    unsigned GetColumns() const;
    unsigned GetRows() const;
    void DestroyAllItems();

    // The sack is emptied first; false when the file is missing, short,
    // fails its check value, has another version or names another path.
    bool Load(const std::string& path);
    // Written whole through the atomic writer: the file keeps its old bytes
    // or holds the new ones. False when it could not be written.
    bool Save(const std::string& path);
    // The body, read or written by the stream's direction; `path` is the
    // file's own path ("fName").
    bool StreamProperties(IOStream* stream, const std::string& path);

    // The storage paths of the main player's stash and the shared transfer
    // area: [0] primary, [1] backup. Empty without a main player.
    static std::vector<std::string> GetStashFiles();
    static std::vector<std::string> GetTransferFiles();
    // The primary file, or the backup when the primary fails. While items
    // are held that the last save could not write, nothing is read: the
    // sack in memory is newer than any file.
    bool LoadStorage(const std::vector<std::string>& files);
    // Both files with the same items; the first path that could not be
    // written in `failed` (empty when all were).
    bool SaveStorage(const std::vector<std::string>& files, std::string& failed);
    bool HasUnsavedItems() const { return unsaved; }

    bool IsHighlightShown() const { return highlightShown; }
    const std::vector<Rect>& GetBlockedRects() const { return blockedRects; }
    const std::vector<Rect>& GetPlaceRects() const { return placeRects; }
    const std::vector<Rect>& GetSwapRects() const { return swapRects; }

private:
    // The sack's size and items in cells, and back into the sack.
    CaravanStorageContent TakeContent() const;
    void PutContent(const CaravanStorageContent& content);
    // The record's item (and the further potions of its stack) into the
    // sack at the cell; the temporary items made here are destroyed.
    void AddStoredItem(const ItemReplicaInfo& replica, int stackCount, float column, float row);
    bool AddToSack(const Vec2& position, uint32_t itemId);
    void PickUp(uint32_t itemId);

    InGameUI* caravanUI = nullptr;
    bool highlightShown = true;
    bool mouseOver = false;
    SoundPak* pickUpSound = nullptr;
    bool transfer = false;
    bool unsaved = false;
    std::vector<Rect> blockedRects;
    std::vector<Rect> placeRects;
    std::vector<Rect> swapRects;
};

} // namespace GAME
