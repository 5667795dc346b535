#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class UIQuestMapMarker;
class UIWindowQuest;

// The picture of one location with a marker per quest placed on it.
class UIQuestMap : public UIWidget
{
public:
    UIQuestMap();
    ~UIQuestMap() override;

    // mapBitmap, positionX/Y, and one marker per record of mapMarkers.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;

    bool HasMarker(const Name& quest) const { return FindMarker(quest) != nullptr; }
    UIQuestMapMarker* FindMarker(const Name& quest) const;
    UIQuestMapMarker* GetSelectedMarker() const { return selected; }
    void SetOwnerWindow(UIWindowQuest* window) { owner = window; }
    UIWindowQuest* GetOwnerWindow() const { return owner; }
    // The marker becomes the selected one; the pages start again for it.
    void SelectMarker(UIQuestMapMarker* marker);
    const std::vector<std::unique_ptr<UIQuestMapMarker>>& GetMarkers() const { return markers; }

private:
    Vec2 position;
    UIRecordBitmap mapBitmap;
    UIQuestMapMarker* selected = nullptr;
    std::vector<std::unique_ptr<UIQuestMapMarker>> markers;
    UIWindowQuest* owner = nullptr;
};

} // namespace GAME
