/*
 * Draws a location picture, passes drawing, input and updates on to the markers it owns, and keeps
 * track of which one is selected. Markers hold a plain pointer back to the map and call
 * SelectMarker when pressed or when a quest update asks for it. The owner window is optional and
 * is told to reset its pages before the selection changes and to restart the dialog page after.
 */
#include "Main/Windows/UIQuestMap.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Windows/UIQuestMapMarker.h"
#include "Main/Windows/UIWindowQuest.h"

namespace GAME {

UIQuestMap::UIQuestMap() = default;

UIQuestMap::~UIQuestMap() = default;

void UIQuestMap::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    mapBitmap.LoadFromRecord(table.GetValue("mapBitmap", ""));
    const Vec2 design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)));
    ScaleToScreen(design, position);
    std::vector<std::string> records;
    table.GetArrayValue("mapMarkers", records);
    for (const std::string& record : records) {
        if (record.empty())
            continue;
        auto marker = std::make_unique<UIQuestMapMarker>(this);
        marker->LoadFromRecord(record);
        markers.push_back(std::move(marker));
    }
}

void UIQuestMap::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const Vec2 at = offset + position;
    mapBitmap.Render(canvas, at, alpha);
    for (const auto& marker : markers)
        marker->Render(canvas, at, alpha);
}

bool UIQuestMap::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Vec2 at = offset + position;
    const Rect own = mapBitmap.GetScaledRect(false);
    // The picture's rectangle is relative to the map's origin. With offset (100, 50), position
    // (20, 10) and a picture at (0, 0), the test area starts at (120, 60).
    const bool inside = Rect(at.x + own.x, at.y + own.y, own.width, own.height).Contains(Vec2(event.x, event.y));
    if (inside && taker != nullptr)
        *taker = this;
    // Markers come after the map has claimed the taker, so one under the pointer can replace it.
    // The return value still speaks for the map picture alone.
    for (const auto& marker : markers)
        marker->HandleMouseEvent(event, at, taker);
    return inside;
}

void UIQuestMap::Update(int elapsed)
{
    for (const auto& marker : markers)
        marker->Update(elapsed);
}

UIQuestMapMarker* UIQuestMap::FindMarker(const Name& quest) const
{
    for (const auto& marker : markers)
        if (marker->GetQuestName() == quest)
            return marker.get();
    return nullptr;
}

void UIQuestMap::SelectMarker(UIQuestMapMarker* marker)
{
    // Quest updates can ask for the marker that is already selected; this keeps them from
    // resetting the pages.
    if (marker == selected)
        return;
    if (owner != nullptr)
        owner->ResetPages();
    // The new marker is skipped because it has already switched to its selected picture before
    // calling here.
    for (const auto& other : markers)
        if (other.get() != marker)
            other->ResetBitmap();
    selected = marker;
    // A dialog page on show starts the new marker's dialog.
    if (owner != nullptr)
        owner->RestartDialogPage();
}

} // namespace GAME
