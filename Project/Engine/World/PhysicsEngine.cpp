#include "Engine/World/PhysicsEngine.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

PhysicsEngine::PhysicsEngine()
{
    TraceEngineCall("PhysicsEngine::PhysicsEngine");
}

PhysicsEngine::~PhysicsEngine()
{
    TraceEngineCall("PhysicsEngine::~PhysicsEngine");
    Shutdown();
}

bool PhysicsEngine::Initialize()
{
    TraceEngineCall("PhysicsEngine::Initialize");
    initialized = true;
    return true;
}

void PhysicsEngine::Shutdown()
{
    initialized = false;
}

void PhysicsEngine::Update(const WorldVec3& newReference)
{
    TraceEngineCall("PhysicsEngine::Update");
    reference = newReference;
}

} // namespace GAME
