/*
 * Shows the unlocked tutorial pages in a window that slides in and out. The record supplies the
 * layout and the full page list, and the game engine's unlock list picks the pages that can be
 * turned to. An unlock event or the first SetVisible rebuilds that selection, then ShowPage builds
 * the page's widgets, restarts the auto-close countdown and calls Layout. SetVisible, the close
 * button and the countdown only start a slide; Update moves the window and hides it at the end, so
 * closing needs Update to keep running. The window owns the nugget widgets while the scroll window
 * refers to them by raw pointer.
 */
#include "Main/Windows/UITutorialWindow.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"
#include "Main/Widgets/InGame/UIRolloverText.h"

namespace GAME {

namespace {

// Design units on a screen below 1024 x 768.
float TutorialScaledX(float value)
{
    // The value is a local copy scaled in place through its address, so the caller's number stays
    // as it was.
    if (IsUIDownsized())
        ScaleXValues({&value});
    return value;
}

float TutorialScaledY(float value)
{
    if (IsUIDownsized())
        ScaleYValues({&value});
    return value;
}

} // namespace

UITutorialWindow::UITutorialWindow()
{
    // The event manager is given the address of a member, so the window must stay at one address
    // until the destructor unregisters it.
    EventManager::Get()->Register(kTutorialPageUnlockedEventId, &pageUnlocked);
}

UITutorialWindow::~UITutorialWindow()
{
    // Unregistering comes first, so no unlock event can reach a window whose widgets are being
    // taken down.
    EventManager::Get()->UnRegister(kTutorialPageUnlockedEventId, &pageUnlocked);
    // The nuggets are ours: the scroll window only forgets them.
    for (const std::unique_ptr<UIWidget>& nugget : nuggets)
        scrollWindow.RemoveWidget(nugget.get());
    if (popupSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(popupSound, __FILE__, __LINE__);
}

void UITutorialWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    pageWidth = TutorialScaledX(static_cast<float>(table.GetInt("PageWidth", 0)));
    // The present value is the default, so a record without the entry keeps the slide time already
    // set.
    slideTime = table.GetInt("slideTime", slideTime);
    // The off-screen place is scaled and aligned like the default one.
    const Rect away(static_cast<float>(table.GetInt("windowOffScreenX", 0)),
                    static_cast<float>(table.GetInt("windowOffScreenY", 0)),
                    static_cast<float>(table.GetInt("windowDefaultExtentX", 0)),
                    static_cast<float>(table.GetInt("windowDefaultExtentY", 0)));
    Rect placed = away;
    // Only the position of the placed rectangle is kept; it is the far end of the slide that
    // Update interpolates from.
    ScaleAndAlignRect(away, placed, true, false);
    offScreen = Vec2(placed.x, placed.y);
    minCenterHeight = TutorialScaledY(table.GetFloat("MinCenterHeight", 100.0f));
    maxCenterHeight = TutorialScaledY(table.GetFloat("MaxCenterHeight", 400.0f));

    pageCounter.LoadFromRecord(table.GetValue("TitleText", ""));
    title.LoadFromRecord(table.GetValue("WindowTitle", ""));
    closeButton.LoadFromRecord(table.GetValue("CloseButton", ""));
    previousButton.LoadFromRecord(table.GetValue("PreviousButton", ""));
    nextButton.LoadFromRecord(table.GetValue("NextButton", ""));
    autoPopButton.LoadFromRecord(table.GetValue("AutoPopButton", ""));
    autoPopCheck.LoadFromRecord(table.GetValue("AutoPopCheck", ""));
    autoPopText.LoadFromRecord(table.GetValue("AutoPopText", ""));
    autoPopButton.SetNoScale(true, UIScalePosition);
    autoPopCheck.SetNoScale(true, UIScalePosition);
    topImage.SetTexture(table.GetValue("TopImage", ""));
    centerImage.SetTexture(table.GetValue("CenterImage", ""));
    bottomImage.SetTexture(table.GetValue("BottomImage", ""));
    // The place of an entry in this list is its page number, the one the game's unlock list and
    // the unlock event use.
    allPages.clear();
    table.GetArrayValue("PageInstanceArray", allPages);
    scrollWindow.LoadFromRecord(table.GetValue("ScrollWindow", ""));
    // A starting size only: Layout sets the real one from the page width and centre height once a
    // page is shown.
    scrollWindow.SetSize(Vec2(300.0f, 300.0f));
    // A second load releases the sound of the first; clearing the pointer afterwards keeps the
    // destructor from destroying it again when the new record names none.
    if (popupSound != nullptr)
        objects->DestroyObjectEx(popupSound, __FILE__, __LINE__);
    popupSound = nullptr;
    if (const std::string sound = table.GetValue("PopupSound", ""); !sound.empty())
        popupSound = objects->CreateObjectFromFile<SoundPak>(sound);
    // The buttons are members that outlive a reload, so the check keeps each of them in the group
    // once.
    for (UIBitmapButton* button : {&closeButton, &previousButton, &nextButton, &autoPopButton})
        if (!buttons.HasButton(button))
            buttons.AddButton(button, this);
    // While no unlocked pages have been gathered this only sets currentPage to 0; the page itself
    // is built by the first SetVisible or unlock event.
    ShowPage(0);
}

void UITutorialWindow::PageUnlockedHandler::HandleEvent(const GameEvent* event)
{
    // The id is checked before the cast because static_cast does not verify the event's real type.
    if (event != nullptr && event->eventId == kTutorialPageUnlockedEventId)
        window->OnPageUnlocked(static_cast<const GameEvent_TutorialPageUnlocked*>(event)->page);
}

bool UITutorialWindow::IsPageListed(unsigned page) const
{
    // An empty entry keeps the places of the pages after it: no page there.
    return page < allPages.size() && !allPages[page].empty();
}

void UITutorialWindow::RebuildUnlockedPages()
{
    // The result follows the order of the unlock list, and callers take its last entry as the
    // newest page. With three listed pages, the middle one empty, an unlock list of 0, 1, 2, 5
    // gives pages 0 and 2: entry 1 has no record and 5 is past the end. Without a game engine the
    // result is empty.
    unlockedPages.clear();
    if (gGameEngine == nullptr)
        return;
    for (int index : gGameEngine->GetTutorialUnlockList())
        if (index >= 0 && IsPageListed(static_cast<unsigned>(index)))
            unlockedPages.push_back(allPages[static_cast<size_t>(index)]);
}

std::u16string UITutorialWindow::NuggetText(const std::string& tag, const std::string& keyOperation) const
{
    LocalizationManager* texts = LocalizationManager::Instance();
    if (texts == nullptr)
        return std::u16string();
    // Action 0 stands for no key: an empty or unmatched operation falls through to the plain text
    // without a key name.
    const int action = keyOperation.empty() ? 0 : GetKeyBindingActionId(keyOperation);
    const char16_t* text = nullptr;
    if (action != 0) {
        // The key bound now: a changed binding shows the next time the page is built.
        const int key = inGameUI != nullptr ? inGameUI->GetKeyBindings().GetKey(action, 0) : 0;
        text = texts->Localize(tag.c_str(), GetKeyDisplayName(key));
    } else {
        text = texts->Localize(tag.c_str());
    }
    return text != nullptr ? std::u16string(text) : std::u16string();
}

float UITutorialWindow::BuildNuggets(const std::vector<std::string>& records)
{
    // Stacks the nuggets from top to bottom, with y as the running offset inside the scroll
    // content. Each widget goes to the scroll window as a raw pointer and into nuggets as its
    // owner, so the old nuggets must be removed and cleared before this runs, as ShowPage does.
    ObjectManager* objects = ObjectManager::Get();
    float y = 0.0f;
    for (const std::string& record : records) {
        objects->LoadTableFile(record);
        const LoadTable& nugget = objects->GetLoadTable(record);
        y += static_cast<float>(nugget.GetInt("TopSpacing", 0));
        const std::string image = nugget.GetValue("Image", "");
        const std::string tag = nugget.GetValue("TextTag", "");
        float textHeight = 0.0f;
        if (!tag.empty()) {
            auto block = std::make_unique<UITextBlock>();
            if (nugget.GetBool("TextCentering", false))
                block->SetCentered();
            block->SetText(NuggetText(tag, nugget.GetValue("keyOperation", "")), nugget.GetValue("TextStyle", ""),
                           Vec2(0.0f, y), pageWidth);
            // The height is known only after SetText has laid the text out at the page width.
            textHeight = block->GetRect().height;
            scrollWindow.AddWidget(block.get());
            nuggets.push_back(std::move(block));
        }
        float imageHeight = 0.0f;
        if (!image.empty()) {
            auto bitmap = std::make_unique<UIBitmap>();
            bitmap->SetTexture(image);
            bitmap->SetNoScale(true, UIScalePosition);
            // Centres the image in the page: a 200 wide image on a 300 wide page starts at x 50.
            bitmap->SetPosition(Vec2((pageWidth - static_cast<float>(bitmap->GetTextureWidth())) / 2.0f, y));
            imageHeight = static_cast<float>(bitmap->GetTextureHeight());
            scrollWindow.AddWidget(bitmap.get());
            nuggets.push_back(std::move(bitmap));
        }
        // Text and image of one nugget start at the same y, and the image's height decides the
        // step when there is one. A top spacing of 10 with a 64 high image and a 20 high text
        // moves y on by 74.
        y += !image.empty() ? imageHeight : textHeight;
    }
    return y;
}

void UITutorialWindow::ShowPage(int index)
{
    // Stored even when there is no such page. With nothing unlocked the callers pass -1, and the
    // counter then reads "0 / 0".
    currentPage = index;
    if (index < 0 || static_cast<size_t>(index) >= unlockedPages.size())
        return;
    ObjectManager* objects = ObjectManager::Get();
    const std::string& page = unlockedPages[static_cast<size_t>(index)];
    objects->LoadTableFile(page);
    const LoadTable& table = objects->GetLoadTable(page);
    // Every page built restarts the countdown, 120 seconds or 120000 ms by default. A caller that
    // wants it off must cancel after this call.
    autoCloseMs = static_cast<int>(table.GetFloat("FadeSeconds", 120.0f) * 1000.0f);
    nuggetRecords.clear();
    table.GetArrayValue("NuggetArray", nuggetRecords);
    // The scroll window has to drop its pointers before the clear below destroys the widgets.
    for (const std::unique_ptr<UIWidget>& nugget : nuggets)
        scrollWindow.RemoveWidget(nugget.get());
    nuggets.clear();
    const float total = BuildNuggets(nuggetRecords);
    scrollWindow.SetContentHeight(static_cast<int>(total));
    scrollWindow.ScrollToTop();
    // The centre grows with the content between the two limits. With 100 and 400, a total of 40
    // gives 100, 250 stays 250, and 650 gives 400 with the rest reached by scrolling.
    centerHeight = std::min(std::max(total, minCenterHeight), maxCenterHeight);
    Layout();
}

void UITutorialWindow::Refresh()
{
    RebuildUnlockedPages();
    ShowPage(currentPage);
}

void UITutorialWindow::Layout()
{
    // The three image rectangles include the window's own position, while the child widgets are
    // placed relative to the window. Layout must therefore run again after each move, or the
    // images would stay behind.
    const float topHeight = static_cast<float>(topImage.GetTextureHeight());
    topRect = Rect(rect.x, rect.y, static_cast<float>(topImage.GetTextureWidth()), topHeight);
    centerRect = Rect(rect.x, rect.y + topHeight, static_cast<float>(centerImage.GetTextureWidth()), centerHeight);
    bottomRect = Rect(rect.x, centerRect.y + centerHeight, static_cast<float>(bottomImage.GetTextureWidth()),
                      static_cast<float>(bottomImage.GetTextureHeight()));
    const float left = TutorialScaledY(12.0f);
    const float top = topHeight - TutorialScaledY(5.0f);
    scrollWindow.SetPosition(Vec2(left, top));
    scrollWindow.SetSize(Vec2(pageWidth, centerHeight + 12.0f));
    // The auto-pop row sits under the scroll area. Unscaled, with a 40 high top image and a 200
    // high centre, top is 35 and the row starts at 35 + 200 + 12 + 6 = 253.
    const float below = top + centerHeight + 12.0f + TutorialScaledY(6.0f);
    autoPopCheck.SetPosition(Vec2(TutorialScaledX(18.0f), below));
    autoPopButton.SetPosition(Vec2(TutorialScaledX(18.0f), below));
    autoPopText.SetPosition(Vec2(TutorialScaledX(18.0f) + TutorialScaledX(20.0f), below));
}

void UITutorialWindow::StartSlide(bool in)
{
    // Only arms the slide; Update does the moving and, when sliding out, the hiding.
    slideRemaining = slideTime;
    slidingIn = in;
    sliding = true;
}

void UITutorialWindow::SetVisible(bool shown)
{
    // Pages are gathered on the first call and open at the newest one. Later calls keep the page
    // the player was on.
    if (pagesDirty) {
        RebuildUnlockedPages();
        ShowPage(static_cast<int>(unlockedPages.size()) - 1);
        pagesDirty = false;
    }
    StartSlide(shown);
    // Hiding waits for the end of the slide.
    if (!unlockedPages.empty() && shown)
        UIWindow::SetVisible(true);
}

void UITutorialWindow::OnPageUnlocked(unsigned page)
{
    // The pages are rebuilt before the early returns, so the newest page is current even when
    // nothing pops up. Clearing pagesDirty keeps SetVisible below from building it a second time.
    RebuildUnlockedPages();
    ShowPage(static_cast<int>(unlockedPages.size()) - 1);
    pagesDirty = false;
    // Popping up would show a page read before, over whatever the player is doing.
    if (!IsPageListed(page))
        return;
    if (gGameEngine != nullptr && gGameEngine->GetDisableTutorialAutoPop())
        return;
    if (popupSound != nullptr)
        popupSound->Play2D(true);
    SetVisible(true);
}

void UITutorialWindow::Update(int elapsed)
{
    if (!visible)
        return;
    const bool hasPrevious = currentPage > 0;
    const bool hasNext = currentPage + 1 < static_cast<int>(unlockedPages.size());
    // At either end the button is hidden and disabled, which keeps page turning inside the list.
    previousButton.SetHidden(!hasPrevious);
    previousButton.SetDisabled(!hasPrevious, true);
    nextButton.SetHidden(!hasNext);
    nextButton.SetDisabled(!hasNext, true);

    if (sliding) {
        slideRemaining -= elapsed;
        // t is the share of the slide still to go. With 100 of 400 ms left, t is 0.25 and a slide
        // in has e = 0.75, so from x -300 to 100 the window stands at 0. The clamp makes the last
        // step land exactly on the end, and a slide time of 0 jumps there.
        const float t = slideTime > 0
                            ? std::clamp(static_cast<float>(slideRemaining) / static_cast<float>(slideTime), 0.0f, 1.0f)
                            : 0.0f;
        const float e = slidingIn ? 1.0f - t : t;
        SetPosition(Vec2(offScreen.x + e * (defaultRect.x - offScreen.x), offScreen.y + e * (defaultRect.y - offScreen.y)));
        Layout();
        if (slideRemaining < 1 && !unlockedPages.empty()) {
            sliding = false;
            // The base method is called because this class's own SetVisible would start another
            // slide.
            if (!slidingIn)
                UIWindow::SetVisible(false);
        }
    }

    buttons.Update(elapsed);
    scrollWindow.Update(elapsed);
    const std::string counter =
        std::to_string(currentPage + 1) + " / " + std::to_string(static_cast<int>(unlockedPages.size()));
    // Digits, spaces and the slash are plain ASCII, so widening char by char is enough.
    counterText = std::u16string(counter.begin(), counter.end());
    pageCounter.SetText(counterText);

    // -1 means no countdown. It is set before the slide starts, so the next Update does not start
    // the slide again. Time counts only while the window is visible.
    if (autoCloseMs != -1) {
        autoCloseMs -= elapsed;
        if (autoCloseMs <= 0) {
            autoCloseMs = -1;
            StartSlide(false);
        }
    }
}

void UITutorialWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    if (button == &previousButton) {
        ShowPage(currentPage - 1);
        // Must follow ShowPage, which has just set a new countdown for the page.
        CancelAutoClose();
    } else if (button == &nextButton) {
        ShowPage(currentPage + 1);
        CancelAutoClose();
    } else if (button == &autoPopButton) {
        if (gGameEngine != nullptr)
            gGameEngine->SetDisableTutorialAutoPop(!gGameEngine->GetDisableTutorialAutoPop());
        CancelAutoClose();
    } else if (button == &closeButton) {
        StartSlide(false);
        // With no time left the next Update puts the window at its off-screen place and hides it,
        // so the close button shows no slide.
        slideRemaining = 0;
    }
}

bool UITutorialWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    const Rect area(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    const Vec2 point(event.x, event.y);
    if (!area.Contains(point))
        return false;
    if (event.type == InputDevice::MouseEvent::TypeLeftDown)
        CancelAutoClose();
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    // Both get the event whatever the other does with it, and any event inside the window counts
    // as handled.
    scrollWindow.HandleMouseEvent(event, origin, taker);
    buttons.HandleMouseEvent(event, origin, taker);
    return true;
}

bool UITutorialWindow::HandleEscape()
{
    if (visible)
        buttons.ActivateButton(&closeButton, true);
    return false;
}

void UITutorialWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (!visible)
        return;
    // The widgets' origin is cut to whole pixels, which matters while a slide gives fractional
    // positions.
    const Vec2 origin(static_cast<float>(static_cast<int>(rect.x + offset.x)),
                      static_cast<float>(static_cast<int>(rect.y + offset.y)));
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    auto draw = [&canvas, &white, &offset](UIBitmap& image, const Rect& area) {
        if (!image.HasTexture())
            return;
        // The area already holds the window's position, so only the offset is added. The whole
        // texture is stretched over it; just the centre image differs from its own height.
        canvas.RenderRect(Rect(area.x + offset.x, area.y + offset.y, area.width, area.height),
                          Rect(0.0f, 0.0f, static_cast<float>(image.GetTextureWidth()),
                               static_cast<float>(image.GetTextureHeight())),
                          image.GetTexture(), white);
    };
    draw(topImage, topRect);
    draw(centerImage, centerRect);
    draw(bottomImage, bottomRect);
    closeButton.Render(canvas, origin, 1.0f);
    previousButton.Render(canvas, origin, 1.0f);
    nextButton.Render(canvas, origin, 1.0f);
    pageCounter.Render(canvas, origin, 1.0f);
    autoPopButton.Render(canvas, origin, 1.0f);
    // The mark shows while automatic pop-up is switched off.
    if (gGameEngine != nullptr && gGameEngine->GetDisableTutorialAutoPop())
        autoPopCheck.Render(canvas, origin, 1.0f);
    autoPopText.Render(canvas, origin, 1.0f);
    scrollWindow.Render(canvas, origin, 1.0f);
    title.Render(canvas, origin, 1.0f);
}

} // namespace GAME
