#include "Game/Control/Bosses/EndGameActivity.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

EndGameActivity::EndGameActivity()
{
    if (ObjectManager::Get() == nullptr)
        return;
    if (const LoadTable* table = ObjectManager::Get()->LoadTableFile(kDelayRecord); table != nullptr)
        remainingMs = table->GetInt("time", kDefaultDelayMs);
}

void EndGameActivity::Update(int milliseconds)
{
    if (dialogDue)
        return;
    remainingMs -= milliseconds;
    // The dialog itself belongs to the in-game interface, which looks for a
    // due activity.
    dialogDue = remainingMs <= 0;
}

} // namespace GAME
