#include "Game/Characters/ActivityManager.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

namespace {
ActivityManager* instance = nullptr;
}

ActivityManager& ActivityManager::Get()
{
    if (instance == nullptr)
        instance = new ActivityManager();
    return *instance;
}

void ActivityManager::Destroy()
{
    delete instance;
    instance = nullptr;
}

ActivityManager::~ActivityManager()
{
    // Detach first: an activity's destructor may look at the manager.
    std::vector<GameActivity*> owned;
    owned.swap(activities);
    for (GameActivity* activity : owned)
        delete activity;
}

bool ActivityManager::InstallActivity(GameActivity* activity)
{
    if (activity == nullptr || std::find(activities.begin(), activities.end(), activity) != activities.end())
        return false;
    activities.push_back(activity);
    return true;
}

void ActivityManager::Clear()
{
    std::vector<GameActivity*> installed;
    installed.swap(activities);
    for (GameActivity* activity : installed)
        delete activity;
}

void ActivityManager::Update(int milliseconds)
{
    TraceEngineCall("ActivityManager::Update");
    // By index: an activity may install another while it updates.
    for (size_t i = 0; i < activities.size(); ++i)
        activities[i]->Update(milliseconds);
    for (size_t i = 0; i < activities.size();) {
        GameActivity* activity = activities[i];
        if (activity->IsFinished()) {
            activities.erase(activities.begin() + static_cast<std::ptrdiff_t>(i));
            delete activity;
        } else {
            ++i;
        }
    }
}

void ActivityManager::Render(GraphicsCanvas& canvas)
{
    for (size_t i = 0; i < activities.size(); ++i)
        activities[i]->Render(canvas);
}

} // namespace GAME
