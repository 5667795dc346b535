/*
 * Draws a window as layers (background, border, dividers, children) and manages the one message
 * box that can be active on it. QueueMessage and SetModalDialog only record a request;
 * UpdateMessageBoxes carries it out at the end of Render, once the children have been drawn. A box
 * added there is therefore first drawn by the next Render. Mouse events go to the base class
 * first, and the window then takes whatever falls inside its rectangle.
 */
#include "Main/Widgets/MenuWindow.h"

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

namespace {

SoundManager* Sounds()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

} // namespace

MenuWindow::MenuWindow(MenuControl* parent, MenuManager* manager, const Color& background)
    : MenuControl(parent), backgroundColor(background), manager(manager)
{
    // Remembered so that the destructor can tell whether the engine still has the manager these
    // sounds were loaded into.
    soundManager = Sounds();
    if (soundManager != nullptr) {
        soundManager->Load(kRolloverSound, rolloverSound);
        soundManager->Load(kClickSound, clickSound);
    }
}

MenuWindow::~MenuWindow()
{
    // Set but never shown: not among the children yet.
    delete pendingDialog;
    pendingDialog = nullptr;
    // Unloads only if the engine still has the same sound manager; if it is gone or replaced,
    // these sounds are not its to release.
    if (soundManager != nullptr && Sounds() == soundManager) {
        soundManager->Unload(rolloverSound);
        soundManager->Unload(clickSound);
    }
}

bool MenuWindow::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (MenuControl::HandleMouseEvent(event))
        return true;
    // Reports the event as taken even when nothing reacted to it, so a caller that stops at a
    // taken event does not pass it on to what lies behind the window.
    return rect.Contains(Vec2(event.x, event.y));
}

void MenuWindow::Update()
{
    for (MenuControl* child : children)
        child->Update();
}

void MenuWindow::Render(GraphicsCanvas* canvas)
{
    RenderBackground(canvas);
    if (borderSkin != nullptr && canvas != nullptr) {
        borderSkin->Render(canvas, rect, borderWidth);
        // Each divider is the middle of the bottom edge's texture.
        const GraphicsTexture* edge = borderSkin->GetTexture(MenuBorderSkin::PieceCentreBottom);
        if (edge != nullptr) {
            const float textureWidth = static_cast<float>(edge->GetWidth());
            const float textureHeight = static_cast<float>(edge->GetHeight());
            // The divider is inset 4 pixels at each side. A window 208 wide gives a length of 200,
            // and with a texture 256 wide the source starts at 28, which uses its middle
            // unstretched.
            const float length = rect.width - 8.0f;
            for (float divider : dividers)
                canvas->RenderRect(Rect(rect.x + 4.0f, rect.y + divider - textureHeight * 0.5f + 0.5f, length,
                                        textureHeight),
                                   Rect((textureWidth - length) * 0.5f, 0.5f, length, textureHeight), edge,
                                   Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
    MenuControl::Render(canvas);
    // Stays last because it adds and deletes children, which must not happen while they are being
    // drawn.
    UpdateMessageBoxes();
}

void MenuWindow::MoveChildToTop(MenuControl* child)
{
    // Reordered in place: the child keeps its parent, so it still finds its
    // window.
    BringChildToFront(child);
}

void MenuWindow::RenderBackground(GraphicsCanvas* canvas)
{
    // A fully transparent colour means no background at all, so the fill is skipped.
    if (canvas == nullptr || backgroundColor.alpha <= 0.0f)
        return;
    const float inset = static_cast<float>(backgroundInset);
    canvas->RenderRect(Rect(rect.x + inset, rect.y + inset, rect.width - 2.0f * inset, rect.height - 2.0f * inset),
                       RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, backgroundColor);
}

void MenuWindow::SetBorderStyle(const char* namePattern)
{
    // The old skin goes first, so a null pattern leaves the window without a border.
    borderSkin.reset();
    if (namePattern != nullptr)
        borderSkin = std::make_unique<MenuBorderSkin>(MenuGraphics(), namePattern);
}

void MenuWindow::AddTitle(const char* tag)
{
    auto* title = new MenuRichText(this, tag, "Menu/TitlePanel01.tex", "Fonts/Albertus MT Light.fnt", 30.0f,
                                   Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, false, -1, 50);
    title->SetTextAlignment(GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter);
    // Placed from the window's present size, so the size must be set before the title is added:
    // 400 by 300 puts the centre at (200, 272).
    title->SetCenter(rect.width * 0.5f, rect.height - 28.0f);
    AddChild(title);
}

void MenuWindow::QueueMessage(const char* tag)
{
    // One message is held at a time: a second call before the next Render replaces the first, and
    // a null tag cancels it.
    messageQueued = tag != nullptr;
    queuedMessageTag = tag != nullptr ? tag : "";
}

void MenuWindow::SetModalDialog(MenuMessageBox* box)
{
    // The window owns the box until it is shown, so a replaced one is deleted here. The comparison
    // keeps the same box, passed twice, from being deleted and then stored.
    if (pendingDialog != box)
        delete pendingDialog;
    pendingDialog = box;
}

void MenuWindow::DropActiveMessageBox()
{
    if (activeMessageBox == nullptr)
        return;
    // The member is cleared before the child is deleted, so it does not point at a destroyed box
    // while the deletion runs.
    MenuControl* box = activeMessageBox;
    activeMessageBox = nullptr;
    DeleteChild(box);
}

void MenuWindow::UpdateMessageBoxes()
{
    // The order decides who wins: a dialog pending in the same pass is handled last, so it
    // replaces a message box created just above it.
    if (messageQueued) {
        DropActiveMessageBox();
        activeMessageBox = new MenuMessageBox(this, manager, queuedMessageTag.c_str(), false);
        AddChild(activeMessageBox);
        BringChildToFront(activeMessageBox);
        messageQueued = false;
        queuedMessageTag.clear();
    }
    if (activeMessageBox != nullptr && activeMessageBox->IsClosed())
        DropActiveMessageBox();
    if (pendingDialog != nullptr) {
        DropActiveMessageBox();
        activeMessageBox = pendingDialog;
        pendingDialog = nullptr;
        AddChild(activeMessageBox);
    }
}

// Covers the whole screen with a transparent window. As MenuWindow takes the mouse events inside
// its rectangle, this one takes them across the screen. Without a graphics engine the rectangle is
// empty.
MenuDialogWindow::MenuDialogWindow(MenuControl* parent, MenuManager* manager)
    : MenuWindow(parent, manager, Color(0.0f, 0.0f, 0.0f, 0.5f))
{
    GraphicsEngine* graphics = MenuGraphics();
    rect = Rect(0.0f, 0.0f, graphics != nullptr ? static_cast<float>(graphics->GetWidth()) : 0.0f,
                graphics != nullptr ? static_cast<float>(graphics->GetHeight()) : 0.0f);
    backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace GAME
