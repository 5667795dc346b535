#include "Support/Game/FightWorld.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"

namespace GAME {

void FightWorldTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(BuildFloor([](int, int) { return false; }));
    World::SetCurrent(&world);
    MakeGameEngine();
    physics = animations.Get()->GetPhysicsEngine();
    ASSERT_NE(physics, nullptr);
    // The simulation takes nobody before it has a reference.
    physics->Update(At(10.0f, 10.0f));
}

void FightWorldTest::TearDown()
{
    // The bodies live in the engine's simulation: they go first.
    if (physics != nullptr)
        physics->RemoveAllEntities();
    MovementWorldTest::TearDown();
}

void FightWorldTest::StepFrames(int count, int ms)
{
    for (int i = 0; i < count; ++i) {
        clock.Advance(ms);
        // The engine's frame: game time, the frame number, deferred
        // deletions and the sound manager; its own world is not ours.
        gEngine->Update(nullptr, false);
        physics->Update(At(10.0f, 10.0f));
        region->Update(ms);
    }
}

ControllerBaseCharacter* FightWorldTest::Attach(Character& character, const std::string& classOrRecord)
{
    ObjectManager& objects = *ObjectManager::Get();
    Object* made = nullptr;
    if (classOrRecord.find('/') != std::string::npos) {
        Mount();
        made = objects.CreateObjectFromFile(classOrRecord);
    } else {
        made = objects.CreateObjectFromClassName(classOrRecord);
    }
    auto* controller = DynamicCast<ControllerBaseCharacter>(made);
    if (controller == nullptr) {
        if (made != nullptr)
            objects.DestroyObjectEx(made, __FILE__, __LINE__);
        return nullptr;
    }
    controller->AttachParent(character.GetObjectId());
    character.SetControllerId(controller->GetObjectId());
    return controller;
}

} // namespace GAME
