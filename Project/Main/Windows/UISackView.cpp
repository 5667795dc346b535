#include "Main/Windows/UISackView.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"

namespace GAME {

namespace {

// Modes tried by one sort: the current one and six more.
constexpr int kSortTries = 7;

} // namespace

UISackView::~UISackView() { DeleteIcons(); }

void UISackView::DeleteIcons()
{
    for (UIItemIcon* icon : icons)
        delete icon;
    icons.clear();
}

void UISackView::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    gridRect = Rect(static_cast<float>(table->GetInt("inventoryX", 0)), static_cast<float>(table->GetInt("inventoryY", 0)),
                    static_cast<float>(table->GetInt("inventoryXSize", 0)),
                    static_cast<float>(table->GetInt("inventoryYSize", 0)));
    if (IsUIDownsized()) {
        ScaleXValues({&gridRect.x, &gridRect.width});
        ScaleYValues({&gridRect.y, &gridRect.height});
    }
    if (sack != nullptr)
        SetSack(sack);
}

void UISackView::SetSack(InventorySack* value)
{
    sack = value;
    if (sack != nullptr && gridRect.width > 0.0f && gridRect.height > 0.0f)
        sack->SetDims(static_cast<int>(gridRect.width), static_cast<int>(gridRect.height), false);
}

void UISackView::SortSack()
{
    if (sack == nullptr)
        return;
    int failed = 0;
    while (failed < kSortTries && !sack->Sort(static_cast<unsigned>(sortMode + failed)))
        ++failed;
    // Past the modes that moved nothing before the one that did; six when
    // none did, so the last one tried comes first next time.
    sortMode += failed == kSortTries ? kSortTries - 1 : failed;
}

void UISackView::Update(int /*elapsed*/)
{
    if (sack == nullptr)
        return;
    DeleteIcons();
    for (const auto& [id, place] : sack->GetInventory()) {
        auto* icon = new UIItemIcon;
        icon->SetItemById(id);
        icon->SetPosition(place.x, place.y);
        icon->SetComparisonFlag(true);
        icon->SetRequirementFlag(false);
        icons.push_back(icon);
    }
}

void UISackView::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    const Vec2 origin(offset.x + gridRect.x, offset.y + gridRect.y);
    for (UIItemIcon* icon : icons)
        if (FindObject<Item>(icon->GetItemId()) != nullptr)
            icon->Render(canvas, origin, 1.0f);
}

bool UISackView::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect r(gridRect.x + offset.x, gridRect.y + offset.y, gridRect.width, gridRect.height);
    if (!r.Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    FindHoveredItem(event, offset, taker);
    return true;
}

void UISackView::FindHoveredItem(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect r(gridRect.x + offset.x, gridRect.y + offset.y, gridRect.width, gridRect.height);
    const bool inside = event.x >= r.x && event.x < r.x + r.width && event.y >= r.y && event.y < r.y + r.height;
    if (sack == nullptr || !inside)
        return;
    const uint32_t id = sack->GetItemUnderPoint(Vec2(event.x - r.x, event.y - r.y));
    if (id == 0)
        return;
    for (UIItemIcon* icon : icons) {
        if (icon->GetItemId() != id)
            continue;
        rolloverIcon.TakeRolloverOf(*icon);
        if (taker != nullptr)
            *taker = &rolloverIcon;
    }
}

} // namespace GAME
