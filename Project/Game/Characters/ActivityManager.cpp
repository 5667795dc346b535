/*
 * Owns the game's activities in two lists: pending ones wait for the next Update, active ones are
 * run, rendered and found by id. Update first moves the pending list into the active one, then
 * runs each activity and deletes it once finished.
 */
#include "Game/Characters/ActivityManager.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

namespace {
ActivityManager* instance = nullptr;

// Detaches the list first: an activity's destructor may look at the manager.
void DeleteAll(std::vector<GameActivity*>& list)
{
    std::vector<GameActivity*> owned;
    owned.swap(list);
    for (GameActivity* activity : owned)
        delete activity;
}
} // namespace

ActivityManager& ActivityManager::Get()
{
    if (instance == nullptr)
        instance = new ActivityManager();
    return *instance;
}

void ActivityManager::Destroy()
{
    // The pointer is reset after the delete, so an activity's destructor that calls Get still
    // reaches this manager instead of creating another.
    delete instance;
    instance = nullptr;
}

ActivityManager::~ActivityManager()
{
    Clear();
}

bool ActivityManager::Holds(const GameActivity* activity) const
{
    return std::find(activities.begin(), activities.end(), activity) != activities.end()
           || std::find(pending.begin(), pending.end(), activity) != pending.end();
}

bool ActivityManager::TakeId(GameActivity* activity)
{
    if (activity == nullptr)
        return false;
    // The id is renewed before the check for a duplicate, so installing a held activity again
    // makes its former id stop matching.
    activity->id = ++lastId;
    return !Holds(activity);
}

void ActivityManager::InstallActivity(GameActivity* activity)
{
    if (TakeId(activity))
        pending.push_back(activity);
}

void ActivityManager::FastInstallActivity(GameActivity* activity)
{
    if (TakeId(activity))
        activities.push_back(activity);
}

void ActivityManager::Clear()
{
    DeleteAll(activities);
    DeleteAll(pending);
}

GameActivity* ActivityManager::GetActivity(uint32_t id) const
{
    // Ids start at 1, so 0 can stand for no activity.
    if (id == 0)
        return nullptr;
    for (GameActivity* activity : activities)
        if (activity->GetId() == id)
            return activity;
    return nullptr;
}

void ActivityManager::Update(int milliseconds)
{
    TraceEngineCall("ActivityManager::Update");
    activities.insert(activities.end(), pending.begin(), pending.end());
    pending.clear();
    // By index: an activity may install another (into the pending list), and
    // one that finishes goes before the next one runs.
    for (size_t i = 0; i < activities.size();) {
        // The pointer is copied out because FastInstallActivity may grow the vector during the
        // call. An activity added that way lands at the end and runs in this same pass.
        GameActivity* activity = activities[i];
        activity->Update(milliseconds);
        if (activity->IsFinished()) {
            activities.erase(activities.begin() + static_cast<std::ptrdiff_t>(i));
            delete activity;
        } else {
            // After an erase the next activity has moved into slot i, so the index advances only
            // when this one stays.
            ++i;
        }
    }
}

void ActivityManager::Render(GraphicsCanvas& canvas) const
{
    for (GameActivity* activity : activities)
        activity->Render(canvas);
}

} // namespace GAME
