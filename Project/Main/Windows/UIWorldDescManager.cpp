/*
 * Builds, places and draws name labels for items and containers in the world. HandleAction picks
 * the mode and its filters, SetHoveredObject remembers the object under the mouse, and Update
 * turns these into a list of labels that HandleMouseEvent and Render then read. Label boxes are
 * kept relative to the world view; the view's corner is subtracted from mouse positions and added
 * back when drawing. Labels hold object ids and not pointers, so each use looks the object up
 * again and copes with one that has vanished. The hovered object is used up by Update and must be
 * reported again for the next one.
 */
#include "Main/Windows/UIWorldDescManager.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameRuleTables.h"
#include "Game/Rules/GameStrings.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Widgets/InGame/TextBlocks/UISelectableText.h"

namespace GAME {

// The owner is borrowed, not owned, and may be null: the view's corner then counts as (0, 0) and
// no label can be placed.
UIWorldDescManager::UIWorldDescManager(InGameUI* owner)
    : owner(owner), labelWidget(std::make_unique<UISelectableText>())
{
}

UIWorldDescManager::~UIWorldDescManager() = default;

void UIWorldDescManager::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    labelWidget->ReadRecord(objects->GetLoadTable(recordName));
}

float UIWorldDescManager::ViewX() const
{
    return owner != nullptr ? static_cast<float>(owner->GetViewport().x) : 0.0f;
}

float UIWorldDescManager::ViewY() const
{
    return owner != nullptr ? static_cast<float>(owner->GetViewport().y) : 0.0f;
}

// No key is taken here; the label keys arrive as actions through HandleAction.
bool UIWorldDescManager::HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/)
{
    return false;
}

// Both filters are reset first, so each action starts from a clean state: 32 shows everything, 33
// leaves out broken items, 34 broken and common ones. Any other action ends the mode.
bool UIWorldDescManager::HandleAction(int action, bool /*shift*/, bool /*ctrl*/, bool /*alt*/)
{
    filterBroken = false;
    filterCommon = false;
    switch (action) {
    case ActionShowAll:
        showAll = true;
        break;
    case ActionShowAllButBrokenAndCommon:
        // Falls through so that leaving out common items also leaves out broken ones.
        filterCommon = true;
        [[fallthrough]];
    case ActionShowAllButBroken:
        filterBroken = true;
        // Counted for the tutorial, beside the other uses of the interface.
        if (gGameEngine != nullptr)
            gGameEngine->GetTutorialCounters().labelFilterKeyUsed = true;
        showAll = true;
        break;
    default:
        showAll = false;
        break;
    }
    // Labels made under the previous mode go at once, along with their highlights; the next Update
    // builds those of the new mode.
    Clear();
    return showAll;
}

// Resets only the mode flags; labels already placed stay until Clear runs.
void UIWorldDescManager::ResetModes()
{
    showAll = false;
    filterBroken = false;
    filterCommon = false;
}

// Highlights are taken off before the list is emptied, because the list is the only record of
// which objects were highlighted.
void UIWorldDescManager::Clear()
{
    for (const WorldLabel& label : labels)
        if (Actor* actor = ObjectManager::Get()->GetObject<Actor>(label.object))
            actor->SetHighlight(false);
    labels.clear();
}

// Decides whether an entity may have a label at all. Only items and item containers can pass; null
// and every other kind are excluded.
bool UIWorldDescManager::IsExcluded(Entity* entity) const
{
    if (entity == nullptr)
        return true;
    if (const auto* item = DynamicCast<Item>(entity)) {
        // A falling item is labelled once it lies still.
        if (item->IsSimulationEnabled() || !item->IsOfInterest())
            return true;
        // An item whose id is already held in hoveredObject passes both rarity filters, but not
        // the tests above for falling or uninteresting items.
        const bool hovered = item->GetObjectId() == hoveredObject;
        const ItemClassification kind = item->GetItemClassification();
        if (filterCommon && kind == ItemClassificationCommon && !hovered)
            return true;
        if (filterBroken && kind == ItemClassificationBroken && !hovered)
            return true;
        return false;
    }
    if (const auto* chest = DynamicCast<FixedItemContainer>(entity))
        return !chest->IsOfInterest();
    return true;
}

// Remembers the object only if it may have a label. An excluded one, or id 0, leaves the earlier
// hoveredObject in place.
bool UIWorldDescManager::SetHoveredObject(uint32_t objectId)
{
    auto* entity = objectId != 0 ? ObjectManager::Get()->GetObject<Entity>(objectId) : nullptr;
    const bool excluded = IsExcluded(entity);
    if (!excluded)
        hoveredObject = objectId;
    return excluded;
}

bool UIWorldDescManager::RectsOverlap(const Rect& a, const Rect& b)
{
    return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y && b.y + b.height > a.y;
}

// Centres the box over the projected origin, then lets AvoidOverlap move it. With the origin
// projected to (400, 300) and a text of 93.2 by 13.5, the box is 100 by 20 at (350, 250), so its
// centre lies at y 260, 40 above the origin. A false result means the label should be dropped.
bool UIWorldDescManager::FindWorldPosition(Entity* entity, const std::u16string& text, Rect& out)
{
    out = Rect();
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (entity == nullptr || camera == nullptr || owner == nullptr)
        return false;
    const Vec2 projected = camera->Project(entity->GetCoords().GetOrigin(), owner->GetViewport());
    const std::string& styleName = labelWidget->GetStyleName();
    const FontStyle* style = styleName.empty() ? nullptr : StyleManager::Get()->GetStyle(styleName);
    if (style == nullptr || style->font == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Failure to find the fontstyle in UIWorldDescManager::FindWorldPosition.");
        // An empty box: it shows nothing and takes no click.
        return AvoidOverlap(out);
    }
    const float size = static_cast<float>(style->size);
    const float width = std::ceil(MeasureTextWidth(*style->font, text, style->size)) + kPadding;
    const float height = std::ceil(MeasureTextHeight(text, size, 1.0f)) + kPadding;
    // Flooring the position keeps the box on whole pixels, so the text does not shimmer between
    // fractions.
    out = Rect(std::floor(projected.x - width * 0.5f), std::floor(projected.y - height * 0.5f - kLiftAbove), width,
               height);
    return AvoidOverlap(out);
}

// Raises the box by the height of the label it hits plus the gap, until it is free. A box of
// height 20 at y 250 that hits one of height 20 at y 245 moves to 226, still reaches 246 and so
// overlaps, and moves on to 202.
bool UIWorldDescManager::AvoidOverlap(Rect& rect) const
{
    size_t index = 0;
    while (index < labels.size()) {
        const Rect& other = labels[index].rect;
        if (!RectsOverlap(other, rect)) {
            ++index;
            continue;
        }
        rect.y -= other.height + kStackGap;
        // Never above the top of the view.
        if (rect.y < 0.0f)
            return false;
        // After a move the box may cover a label that was already passed, so the search starts
        // over. It ends because each move goes upwards and a negative y gives up.
        index = 0;
    }
    return true;
}

// Adds a label only if the object may have one, shows its description, is in the world and finds
// room on the view. Earlier labels keep their places, so the order of calls decides which ones
// move up.
void UIWorldDescManager::AddLabel(Actor* actor, bool highlighted)
{
    if (actor == nullptr || IsExcluded(actor) || !actor->IsDescriptionVisible() || !actor->IsInWorld())
        return;
    const std::u16string text = TrimSpacesKeepBraces(StripFormatCodes(actor->GetGameDescription(false, true)));
    Rect rect;
    if (!FindWorldPosition(actor, text, rect))
        return;
    labels.push_back(WorldLabel{rect, text, actor->GetObjectId(), highlighted});
    // Outline and highlight come after the label is stored, so an object whose label was dropped
    // is not lit and Clear can find every one that was.
    actor->EnableOutline();
    actor->SetHighlight(true);
}

// Needs the whole chain from camera to region to world; if any link is missing, no labels are
// added.
void UIWorldDescManager::AddLabelsInView()
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr || owner == nullptr)
        return;
    world->GetEntitiesInFrustum(entityList, camera->GetFrustum(owner->GetViewport()), true, EntityListInitialized,
                                false, true);
    for (Entity* entity : entityList)
        AddLabel(DynamicCast<Actor>(entity), entity != nullptr && entity->GetObjectId() == hoveredObject);
    // The list is a member so its storage can be reused, but the raw pointers must not be kept
    // beyond this call.
    entityList.clear();
}

// While all labels are shown, the list is rebuilt on each call, so boxes follow the camera and the
// objects. Disabling drops the labels at the next call and skips the rest.
void UIWorldDescManager::Update()
{
    if (disabled) {
        Clear();
        return;
    }
    if (showAll) {
        Clear();
        AddLabelsInView();
        // Uses the last mouse position seen by HandleMouseEvent, moved into the view's
        // coordinates. A label under the mouse lights up even if its object was not the hovered
        // one.
        const Vec2 mouse(mouseX - ViewX(), mouseY - ViewY());
        for (WorldLabel& label : labels)
            if (label.rect.Contains(mouse))
                label.highlighted = true;
    } else if (hoveredObject != 0) {
        if (auto* entity = ObjectManager::Get()->GetObject<Entity>(hoveredObject))
            AddLabel(DynamicCast<Actor>(entity), true);
    }
    // Forgetting the object here makes the hover last for one update unless SetHoveredObject is
    // called again.
    hoveredObject = 0;
}

// The position is stored even while disabled, so the highlighting in Update is right as soon as
// labels return.
bool UIWorldDescManager::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    mouseX = event.x;
    mouseY = event.y;
    if (disabled)
        return false;
    const Vec2 point(event.x - ViewX(), event.y - ViewY());
    bool taken = false;
    for (const WorldLabel& label : labels) {
        if (!label.rect.Contains(point))
            continue;
        taken = true;
        // Any event over a label counts as taken, which keeps it from reaching the world behind,
        // but only a left press acts on the object.
        if (event.type != InputDevice::MouseEvent::TypeLeftDown)
            continue;
        auto* actor = ObjectManager::Get()->GetObject<Actor>(label.object);
        const Player* hero = owner != nullptr ? owner->GetPlayerCharacter() : nullptr;
        auto* controller =
            hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
        // If the object or the player's controller cannot be found, the press is still taken but
        // does nothing.
        if (actor == nullptr || controller == nullptr)
            continue;
        unsigned target = label.object;
        // The action gets the object's own position and not the mouse's, since the label floats
        // away from its object.
        controller->HandleActionFromMouse(true, false, false, false, actor->GetCoords().GetOrigin(), target);
    }
    return taken;
}

// One widget is reused for all labels: its box, text and highlight are set anew before each draw.
// The view's corner is already added to the box, so the draw offset is zero.
void UIWorldDescManager::Render(GraphicsCanvas& canvas)
{
    if (disabled)
        return;
    for (const WorldLabel& label : labels) {
        labelWidget->GetTextRect() =
            Rect(ViewX() + label.rect.x, ViewY() + label.rect.y, label.rect.width, label.rect.height);
        labelWidget->SetText(label.text);
        labelWidget->SetHighlighted(label.highlighted);
        labelWidget->Render(canvas, Vec2(0.0f, 0.0f), 1.0f);
    }
}

} // namespace GAME
