#pragma once

#include <cstdint>
#include <string>

#include "Engine/Records/ObjectManager.h"

namespace GAME {

// The object that `id` names, as a T: null for id 0, without an object manager,
// or when the object is of another class. Ids are how objects refer to one
// another, so most look-ups go through here.
template <typename T>
T* FindObject(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    return id != 0 && objects != nullptr ? objects->GetObject<T>(id) : nullptr;
}

// The record at `path` through the object manager's tables: null for an empty
// path, without an object manager, or when there is no such record.
inline const LoadTable* LoadRecordTable(const std::string& path)
{
    if (path.empty() || !Singleton<ObjectManager>::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->LoadTableFile(path);
}

} // namespace GAME
