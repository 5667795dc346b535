/*
 * Keeps a map from item id to pixel rectangle and answers where an item fits, what lies under a
 * point and what a drop would overlap. Placement takes the size from GetFootprint, scans cell
 * origins against the held rectangles with IsConflict, and writes the result into the map. An
 * entry with -1 in all four fields has no place yet; the scans ignore it until
 * ArrangeUnpositionedItems gives it one. The map is ordered by id, and lookups, arranging and
 * sorting all follow that order. Cell size is read at construction, and SetDims must run before
 * placement whenever the grid differs from the default one.
 */
#include "Game/Items/Inventory/InventorySack.h"

#include <cmath>
#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GridRectPacker.h"

namespace GAME {

namespace {

// Gives the engine only while it is downsizing, so a single null test tells the caller whether
// sizes need adjusting.
const GraphicsEngine* DownsizingGraphics()
{
    const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr && graphics->IsDownsizing() ? graphics : nullptr;
}

// An entry without a place yet: it overlaps nothing.
bool IsUnplaced(const Rect& rect)
{
    // Exact comparison works because AddItem stores the literal -1 in all four fields.
    return rect.x == -1.0f && rect.y == -1.0f && rect.width == -1.0f && rect.height == -1.0f;
}

// Interiors overlap; sharing an edge is no conflict.
bool Overlaps(const Rect& a, const Rect& b)
{
    // The comparisons are strict: a rectangle from 0 to 32 and one starting at 32 do not conflict,
    // because 32 < 32 is false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Asks the object manager only once it exists; before that each id gives null, so callers must
// test the result.
Object* FindObject(uint32_t id)
{
    return Singleton<ObjectManager>::HasInstantiated() ? ObjectManager::Get()->GetObject(id) : nullptr;
}

} // namespace

InventorySack::InventorySack()
{
    // Without a game engine the default cell size of 32 by 32 stays in force.
    if (gGameEngine != nullptr)
        gGameEngine->GetInventoryCellSize(cellWidth, cellHeight);
}

void InventorySack::SetDims(int widthPixels, int heightPixels, bool vertical)
{
    // A partial cell is dropped: 400 pixels over 32-pixel cells is 12.5, which gives 12 columns.
    // The clamp to 0 comes before the cast because converting a negative whole number from float
    // to unsigned is undefined. Rectangles already held are not moved to suit the new grid.
    gridWidth = cellWidth > 0.0f ? static_cast<unsigned>(std::max(0.0f, std::trunc(widthPixels / cellWidth))) : 0;
    gridHeight = cellHeight > 0.0f ? static_cast<unsigned>(std::max(0.0f, std::trunc(heightPixels / cellHeight))) : 0;
    verticalSearch = vertical;
}

Vec2 InventorySack::GridToPixels(const Vec2& cell) const
{
    return Vec2(cell.x * cellWidth, cell.y * cellHeight);
}

Vec2 InventorySack::PixelsToGrid(const Vec2& pixels) const
{
    if (cellWidth == 0.0f || cellHeight == 0.0f)
        return Vec2(-1.0f, -1.0f);
    return Vec2(pixels.x / cellWidth, pixels.y / cellHeight);
}

Rect InventorySack::GetRectUnderPoint(const Vec2& point) const
{
    // If Contains accepts a point for two neighbouring cells, the first in row order wins.
    for (unsigned row = 0; row < gridHeight; ++row)
        for (unsigned column = 0; column < gridWidth; ++column) {
            const Rect cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            if (cell.Contains(point))
                return cell;
        }
    // With 5 rows of 32 pixels this is the first column at y 160, so a caller can recognise a miss
    // by its y.
    return Rect(0.0f, gridHeight * cellHeight, cellWidth, cellHeight);
}

uint32_t InventorySack::GetItemUnderPoint(const Vec2& point) const
{
    for (const auto& [id, rect] : items)
        if (rect.Contains(point))
            return id;
    return 0;
}

Vec2 InventorySack::GetItemPosition(uint32_t itemId) const
{
    const auto found = items.find(itemId);
    // (0, 0) is also the position of an item in the first cell; ContainsItem tells the two cases
    // apart.
    return found != items.end() ? Vec2(found->second.x, found->second.y) : Vec2(0.0f, 0.0f);
}

// The one source of item sizes for the searches, drops and drag previews. With adjust set, the
// size is also mapped to the current resolution while the graphics engine is downsizing. The
// outputs are written only when the item has a picture.
bool InventorySack::GetFootprint(const Item* item, float& width, float& height, bool adjust) const
{
    // A picture that did not load (its file missing or unreadable) is no
    // picture: the sack could not draw the item either.
    const GraphicsTexture* bitmap = item != nullptr ? item->GetBitmap() : nullptr;
    float pictureWidth = 0.0f;
    float pictureHeight = 0.0f;
    if (!ItemPicture::HoldsPicture(bitmap, pictureWidth, pictureHeight))
        return false;
    // This is only a minimum, not a rounding to whole cells: a 20 by 50 picture with 32-pixel
    // cells becomes 32 by 50.
    width = std::max(pictureWidth, cellWidth);
    height = std::max(pictureHeight, cellHeight);
    if (const GraphicsEngine* graphics = adjust ? DownsizingGraphics() : nullptr) {
        Rect adjusted;
        graphics->GetResAdjRect(Rect(0.0f, 0.0f, width, height), adjusted);
        width = adjusted.width;
        height = adjusted.height;
    }
    return true;
}

bool InventorySack::IsConflict(const Rect& rect) const
{
    for (const auto& [id, held] : items)
        if (!IsUnplaced(held) && Overlaps(held, rect))
            return true;
    return false;
}

// Tries cell origins left to right, then downwards, and leaves the first free one in rect, whose
// width and height the caller must have set. On failure rect still holds the last position tried.
bool InventorySack::SearchHorizantal(Rect& rect) const
{
    const float right = gridWidth * cellWidth;
    const float bottom = gridHeight * cellHeight;
    for (unsigned row = 0; row < gridHeight; ++row) {
        rect.y = row * cellHeight;
        for (unsigned column = 0; column < gridWidth; ++column) {
            rect.x = column * cellWidth;
            // Later columns reach even further right, so the row is given up. With 12 columns of
            // 32 pixels the edge is 384; an item 64 wide at column 11 would end at 416.
            if (rect.x + rect.width > right)
                break;
            // Lower rows reach even further down, so no later position can fit either.
            if (rect.y + rect.height > bottom)
                return false;
            if (!IsConflict(rect))
                return true;
        }
    }
    return false;
}

// The same scan with the axes swapped: an item too tall ends the column, one too wide ends the
// whole search.
bool InventorySack::SearchVertical(Rect& rect) const
{
    const float right = gridWidth * cellWidth;
    const float bottom = gridHeight * cellHeight;
    for (unsigned column = 0; column < gridWidth; ++column) {
        rect.x = column * cellWidth;
        for (unsigned row = 0; row < gridHeight; ++row) {
            rect.y = row * cellHeight;
            if (rect.x + rect.width > right)
                return false;
            if (rect.y + rect.height > bottom)
                break;
            if (!IsConflict(rect))
                return true;
        }
    }
    return false;
}

// Works on a local rectangle because the scans change it as they go; out is written only once a
// place is found.
bool InventorySack::FindNextPosition(const Item* item, Rect& out) const
{
    Rect rect;
    if (!GetFootprint(item, rect.width, rect.height, true))
        return false;
    if (!(verticalSearch ? SearchVertical(rect) : SearchHorizantal(rect)))
        return false;
    out = rect;
    return true;
}

bool InventorySack::IsSpaceForItem(const Item* item) const
{
    Rect rect;
    return FindNextPosition(item, rect);
}

// A false return leaves the sack unchanged. An item already held counts as success without a
// search, even when its entry has no place.
bool InventorySack::AddItem(Item* item, bool findPosition)
{
    if (item == nullptr)
        return false;
    if (ContainsItem(item->GetObjectId()))
        return true;
    // Without a search the bitmap is not consulted, so an item can be entered before it has a
    // footprint and be placed later by ArrangeUnpositionedItems.
    Rect rect(-1.0f, -1.0f, -1.0f, -1.0f);
    if (findPosition && !FindNextPosition(item, rect))
        return false;
    items.emplace(item->GetObjectId(), rect);
    return true;
}

bool InventorySack::AddItem(const Vec2& position, Item* item, bool silent)
{
    Rect rect(position.x, position.y, 0.0f, 0.0f);
    // This also rejects a null item, which is why the pointer can be used below without its own
    // test.
    if (!GetFootprint(item, rect.width, rect.height, true))
        return false;
    // For an id already held emplace does nothing, yet the sound still plays unless silent, and
    // the call returns true. To move an item, remove it first.
    items.emplace(item->GetObjectId(), rect);
    if (!silent)
        item->PlayDropSound();
    return true;
}

// An item already held answers with its present position, which is also (-1, -1) while its entry
// has no place.
Vec2 InventorySack::AddItemAndReturnPoint(Item* item)
{
    if (!AddItem(item, true))
        return Vec2(-1.0f, -1.0f);
    return GetItemPosition(item->GetObjectId());
}

// Cutting to cells comes last so that a rectangle pulled back from the edge also lands on a cell.
// With a right edge of 384 and 32-pixel cells, x 360 and width 50 are pulled back to 334, then cut
// to 320.
void InventorySack::AlignRect(Rect& rect) const
{
    const float right = gridWidth * cellWidth;
    const float bottom = gridHeight * cellHeight;
    rect.x = std::max(rect.x, 0.0f);
    rect.y = std::max(rect.y, 0.0f);
    if (rect.x + rect.width > right)
        rect.x = right - rect.width;
    if (rect.y + rect.height > bottom)
        rect.y = bottom - rect.height;
    if (cellWidth > 0.0f)
        rect.x = cellWidth * std::trunc(rect.x / cellWidth);
    if (cellHeight > 0.0f)
        rect.y = cellHeight * std::trunc(rect.y / cellHeight);
}

// Changes nothing in the sack. Without a footprint both outputs stay as the caller passed them.
void InventorySack::GetConflicts(const Vec2& point, Item* item, std::vector<Rect>& conflicts, Rect& placement) const
{
    float width = 0.0f;
    float height = 0.0f;
    // Centred by the footprint before any downsizing adjustment.
    if (!GetFootprint(item, width, height, false))
        return;
    // The added half cell turns the cut in AlignRect into rounding to the nearest cell. For an
    // item 64 wide at point 115 the left edge is 83; adding 16 gives 99, which is cut to 96, where
    // 83 alone would be cut to 64.
    Rect rect(point.x - width / 2.0f + cellWidth / 2.0f, point.y - height / 2.0f + cellHeight / 2.0f, width, height);
    // Held rectangles are stored with the adjusted size, so the overlap test must use it too.
    GetFootprint(item, rect.width, rect.height, true);
    AlignRect(rect);
    placement = rect;
    for (const auto& [id, held] : items)
        if (!IsUnplaced(held) && Overlaps(held, rect))
            conflicts.push_back(held);
}

bool InventorySack::RemoveItem(uint32_t itemId)
{
    return items.erase(itemId) != 0;
}

// Ids whose object is already gone are skipped. The loop walks the map itself, so destroying an
// object must not change this sack's entries.
void InventorySack::DestroyAllItems()
{
    for (const auto& [id, rect] : items)
        if (Object* object = FindObject(id); object != nullptr)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
    items.clear();
}

// Without a controller the entries are dropped and no messages are sent.
void InventorySack::TakeAllItems(ControllerPlayer* controller)
{
    if (controller != nullptr)
        for (const auto& [id, rect] : items)
            controller->SendRemoveItemFromInventory(id);
    items.clear();
}

void InventorySack::GiveAllItems(ControllerPlayer* controller)
{
    // The ids first: the player may be given them into this very sack.
    std::vector<uint32_t> ids;
    for (const auto& [id, rect] : items)
        ids.push_back(id);
    // Cleared before the giving, since clearing afterwards would drop whatever the player had put
    // back into this sack.
    items.clear();
    if (controller != nullptr)
        for (uint32_t id : ids)
            controller->GiveItemToPlayer(id);
}

void InventorySack::DeleteAndCreateAllItemsFor(ControllerPlayer* /*controller*/)
{
    if (gGameEngine != nullptr) {
        const uint32_t playerId = gGameEngine->GetPlayerId();
        const Entity* player = gGameEngine->GetMainPlayer();
        // Without a main player the new items are created at default coordinates.
        const WorldCoords coords = player != nullptr ? player->GetCoords() : WorldCoords();
        for (const auto& [id, rect] : items) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            if (item == nullptr)
                continue;
            ItemReplicaInfo info;
            item->GetItemReplicaInfo(info);
            // The old object lives on under its id, so the new item must not carry the same one.
            info.objectId = 0;
            gGameEngine->CreateItemForCharacter(playerId, coords, info, nullptr);
        }
    }
    items.clear();
}

// Each place found is written straight into the map, so it blocks the entries that follow. An id
// that resolves to no item keeps its unplaced entry and does not make the result false.
bool InventorySack::ArrangeUnpositionedItems()
{
    bool allPlaced = true;
    // Erasing an entry inside the loop would invalidate the iterator it stands on, so the ids are
    // collected and erased afterwards.
    std::vector<uint32_t> homeless;
    for (auto& [id, rect] : items) {
        if (rect.x != -1.0f || rect.y != -1.0f)
            continue;
        const Item* item = DynamicCast<Item>(FindObject(id));
        if (item == nullptr)
            continue;
        Rect place;
        if (FindNextPosition(item, place)) {
            rect = place;
        } else {
            homeless.push_back(id);
            allPlaced = false;
        }
    }
    for (uint32_t id : homeless)
        items.erase(id);
    return allPlaced;
}

bool InventorySack::Sort(unsigned mode)
{
    if (cellWidth <= 0.0f || cellHeight <= 0.0f)
        return false;
    // Six modes are two scans times three keys: mode 9 becomes step 3, which gives scan 1 and key
    // 1.
    const unsigned step = mode % 6;
    GridRectPacker packer(static_cast<int>(gridWidth), static_cast<int>(gridHeight),
                          static_cast<GridRectPacker::Scan>(step % 2), static_cast<GridRectPacker::Key>(step / 2));
    for (const auto& [id, rect] : items) {
        const Object* object = FindObject(id);
        // The size comes from the stored rectangle: 64 by 96 on 32-pixel cells asks for 2 by 3. An
        // entry whose object is gone still makes a request, because results are matched to entries
        // by their order.
        packer.AddRequest(static_cast<int>(std::trunc(rect.width / cellWidth)),
                          static_cast<int>(std::trunc(rect.height / cellHeight)),
                          object != nullptr ? object->GetObjectName() : std::string());
    }
    // No rectangle has been written yet, so a failed packing leaves the items where they were.
    if (!packer.Pack())
        return false;
    bool moved = false;
    int ordinal = 0;
    // Walks the map in the same order as the requests were added, so the ordinal finds each
    // entry's own result.
    for (auto& [id, rect] : items) {
        const float x = packer.GetColumn(ordinal) * cellWidth;
        const float y = packer.GetRow(ordinal) * cellHeight;
        ++ordinal;
        // Differences up to 0.0001 pixels count as float rounding, not as a move.
        if (std::fabs(x - rect.x) > 0.0001f || std::fabs(y - rect.y) > 0.0001f)
            moved = true;
        rect.x = x;
        rect.y = y;
    }
    return moved;
}

// When this returns true the potion has been destroyed, so the caller must not use its pointer
// again.
bool InventorySack::GobblePotion(OneShot_Potion* potion)
{
    if (potion == nullptr)
        return false;
    std::string incoming = potion->GetObjectName();
    // Both names go through the same conversion, so they are compared in one form.
    FileSystem::ConvertFileName(incoming);
    for (const auto& [id, rect] : items) {
        OneShot_Potion* stack = DynamicCast<OneShot_Potion>(FindObject(id));
        // The potion may already be in this sack and must not merge with itself. A stack of 3 can
        // still grow to 4; a stack of 4 is passed over.
        if (stack == nullptr || stack == potion || stack->GetNumberInStack() >= kMaxGobbledStack)
            continue;
        std::string name = stack->GetObjectName();
        FileSystem::ConvertFileName(name);
        if (name != incoming)
            continue;
        ObjectManager::Get()->DestroyObjectEx(potion, __FILE__, __LINE__);
        stack->SetStackCount(stack->GetNumberInStack() + 1);
        return true;
    }
    return false;
}

} // namespace GAME
