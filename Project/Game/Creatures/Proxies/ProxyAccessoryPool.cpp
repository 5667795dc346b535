/*
 * Makes at most one weighted item each time the pool is run and keeps its id. LoadFromFile fills
 * the chance and the choices that RunPool rolls against, so it has to run first. Ids left in the
 * list belong to the pool, and its destructor destroys those objects if they still exist.
 */
#include "Game/Creatures/Proxies/ProxyAccessoryPool.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

ProxyAccessoryPool::~ProxyAccessoryPool()
{
    if (objects.empty() || !Singleton<ObjectManager>::HasInstantiated())
        return;
    ObjectManager* manager = ObjectManager::Get();
    for (uint32_t id : objects)
        if (Object* object = manager->GetObject(id))
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
}

void ProxyAccessoryPool::LoadFromFile(const std::string& path)
{
    fileName = path;
    if (path.empty())
        return;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
    if (table == nullptr)
        return;
    // Clamped before the cast, because a negative chance would turn into a huge unsigned number.
    fixedItemChance = static_cast<uint32_t>(std::max(0, table->GetInt("fixedItemChance", 0)));
    for (int i = 1; i <= kRows; ++i) {
        const std::string index = std::to_string(i);
        Proxy::ProxySelection selection;
        selection.name = table->GetValue("fixedItemName" + index, "");
        // Blank rows are left out, so positions in the list need not follow row numbers: rows 1
        // and 3 alone become entries 0 and 1.
        if (selection.name.empty())
            continue;
        selection.weight = table->GetInt("fixedItemWeight" + index, 0);
        selections.push_back(selection);
    }
}

void ProxyAccessoryPool::RunPool(int level)
{
    proxyLevel = level;
    if (gGameEngine == nullptr)
        return;
    const int r = gGameEngine->GetRandomGen().IGenerate(0, 100);
    // With a chance of 30, a roll of 30 goes on and a roll of 31 makes nothing.
    if (r > static_cast<int>(fixedItemChance))
        return;
    const size_t index = Proxy::SelectPool(selections);
    // An index past the end means there is no choice to make, which also covers an empty list.
    if (index >= selections.size())
        return;
    const std::string& name = selections[index].name;
    Entity* object = ObjectManager::Get()->CreateObjectFromFile<Entity>(name);
    if (object == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Proxy Pool (%s) could not create object (%s)", fileName.c_str(),
                         name.c_str());
        return;
    }
    objects.push_back(object->GetObjectId());
}

void ProxyAccessoryPool::PreLoad(int elapsedMs, bool force)
{
    ObjectManager* manager = ObjectManager::Get();
    for (uint32_t id : objects)
        if (Entity* entity = manager->GetObject<Entity>(id))
            entity->PreLoad(elapsedMs, force);
}

} // namespace GAME
