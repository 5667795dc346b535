/*
 * Hands the boss's life from a dying stage-1 controller to a later stage-2 one through two
 * statics, so the order matters: Update stores the life and then kills the form, and a later
 * InitialUpdate reads it.
 */
#include "Game/Control/Bosses/ControllerHades.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Bosses/Hades.h"
#include "Game/Items/PlayStats.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerHades, ControllerMonster)

int ControllerHades::prevHealth = 0;
bool ControllerHades::handedOver = false;

void ControllerHades::ResetHandOver()
{
    prevHealth = 0;
    handedOver = false;
}

void ControllerHades::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    stage = table.GetInt("stageNum", 0);
}

void ControllerHades::InitialUpdate()
{
    ControllerAI::InitialUpdate();
    auto* hades = DynamicCast<Hades>(GetCharacter());
    if (hades == nullptr || stage != 2 || !handedOver)
        return;
    // Taking off the difference leaves the stored life: with 2000 current and 500 stored, 1500 is
    // subtracted.
    hades->SubtractLife(hades->GetCurrentLife() - static_cast<float>(prevHealth), PlayStatsDamageType{}, true);
}

void ControllerHades::Update(int ms)
{
    ControllerMonster::Update(ms);
    auto* hades = DynamicCast<Hades>(GetCharacter());
    if (hades == nullptr || !hades->IsAlive())
        return;
    const float max = hades->GetTotalCharAttribute(CharAttributeType_Life);
    const float life = hades->GetCurrentLife();
    if (stage != 1 || max <= 0.0f || life / max >= 0.5f)
        return;
    // Life is already below half here, so the larger value is half the maximum: 430 of 1000 stores
    // 500.
    prevHealth = static_cast<int>(std::max(life, 0.5f * max));
    handedOver = true;
    KillMe();
}

} // namespace GAME
