/*
 * Mimics an LCD display by writing whatever it is told into a log the test can read and script.
 * Open must succeed before texts or pages can be added. A text's handle is its index in the log's
 * object list, to which entries are only appended here, so handles stay valid.
 */
#include "Support/RecordingLcdDevice.h"

namespace GAME {

std::vector<std::string> RecordingLcdDevice::Record::Texts(int page) const
{
    std::vector<std::string> texts;
    for (const TextObject& object : objects)
        if (object.page == page)
            texts.push_back(object.text);
    return texts;
}

bool RecordingLcdDevice::Open(const std::string& appletName, bool /*autoStartable*/, bool /*persistent*/, int width,
                              int height)
{
    log.appletName = appletName;
    log.width = width;
    log.height = height;
    // The script decides through opens whether the display can be opened; a failure leaves it with
    // no pages.
    log.open = log.opens;
    // A display opens with its first page.
    log.pages = log.open ? 1 : 0;
    return log.open;
}

void RecordingLcdDevice::Close()
{
    log.open = false;
    ++log.closes;
}

int RecordingLcdDevice::AddStaticText(TextSize size, TextAlignment alignment, int widthPixels, int lines)
{
    if (!log.open)
        return kNoObject;
    TextObject object;
    object.page = log.modifiedPage;
    object.size = size;
    object.alignment = alignment;
    object.width = widthPixels;
    object.lines = lines;
    log.objects.push_back(object);
    return static_cast<int>(log.objects.size()) - 1;
}

RecordingLcdDevice::TextObject* RecordingLcdDevice::Find(int object)
{
    // A handle outside the list gives null, and SetOrigin and SetText then do nothing.
    if (object < 0 || static_cast<std::size_t>(object) >= log.objects.size())
        return nullptr;
    return &log.objects[static_cast<std::size_t>(object)];
}

void RecordingLcdDevice::SetOrigin(int object, int x, int y)
{
    if (TextObject* found = Find(object)) {
        found->x = x;
        found->y = y;
    }
}

void RecordingLcdDevice::SetText(int object, const std::string& text)
{
    if (TextObject* found = Find(object))
        found->text = text;
}

int RecordingLcdDevice::AddNewPage()
{
    // Returns the index before counting the page: after Open there is one page, so the first added
    // is 1.
    return log.open ? log.pages++ : -1;
}

void RecordingLcdDevice::Update()
{
    ++log.updates;
    // Scripted presses last until the next Update.
    log.pressed.clear();
}

} // namespace GAME
