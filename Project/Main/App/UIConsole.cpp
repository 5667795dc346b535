#include "Main/App/UIConsole.h"

namespace GAME {

void UIConsole::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    if (!enabled)
        openness = 0.0f;
}

bool UIConsole::Exec(const std::string& /*scriptName*/)
{
    return !enabled;
}

void UIConsole::Render(GraphicsCanvas& /*canvas*/)
{
}

void UIConsole::Log(LogPriority /*priority*/, const char* /*category*/, const char* /*text*/)
{
}

} // namespace GAME
