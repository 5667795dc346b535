#include "Main/App/UICursorSet.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Scene/GraphicsEngine.h"
#include "Engine/Scene/RenderDevice.h"

namespace GAME {

void UICursorSet::Show(bool show)
{
    shown = show;
    if (gEngine == nullptr || gEngine->GetGraphicsEngine() == nullptr)
        return;
    if (RenderDevice* device = gEngine->GetGraphicsEngine()->GetRenderDevice())
        device->ShowCursor(show);
}

void UICursorSet::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME
