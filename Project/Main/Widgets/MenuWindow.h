#pragma once

#include <string>

#include "Main/Widgets/MenuControl.h"

namespace GAME {

class MenuManager;

// The front-end's container control: every screen, panel and message box is
// a window. It fills its rectangle (less a one-pixel inset) with its
// background colour and keeps one queued message tag. Not yet: borders,
// titles, dividers, sounds, the listener interfaces, and showing the queued
// tag as a message box (it waits in GetQueuedMessage until message boxes
// exist).
class MenuWindow : public MenuControl
{
public:
    MenuWindow(MenuControl* parent, MenuManager* manager, const Color& background);

    MenuWindow* GetWindow() override { return this; }
    // The children's answer; otherwise whether the pointer lies inside.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Update() override;
    void Render(GraphicsCanvas* canvas) override;

    // Keeps a copy of the tag, replacing one queued before; null clears it.
    void QueueMessage(const char* tag);
    void QueueMessage(const std::string& tag) { queuedMessageTag = tag; }
    const std::string& GetQueuedMessage() const { return queuedMessageTag; }
    void SetBackgroundColor(const Color& value) { backgroundColor = value; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    MenuManager* GetManager() const { return manager; }

protected:
    void RenderBackground(GraphicsCanvas* canvas);

    int backgroundInset = 1;
    std::string queuedMessageTag;
    Color backgroundColor;
    MenuManager* manager;
};

} // namespace GAME
