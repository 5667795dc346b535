#include "Game/Creatures/GMIActor.h"

#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(GMIActor_Icy, Actor)

void GMIActor_Icy::Load(const LoadTable& table)
{
    GMIActor::Load(table);
    icyTextureName = table.GetValue("icyTextureName", "");
    expansionTarget = table.GetFloat("expansionTarget", 0.0f);
    inflationRate = table.GetFloat("inflationRate", 0.0f);
    deflationQuick = table.GetFloat("deflationQuick", 0.0f);
    deflationSlow = table.GetFloat("deflationSlow", 0.0f);
    particleFxName = table.GetValue("particleFxName", "");
}

void GMIActor_Icy::BeginEffects()
{
    GraphicsMeshInstance* instance = GetMeshInstance();
    if (icyEffect == nullptr && instance != nullptr && GMIEffectIcey::IsCompatible(instance)) {
        icyEffect = new GMIEffectIcey(instance, this, static_cast<int>(GetObjectId()), expansionTarget, inflationRate,
                                      deflationQuick, icyTextureName);
        icyEffect->SetUniformScaleFactor(scaleFactor);
        instance->InstallGMIEffect(icyEffect);
    }
    if (particleEffect == 0 && !particleFxName.empty()) {
        Object* made = ObjectManager::Get()->CreateObjectFromFile(particleFxName);
        if (Entity* effect = DynamicCast<Entity>(made)) {
            Attach(effect, Coords(), "", false, false);
            particleEffect = effect->GetObjectId();
        } else if (made != nullptr) {
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        }
    }
}

void GMIActor_Icy::Liberate(const WorldCoords& coords, bool shatter)
{
    if (icyEffect != nullptr) {
        icyEffect->SetDeflateRate(shatter ? deflationSlow : deflationQuick);
        icyEffect->BeginFinishing();
    } else {
        // Nothing to melt: the chunk is done once it lands in the world.
        SetComplete();
    }
    Region* region = coords.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr || !world->AddEntity(this, coords, true))
        return;
    if (shatter) {
        SetPhysicsType(PhysicsTypeRigidBody);
        if (PhysicsObject* body = GetPhysicsObject())
            body->SetLinearVelocity(liberateVelocity);
    }
}

void GMIActor_Icy::OnGMIEffectFinished(int /*effectId*/)
{
    // The mesh instance retires and deletes the effect itself.
    icyEffect = nullptr;
    SetComplete();
}

void GMIActor_Icy::UpdateSelf(int elapsedMs)
{
    GMIActor::UpdateSelf(elapsedMs);
    if (!IsComplete() || !IsInWorld())
        return;
    Region* region = GetRegion();
    if (World* world = region != nullptr ? region->GetWorld() : nullptr)
        world->RemoveEntity(this);
    ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
}

} // namespace GAME
