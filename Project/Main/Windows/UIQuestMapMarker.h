#pragma once

#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"

namespace GAME {

class Dialog;
class NpcDialogPak;
class Quest;
class UIQuestLogEntry;
class UIQuestMap;

// One quest on a location's map: hidden until the game first reports the
// quest, then drawn while the quest is active, in the completed picture once
// it is done. It keeps the quest's summary text, its objectives and its
// recorded dialog, and tells the quest window of changes with event 44.
class UIQuestMapMarker : public UIWidget, public UIButtonListener
{
public:
    explicit UIQuestMapMarker(UIQuestMap* map);
    ~UIQuestMapMarker() override;

    // markerDescriptionTag, positionX/Y, the three bitmaps, markerButtonOverlay,
    // questFile and dialogPakFile.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    void OnButtonEvent(int event, UIButton* button) override;

    // Every objective hidden, the tag as its summary, shown; event 44 goes out.
    void SetUnsolvable(const std::string& textTag);
    // Event 33 and event 34 of the quest.
    void OnMarkerUpdate(const Name& quest, const std::string& summaryTag, const std::string& bulletTag,
                        bool bulletDone, bool playSound, bool announce);
    void OnDialogUpdate(const Name& quest, const std::string& dialogFile);

    const Name& GetQuestName() const { return questName; }
    const std::string& GetDescriptionTag() const { return descriptionTag; }
    const std::string& GetLogTextTag() const { return logTextTag; }
    std::u16string GetTitle() const;
    const std::vector<UIQuestLogEntry*>& GetBullets() const { return bullets; }
    UIQuestLogEntry* FindBullet(const std::string& titleTag) const;
    // The dialog's primary line; null without a dialog.
    Dialog* GetPrimaryDialog() const;
    bool IsMarkerShown() const { return markerShown; }
    bool IsSelectedBitmap() const { return current == &selectedBitmap; }
    bool IsCompletedBitmap() const { return defaultBitmap == &completedBitmap; }
    void ResetBitmap() { current = defaultBitmap; }
    UISizedTextButton& GetOverlayButton() { return overlayButton; }

private:
    class EventHandler : public EventHandlerInterface
    {
    public:
        explicit EventHandler(UIQuestMapMarker* marker) : marker(marker) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "UIQuestMapMarker"; }

    private:
        UIQuestMapMarker* marker;
    };

    // The quest when the repository knows it and it is active.
    Quest* ActiveQuest() const;
    Rect BitmapRect(const Vec2& offset);
    void SendChanged(bool playSound, bool announce, bool markerCleared);
    void DeleteBullets();

    bool markerShown = false;
    Name questName = Name::noName;
    std::string recordPath;
    std::string descriptionTag;
    std::string logTextTag;
    Vec2 position;
    UIRecordBitmap* defaultBitmap = nullptr;
    UIRecordBitmap* current = nullptr;
    UIRecordBitmap activeBitmap;
    UIRecordBitmap completedBitmap;
    UIRecordBitmap selectedBitmap;
    UIPushButtonGroup overlayGroup;
    UISizedTextButton overlayButton;
    UIQuestMap* map = nullptr;
    bool selectRequested = false;
    std::vector<UIQuestLogEntry*> bullets;
    NpcDialogPak* dialog = nullptr;
    EventHandler markerEvents{this};
};

} // namespace GAME
