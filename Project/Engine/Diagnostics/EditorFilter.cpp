/*
 * Keeps a switch for each category and a record for each registered object, and brings entity
 * visibility into line with the switches. The setters change switches only. Entities are shown or
 * hidden in Sync, which compares the state last applied to an object with its category's switch
 * and passes the differences to HideShowObject.
 */
#include "Engine/Diagnostics/EditorFilter.h"

#include "Engine/World/Entity.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

EditorFilter* EditorFilter::instance = nullptr;

EditorFilter* EditorFilter::Get()
{
    if (instance == nullptr)
        instance = new EditorFilter();
    return instance;
}

// Clearing the pointer lets a later Get build a new instance, with no objects registered and every
// category unfiltered.
void EditorFilter::Destroy()
{
    delete instance;
    instance = nullptr;
}

EditorFilter::EditorFilter()
{
    // The only place that adds keys: the other methods iterate or use find, so the set of
    // categories stays fixed.
    for (int category = kFirstCategory; category <= kLastCategory; ++category)
        categories[category] = false;
    timer.Reset();
}

EditorFilter::~EditorFilter() = default;

bool EditorFilter::GetFilterAll() const
{
    for (const auto& [category, filtered] : categories)
    {
        if (!filtered)
            return false;
    }
    return true;
}

bool EditorFilter::GetFilterNone() const
{
    for (const auto& [category, filtered] : categories)
    {
        if (filtered)
            return false;
    }
    return true;
}

void EditorFilter::SetFilterAll()
{
    for (auto& [category, filtered] : categories)
        filtered = true;
}

void EditorFilter::SetFilterNone()
{
    for (auto& [category, filtered] : categories)
        filtered = false;
}

bool EditorFilter::GetFilter(int category) const
{
    auto found = categories.find(category);
    // An unknown category counts as unfiltered, so Sync never hides an object registered under
    // one.
    return found != categories.end() && found->second;
}

void EditorFilter::SetFilter(int category, bool filtered)
{
    auto found = categories.find(category);
    if (found != categories.end())
        found->second = filtered;
}

void EditorFilter::AddFilterObject(uint32_t objectId, int category)
{
    if (objectId == 0)
        return;
    FilterObject& object = objects[objectId];
    object.category = category;
    object.filtered = false;
}

void EditorFilter::RemoveFilterObject(uint32_t objectId)
{
    objects.erase(objectId);
}

bool EditorFilter::IsObjectFiltered(uint32_t objectId) const
{
    auto found = objects.find(objectId);
    return found != objects.end() && found->second.filtered;
}

void EditorFilter::Sync()
{
    timer.Update(false);
    // The timer restarts only when a pass goes ahead, so the time of short frames adds up over
    // several calls.
    if (timer.GetTotalElapsedTime() <= kSyncInterval)
        return;
    timer.Reset();

    for (auto& [objectId, object] : objects)
    {
        const bool wanted = GetFilter(object.category);
        if (wanted == object.filtered)
            continue;
        HideShowObject(objectId, wanted);
        // Marked even when its entity has gone, so it is not looked up again.
        object.filtered = wanted;
    }
}

void EditorFilter::HideShowObject(uint32_t objectId, bool filtered)
{
    // Nothing can be registered as an entity before the manager exists.
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    // Looked up by id on each change instead of keeping a pointer, so an entity that has gone
    // gives null and is skipped.
    if (Entity* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(objectId))
        entity->SetVisibility(!filtered);
}

} // namespace GAME
