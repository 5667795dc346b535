#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Rect.h"

namespace GAME {

class Actor;
class Entity;
class GraphicsCanvas;
class InGameUI;
class UISelectableText;

// Names over things lying in the world: an item on the ground in its
// rarity's colour, a chest while it is worth opening. One label follows the
// object under the mouse; while a label key is held every such object in
// view gets one, broken (and common) items left out as the key says. Labels
// never overlap: a label that would cover an earlier one moves up, and one
// that would leave the top of the view is dropped. A press on a label acts on
// its object as a click on the object itself would.
class UIWorldDescManager
{
public:
    // Key actions of the key-binding map.
    enum Action
    {
        ActionShowAll = 32,
        ActionShowAllButBroken = 33,
        ActionShowAllButBrokenAndCommon = 34,
    };
    // The label's centre is this far above its object's projected origin.
    static constexpr float kLiftAbove = 40.0f;
    // Room around the text, and the gap a pushed-up label keeps.
    static constexpr float kPadding = 6.0f;
    static constexpr float kStackGap = 4.0f;

    struct WorldLabel
    {
        // Relative to the world view's top-left corner.
        Rect rect;
        std::u16string text;
        uint32_t object = 0;
        bool highlighted = false;
    };

    explicit UIWorldDescManager(InGameUI* owner);
    virtual ~UIWorldDescManager();
    UIWorldDescManager(const UIWorldDescManager&) = delete;
    UIWorldDescManager& operator=(const UIWorldDescManager&) = delete;

    // The label widget's look: style, colours and frame.
    void LoadFromRecord(const std::string& recordName);
    void SetDisabled(bool value) { disabled = value; }
    bool IsDisabled() const { return disabled; }
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event);
    // The modifier flags are ignored. True while labels are shown for all.
    bool HandleAction(int action, bool shift, bool ctrl, bool alt);
    void ResetModes();
    // Takes the highlights off the labelled objects that still exist and
    // drops every label.
    void Clear();
    // True when the event falls on a label; a primary press on one clicks its
    // object.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event);
    // True when the object gets no label (and is not remembered).
    bool SetHoveredObject(uint32_t objectId);
    void Update();
    void Render(GraphicsCanvas& canvas);
    // The label's box over the entity, relative to the world view; false
    // (and an empty box) without the label style.
    bool FindWorldPosition(Entity* entity, const std::u16string& text, Rect& out);
    // Strict: touching edges do not overlap.
    static bool RectsOverlap(const Rect& a, const Rect& b);
    bool IsExcluded(Entity* entity) const;

    const std::vector<WorldLabel>& GetLabels() const { return labels; }
    bool IsShowingAll() const { return showAll; }
    bool IsFilteringBroken() const { return filterBroken; }
    bool IsFilteringCommon() const { return filterCommon; }
    uint32_t GetHoveredObject() const { return hoveredObject; }
    UISelectableText& GetLabelWidget() { return *labelWidget; }

private:
    bool AvoidOverlap(Rect& rect) const;
    void AddLabel(Actor* actor, bool highlighted);
    void AddLabelsInView();
    // The owner's world view's top-left corner.
    float ViewX() const;
    float ViewY() const;

    InGameUI* owner;
    std::unique_ptr<UISelectableText> labelWidget;
    bool disabled = false;
    std::vector<WorldLabel> labels;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    bool filterBroken = false;
    bool filterCommon = false;
    bool showAll = false;
    uint32_t hoveredObject = 0;
    std::vector<Entity*> entityList;
};

} // namespace GAME
