#pragma once

#include <string>

namespace GAME {

// A keyboard's small monochrome display, shown as pages of text objects that
// the display's soft buttons switch between. This is the whole of what the
// game asks of such a display; a machine without one uses NullLcdDevice.
class LcdDevice
{
public:
    enum TextSize
    {
        TextSizeSmall = 0,
        TextSizeMedium = 1,
        TextSizeLarge = 2,
    };
    enum TextAlignment
    {
        AlignLeft = 0,
        AlignCentre = 1,
        AlignRight = 2,
    };
    static constexpr int kNoObject = -1;

    virtual ~LcdDevice() = default;

    // Connects as an applet of that name for a screen of that size; false
    // when there is no display.
    virtual bool Open(const std::string& appletName, bool autoStartable, bool persistent, int width, int height) = 0;
    virtual void Close() = 0;
    // A static text object on the page being modified; kNoObject on failure.
    virtual int AddStaticText(TextSize size, TextAlignment alignment, int widthPixels, int lines) = 0;
    virtual void SetOrigin(int object, int x, int y) = 0;
    virtual void SetText(int object, const std::string& text) = 0;
    // Adds a page; its index, or -1.
    virtual int AddNewPage() = 0;
    virtual int GetPageCount() const = 0;
    // The page whose objects the calls above change.
    virtual void ModifyControlsOnPage(int page) = 0;
    virtual void ShowPage(int page) = 0;
    virtual void SetAsForeground(bool foreground) = 0;
    // Whether the soft button (0 to 3) was pressed since the last update.
    virtual bool ButtonTriggered(int button) const = 0;
    // Pushes the changes to the display and reads its buttons.
    virtual void Update() = 0;
};

// The display of a machine that has none: it never opens, and every call
// does nothing.
class NullLcdDevice : public LcdDevice
{
public:
    bool Open(const std::string&, bool, bool, int, int) override { return false; }
    void Close() override {}
    int AddStaticText(TextSize, TextAlignment, int, int) override { return kNoObject; }
    void SetOrigin(int, int, int) override {}
    void SetText(int, const std::string&) override {}
    int AddNewPage() override { return -1; }
    int GetPageCount() const override { return 0; }
    void ModifyControlsOnPage(int) override {}
    void ShowPage(int) override {}
    void SetAsForeground(bool) override {}
    bool ButtonTriggered(int) const override { return false; }
    void Update() override {}
};

} // namespace GAME
