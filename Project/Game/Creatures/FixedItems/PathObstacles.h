#pragma once

#include <memory>
#include <vector>

namespace GAME {

class DynamicObstacle;
class Entity;

// Dynamic obstacles over an entity's collision boxes, attached in its region,
// added to `into`: the path finder routes around the entity while they live.
// None without a region or without a path finder, since nothing finds paths.
void AddEntityPathObstacles(const Entity& entity, std::vector<std::unique_ptr<DynamicObstacle>>& into);

} // namespace GAME
