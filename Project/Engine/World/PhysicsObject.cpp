/*
 * Anchors the base class's virtual destructor in one translation unit.
 */
#include "Engine/World/PhysicsObject.h"

namespace GAME {

PhysicsObject::~PhysicsObject() = default;

} // namespace GAME
