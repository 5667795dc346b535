#include "Game/Items/OneShot.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Control/Cursor/CursorHandlerOneShotUse.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(OneShot, Item)
GAME_REGISTER_CLASS(OneShot_Potion, OneShot)

void OneShot::Load(const LoadTable& table)
{
    Item::Load(table);
    picture.SetName(table.GetValue("bitmap", ""));
    useDelayTime = static_cast<int>(table.GetFloat("useDelayTime", 0.0f) * 1000.0f);
}

void OneShot::Use(Character* character)
{
    if (character != nullptr)
        ++uses;
}

unsigned OneShot_Potion::AddToStack(unsigned count)
{
    const unsigned limit = GetMaxStackCount();
    stackCount = stackCount + count > limit ? limit : stackCount + count;
    return stackCount;
}

unsigned OneShot_Potion::RemoveFromStack(unsigned count)
{
    stackCount = count > stackCount ? 0u : stackCount - count;
    return stackCount;
}

unsigned OneShot_Potion::GetMaxStackCount() const
{
    if (gGameEngine == nullptr)
        return kDefaultStackLimit;
    const int limit = gGameEngine->GetDatabase().GetInt("potionStackLimit", static_cast<int>(kDefaultStackLimit));
    return limit > 0 ? static_cast<unsigned>(limit) : 0u;
}

CursorHandler* OneShot_Potion::CreateSecondaryCursorHandler(Character* /*character*/)
{
    return new CursorHandlerOneShotUse();
}

} // namespace GAME
