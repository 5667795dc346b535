/*
 * Calls registered services in turn while letting them register, unregister or start a nested
 * update from inside their own call.
 */
#include "Engine/Core/SingletonManager.h"

#include <algorithm>

namespace GAME {

void SingletonManager::Register(SingletonInterface* singleton)
{
    if (singleton != nullptr)
        singletons.push_back(singleton);
}

void SingletonManager::UnRegister(SingletonInterface* singleton)
{
    if (singleton == nullptr)
        return;
    auto found = std::find(singletons.begin(), singletons.end(), singleton);
    if (found == singletons.end())
        return;
    if (updateDepth > 0)
        *found = nullptr;
    else
        singletons.erase(found);
}

void SingletonManager::Update(int elapsedMilliseconds)
{
    ++updateDepth;
    // An index survives the reallocation a mid-walk Register may cause; the new service is called
    // in this same pass.
    for (std::size_t i = 0; i < singletons.size(); ++i)
    {
        if (singletons[i] != nullptr)
            singletons[i]->Update(elapsedMilliseconds);
    }
    // A nested update must not compact: entries would shift under the outer index.
    if (--updateDepth == 0)
        std::erase(singletons, nullptr);
}

int SingletonManager::GetCount() const
{
    return int(singletons.size() - std::count(singletons.begin(), singletons.end(), nullptr));
}

} // namespace GAME
