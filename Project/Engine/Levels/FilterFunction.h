#pragma once

#include "Engine/World/Entity.h"

namespace GAME {

// A predicate over entities (the engine's entity render filter is one).
class FilterFunction
{
public:
    virtual ~FilterFunction() = default;
    virtual bool operator()(const Entity* entity) const = 0;
};

// Keeps the entities that belong on the map.
class DetailMapFilterFunction : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override { return entity != nullptr && entity->IncludeInMinimap(); }
};

} // namespace GAME
