#include "Game/Skills/SkillManagerLite.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void SkillManagerLite::Update(int /*milliseconds*/)
{
    TraceEngineCall("SkillManagerLite::Update");
}

} // namespace GAME
