#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/SoundDescriptor.h"
#include "Main/Widgets/MenuControl.h"
#include "Main/Widgets/MenuListeners.h"

namespace GAME {

class MenuBorderSkin;
class MenuManager;
class MenuMessageBox;
class SoundManager;

// The front-end's container control: every screen, panel and message box is
// a window. It fills its rectangle (less an inset) with its background
// colour, draws an optional eight-piece border with divider lines, takes
// every click inside it that its children leave, and shows a queued text tag
// as a message box from the end of the next frame on, removing and deleting
// the box once it is closed. Its listener handlers are empty, so a screen
// registers itself with its controls and overrides the ones it needs.
class MenuWindow : public MenuControl,
                   public MenuEditBoxListener,
                   public MenuButtonListener,
                   public MenuListBoxListener,
                   public MenuDropBoxListener,
                   public MenuSliderListener
{
public:
    MenuWindow(MenuControl* parent, MenuManager* manager, const Color& background);
    ~MenuWindow() override;

    MenuWindow* GetWindow() override { return this; }
    // The children's answer; otherwise whether the pointer lies inside,
    // whatever the event.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Update() override;
    // Background, border, dividers, children, then the message boxes.
    void Render(GraphicsCanvas* canvas) override;

    // Kept for the class's shape; nothing calls it.
    virtual void Reserved(void*) {}
    // Moves a child to the end of the list (drawn last, offered input
    // first). The child stays this window's.
    virtual void MoveChildToTop(MenuControl* child);
    virtual const GraphicsFont* GetFont() { return font; }
    virtual void RenderBackground(GraphicsCanvas* canvas);

    void OnEditBoxEvent(MenuEditBox*) override {}
    void OnButtonEvent(MenuButton*) override {}
    void OnListBoxEvent(MenuListBox*) override {}
    void OnDropBoxEvent(MenuDropBox*) override {}
    void OnSliderEvent(MenuSlider*) override {}

    void SetBackgroundColor(const Color& value) { backgroundColor = value; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    // Replaces the border; null removes it.
    void SetBorderStyle(const char* namePattern);
    MenuBorderSkin* GetBorderSkin() const { return borderSkin.get(); }
    void SetBorderWidth(int value) { borderWidth = value; }
    void AddDividerLine(float y) { dividers.push_back(y); }
    // A title label on the title panel, centred 28 pixels above the bottom.
    void AddTitle(const char* tag);
    MenuManager* GetManager() const { return manager; }

    // Keeps a copy of the tag, replacing one queued before; null clears it.
    void QueueMessage(const char* tag);
    void QueueMessage(const std::string& tag) { QueueMessage(tag.c_str()); }
    // The tag waiting for the next frame; empty when none.
    const std::string& GetQueuedMessage() const { return queuedMessageTag; }
    // The box replaces the active one at the end of the next frame; the
    // window owns it from then on.
    // A box set before the last one was shown replaces it (the older one is deleted).
    void SetModalDialog(MenuMessageBox* box);
    MenuMessageBox* GetActiveMessageBox() const { return activeMessageBox; }
    // Shows a queued tag, drops a closed box, takes a pending dialog.
    void UpdateMessageBoxes();

    static constexpr const char* kRolloverSound = "/sounds/ui/rollover.wav";
    static constexpr const char* kClickSound = "/sounds/ui/mouseclick.wav";

protected:
    // Removes and deletes the active box, if any.
    void DropActiveMessageBox();

    int backgroundInset = 1;
    bool messageQueued = false;
    std::string queuedMessageTag;
    MenuMessageBox* pendingDialog = nullptr;
    MenuMessageBox* activeMessageBox = nullptr;
    std::unique_ptr<MenuBorderSkin> borderSkin;
    Color backgroundColor;
    MenuManager* manager;
    std::vector<float> dividers;
    // The manager the sounds were loaded from: they go back to it only.
    SoundManager* soundManager = nullptr;
    SoundDescriptor rolloverSound;
    SoundDescriptor clickSound;
    int borderWidth = -1;
};

// A window over the whole screen that draws nothing of its own and takes
// every mouse event its children leave.
class MenuDialogWindow : public MenuWindow
{
public:
    MenuDialogWindow(MenuControl* parent, MenuManager* manager);
};

} // namespace GAME
