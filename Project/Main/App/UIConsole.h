#pragma once

#include <string>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Framework/DebugLog.h"

namespace GAME {

struct FontStyle;

// The developer console: a widget that takes typed commands and shows the
// log. So far it keeps its font and its enabled state; a disabled console
// is closed, draws nothing, takes no key and runs no script.
class UIConsole : public DisplayWidget, public DebugLog
{
public:
    UIConsole() = default;

    void SetFont(const FontStyle* style) { font = style; }
    const FontStyle* GetFont() const { return font; }
    // Disabling closes the console at once.
    void SetEnabled(bool value);
    bool IsEnabled() const { return enabled; }
    bool IsOpen() const { return openness > 0.0f; }

    // Runs a script through the engine's file system. A disabled console
    // runs nothing and answers true: the request is not an error. No
    // commands exist yet, so an enabled console runs nothing either and
    // answers false.
    bool Exec(const std::string& scriptName);

    void Render(GraphicsCanvas& canvas) override;
    void Log(LogPriority priority, const char* category, const char* text) override;

private:
    const FontStyle* font = nullptr;
    bool enabled = true;
    float openness = 0.0f;
};

} // namespace GAME
