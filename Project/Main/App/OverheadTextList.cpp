/*
 * Keeps a list of short-lived texts: AddText appends an entry, Update ages and moves the entries,
 * and Render projects them to the screen without changing them. An entry's place is the sum of
 * three parts kept apart: the anchor, which follows the owner, a fixed offset taken from the
 * owner's height, and the rise gathered so far.
 */
#include "Main/App/OverheadTextList.h"

#include <cmath>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/World/Entity.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

Entity* FindEntity(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Entity>(id) : nullptr;
}

// Floor rather than a bare cast keeps the rounding even across zero: -1.2 becomes -0.7 and then
// -1, where a cast would give 0.
int Snap(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

} // namespace

void OverheadTextList::AddText(const std::u16string& text, const std::string& styleName, const WorldVec3& position,
                               uint32_t ownerId)
{
    if (text.empty() || styleName.empty() || position.GetRegion() == nullptr)
        return;
    Entry entry;
    entry.text = text;
    entry.styleName = styleName;
    entry.ownerId = ownerId;
    entry.anchor = position;
    // Measured once, so the text keeps its height after the owner is gone. A centre of mass at 0.9
    // lifts it by 1.8.
    if (const Entity* owner = FindEntity(ownerId))
        entry.offset.y = 2.0f * owner->GetCenterOfMass().y;
    entries.push_back(std::move(entry));
}

void OverheadTextList::Update()
{
    timer.Update();
    const int elapsed = timer.GetElapsedTime();
    // The speed is per second and the time in milliseconds: 50 ms raises a text by 0.05 units.
    const float rise = kRiseSpeed * static_cast<float>(elapsed) / 1000.0f;
    for (auto entry = entries.begin(); entry != entries.end();)
    {
        entry->remaining -= elapsed;
        if (entry->remaining <= 0)
        {
            // erase returns the following entry, so the loop must not step on again.
            entry = entries.erase(entry);
            continue;
        }
        if (const Entity* owner = FindEntity(entry->ownerId))
            entry->anchor = owner->GetCoords().GetOrigin();
        entry->motion.y += rise;
        ++entry;
    }
}

void OverheadTextList::Render(GraphicsCanvas& canvas) const
{
    const GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    // Without a camera in the world there is no place on the screen to put
    // the texts at.
    if (camera == nullptr || camera->GetRegion() == nullptr)
        return;
    for (const Entry& entry : entries)
    {
        if (entry.anchor.GetRegion() == nullptr)
            continue;
        WorldVec3 point = entry.anchor;
        point.TranslateInRegion(entry.motion + entry.offset);
        const Vec2 projected = camera->Project(point, canvas.GetViewport());
        float x = projected.x;
        // Half the text's width is taken off to centre it; with an unknown style the text starts
        // at the projected point instead.
        if (const FontStyle* style = StyleManager::Get()->GetStyle(entry.styleName))
            x -= static_cast<float>(GraphicsFont::GetStringWidth(style->font, entry.text, style->size)) / 2.0f;
        canvas.RenderText(Snap(x), Snap(projected.y), entry.text.c_str(), entry.styleName, 1.0f);
    }
}

} // namespace GAME
