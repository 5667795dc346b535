#pragma once

// The world's entities found by the record that made them. A level may write a record's name in
// any case and with either slash, so names are compared in one spelling.
#include <cctype>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"

namespace GAME {

inline std::string RecordKey(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

inline std::vector<Entity*> EntitiesOfRecord(const std::string& record)
{
    const std::string key = RecordKey(record);
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    std::vector<Entity*> found;
    for (Entity* entity : entities)
        if (RecordKey(entity->GetObjectName()) == key)
            found.push_back(entity);
    return found;
}

// The first entity of that record that is a T; null when none is in the world.
template <class T>
T* FirstOfRecord(const std::string& record)
{
    for (Entity* entity : EntitiesOfRecord(record))
        if (auto* found = DynamicCast<T>(entity); found != nullptr)
            return found;
    return nullptr;
}

} // namespace GAME
