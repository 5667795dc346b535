/*
 * Hands out one shared style per record name, creating it under the lock.
 */
#include "Engine/Scene/StyleManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

FontStyle* StyleManager::GetStyle(const std::string& record)
{
    TraceEngineCall("StyleManager::GetStyle");
    CriticalSectionLock guard(lock);
    // A new name inserts a null pointer here, which is filled below.
    std::unique_ptr<FontStyle>& style = styles[record];
    if (!style)
        style = std::make_unique<FontStyle>();
    return style.get();
}

StyleManager::~StyleManager()
{
    TraceEngineCall("StyleManager::~StyleManager");
}

} // namespace GAME
