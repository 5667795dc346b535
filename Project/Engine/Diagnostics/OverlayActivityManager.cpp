#include "Engine/Diagnostics/OverlayActivityManager.h"

#include <algorithm>

#include "Engine/Diagnostics/OverlayActivity.h"

namespace GAME {

OverlayActivityManager::~OverlayActivityManager()
{
    Clear();
}

void OverlayActivityManager::AddActivity(OverlayActivity* activity)
{
    if (activity != nullptr)
        activities.push_back(activity);
}

void OverlayActivityManager::RemoveActivity(OverlayActivity* activity)
{
    activities.erase(std::remove(activities.begin(), activities.end(), activity), activities.end());
}

void OverlayActivityManager::Update(int elapsed)
{
    // By index: an activity may add or remove activities while it updates.
    for (size_t i = 0; i < activities.size(); ++i)
    {
        OverlayActivity* activity = activities[i];
        if (!activity->Finished())
            activity->Update(elapsed);
    }
}

void OverlayActivityManager::Render(GraphicsCanvas& canvas) const
{
    for (size_t i = 0; i < activities.size(); ++i)
    {
        OverlayActivity* activity = activities[i];
        if (!activity->Finished())
            activity->Render(canvas);
    }
}

void OverlayActivityManager::Clear()
{
    // Taken out first, so that a destructor that reaches back into the
    // manager sees an empty list.
    std::vector<OverlayActivity*> owned;
    owned.swap(activities);
    for (size_t i = 0; i < owned.size(); ++i)
    {
        // The same activity may have been added twice; it is deleted once.
        if (std::find(owned.begin(), owned.begin() + static_cast<std::ptrdiff_t>(i), owned[i]) ==
            owned.begin() + static_cast<std::ptrdiff_t>(i))
            delete owned[i];
    }
}

} // namespace GAME
