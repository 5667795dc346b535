#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Platform/LcdDevice.h"

namespace GAME {

// A keyboard display that records what is put on it: its pages, their text
// objects, the page shown, and which soft buttons the test pressed since the
// last update. `opens` false makes it a machine without a display.
class RecordingLcdDevice : public LcdDevice
{
public:
    struct TextObject
    {
        int page = 0;
        TextSize size = TextSizeSmall;
        TextAlignment alignment = AlignLeft;
        int width = 0;
        int lines = 0;
        int x = 0;
        int y = 0;
        std::string text;
    };
    // What a test can still read once the display belongs to its user.
    struct Record
    {
        bool opens = true;
        std::string appletName;
        int width = 0;
        int height = 0;
        bool open = false;
        bool foreground = false;
        int pages = 0;
        int modifiedPage = 0;
        int shownPage = 0;
        int updates = 0;
        int closes = 0;
        std::vector<TextObject> objects;
        std::set<int> pressed;
        // The texts of one page's objects in the order they were added.
        std::vector<std::string> Texts(int page) const;
    };

    explicit RecordingLcdDevice(Record& record) : log(record) {}

    bool Open(const std::string& appletName, bool autoStartable, bool persistent, int width, int height) override;
    void Close() override;
    int AddStaticText(TextSize size, TextAlignment alignment, int widthPixels, int lines) override;
    void SetOrigin(int object, int x, int y) override;
    void SetText(int object, const std::string& text) override;
    int AddNewPage() override;
    int GetPageCount() const override { return log.pages; }
    void ModifyControlsOnPage(int page) override { log.modifiedPage = page; }
    void ShowPage(int page) override { log.shownPage = page; }
    void SetAsForeground(bool foreground) override { log.foreground = foreground; }
    bool ButtonTriggered(int button) const override { return log.pressed.count(button) != 0; }
    // The presses are read: they count until the next update.
    void Update() override;

private:
    TextObject* Find(int object);

    Record& log;
};

} // namespace GAME
