#pragma once

#include <cstdint>
#include <map>

#include "Engine/Core/Timer.h"

namespace GAME {

// Lets a world editor hide whole categories of placement markers (lights,
// sound emitters, patrol points ...). Such entities register with their
// category in their first update and unregister when destroyed; Sync makes
// their visibility follow the category switches, at most twice a second.
//
// Categories: 1 volumes and locations, 2 sound objects, 3 proxies, 4 lights,
// 5 patrol points, 6 wander points, 7 teleport points.
//
// Main thread only: creating the instance is not locked.
class EditorFilter
{
public:
    static constexpr int kFirstCategory = 1;
    static constexpr int kLastCategory = 7;
    // Sync waits until more than this has passed since its last pass.
    static constexpr int kSyncInterval = 500;

    // The instance, created on first use.
    static EditorFilter* Get();
    // Deletes the instance, if any.
    static void Destroy();

    // True when every category is filtered (also when there are none).
    bool GetFilterAll() const;
    // True when no category is filtered.
    bool GetFilterNone() const;
    void SetFilterAll();
    void SetFilterNone();
    // False for a category that does not exist.
    bool GetFilter(int category) const;
    // Only existing categories change; none is ever added.
    void SetFilter(int category, bool filtered);

    // Id 0 is ignored. A registered id is registered again with the new
    // category, as not yet filtered.
    void AddFilterObject(uint32_t objectId, int category);
    void RemoveFilterObject(uint32_t objectId);
    // The state last applied to the object; false when not registered.
    bool IsObjectFiltered(uint32_t objectId) const;

    // Applies the category switches to the registered entities that differ
    // from them, unless the last pass was 500 ms or less ago.
    void Sync();

private:
    struct FilterObject
    {
        int category = 0;
        bool filtered = false;
    };

    EditorFilter();
    virtual ~EditorFilter();
    EditorFilter(const EditorFilter&) = delete;
    EditorFilter& operator=(const EditorFilter&) = delete;

    // Shows or hides the object when it is an entity that still exists.
    void HideShowObject(uint32_t objectId, bool filtered);

    std::map<int, bool> categories;
    std::map<uint32_t, FilterObject> objects;
    SystemTimer timer;

    static EditorFilter* instance;
};

} // namespace GAME
