#include "Game/Creatures/Death/SpawnMyBonesDeathHandler.h"

#include "Engine/Models/SkeletalPose.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Death/DieAnimation.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

SpawnMyBonesDeathHandler::~SpawnMyBonesDeathHandler()
{
    // While the double rides the body it is attached there, and this handler must not destroy it.
    if (!holdingDouble)
        return;
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Object* held = objects->GetObject(doubleId); held != nullptr)
            objects->DestroyObjectEx(held, __FILE__, __LINE__);
}

void SpawnMyBonesDeathHandler::SetObjectId(uint32_t id)
{
    DeathHandler::SetObjectId(id);
    assignedId = id;
}

void SpawnMyBonesDeathHandler::PreLoad(int priority)
{
    ObjectManager* objects = ObjectManager::Get();
    const std::string& record = GetCharacter()->GetActorToSpawnForMyBones();
    // One attempt only: doubleMade stays set even when the record fails to load.
    if (!holdingDouble && !doubleMade && !record.empty()) {
        doubleMade = true;
        if (auto* made = objects->CreateObjectFromFile<Monster>(record); made != nullptr) {
            doubleId = made->GetObjectId();
            holdingDouble = true;
            // The double only shows the bones; it must not think.
            if (ControllerMonster* brain = made->Lobotomize(); brain != nullptr)
                objects->DestroyObjectEx(brain, __FILE__, __LINE__);
        }
    }
    // A double already riding the body is skipped, though its id still finds it.
    if (auto* held = objects->GetObject<Monster>(doubleId); held != nullptr && holdingDouble)
        held->PreLoad(priority, true);
}

void SpawnMyBonesDeathHandler::Execute()
{
    DeathHandler::Execute();
    auto* held = ObjectManager::Get()->GetObject<Monster>(doubleId);
    // Without an assigned id no monster could rise later, so the double is not shown either and
    // stays in this handler's charge.
    if (assignedId != 0 && holdingDouble && held != nullptr) {
        GetCharacter()->Attach(held, Coords::Identity(), Name(), false, false);
        holdingDouble = false;
    }
    // Without a Die animation no end will come: the monster rises at once.
    if (!WillPlayDieAnimation(*GetCharacter()))
        AnimationCallback(Name::Create("End"));
}

void SpawnMyBonesDeathHandler::AnimationCallback(const Name& event)
{
    if (event != Name::Create("End"))
        return;
    ObjectManager* objects = ObjectManager::Get();
    Character* dying = GetCharacter();
    if (auto* riding = objects->GetObject<Monster>(doubleId); riding != nullptr) {
        // The double may never have been attached, or may have left the body already, so the
        // parent is checked before detaching.
        if (riding->GetParent() == dying)
            dying->Detach(riding);
        // The pose comes from the double, which went through the death on the body, so the live
        // monster takes over where the double was last seen.
        SkeletalPose pose;
        riding->GetPose(pose);
        const std::string& record = dying->GetActorToSpawnForMyBones();
        // A spent id or an empty record yields no monster, but the double is still taken back and
        // the death still finishes.
        Monster* risen = assignedId == 0 || record.empty() ? nullptr
                                                           : objects->CreateObjectFromFile<Monster>(record, assignedId);
        // Once per death.
        assignedId = 0;
        if (risen != nullptr) {
            // Scale and pose are set before the monster enters the world, so it does not first
            // appear at its default size and stance.
            risen->SetScale(dying->GetCurrentScale());
            risen->SetPose(pose);
            World* world = WorldOf(dying->GetRegion());
            if (world == nullptr || !world->AddEntity(risen, dying->GetCoords(), false))
                objects->DestroyObjectEx(risen, __FILE__, __LINE__);
        }
        // The double is off the body again, so the destructor is once more the one to destroy it.
        holdingDouble = true;
    }
    Finish();
}

} // namespace GAME
