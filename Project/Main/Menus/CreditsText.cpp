#include "Main/Menus/CreditsText.h"

#include <cstring>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

namespace {

constexpr const char* kCreditsTextHeadings[5] = {"<h1>", "<h2>", "<h3>", "<h4>", "<h5>"};
constexpr size_t kCreditsTextTagLength = 4;
// Opening tag (4), closing tag (5) and the line end.
constexpr size_t kCreditsTextMarkupLength = 10;

} // namespace

CreditsLine CreditsText::ParseLine(const std::string& read)
{
    CreditsLine line;
    // What the line holds as text: a stray zero byte ends it.
    line.text = read.substr(0, read.find('\0'));
    // A last line without its line end is measured as if it had one, so that
    // its final letter is not taken for the line end.
    const bool ended = !line.text.empty() && line.text.back() == '\n';
    const size_t length = line.text.size() + (ended || line.text.empty() ? 0 : 1);
    if (length <= kCreditsTextTagLength)
        return line;
    for (int level = 0; level < 5; ++level)
        if (line.text.compare(0, kCreditsTextTagLength, kCreditsTextHeadings[level]) == 0)
            line.style = level;
    if (line.style == CreditsLine::kBody) {
        if (line.text.compare(0, kCreditsTextTagLength, "<img") == 0)
            line.text.clear();
        return line;
    }
    if (length > kCreditsTextMarkupLength - 1)
        line.text = line.text.substr(kCreditsTextTagLength, length - kCreditsTextMarkupLength);
    return line;
}

std::vector<CreditsLine> CreditsText::Parse(const uint8_t* data, size_t size)
{
    std::vector<CreditsLine> lines;
    if (data == nullptr)
        size = 0;
    size_t position = 0;
    bool atEnd = false;
    while (!atEnd) {
        std::string read;
        while (true) {
            if (position >= size) {
                atEnd = true;
                break;
            }
            const char c = static_cast<char>(data[position++]);
            if (c == '\r')
                continue;
            read += c;
            if (c == '\n' || read.size() == kMaxReadLength)
                break;
        }
        lines.push_back(ParseLine(read));
    }
    return lines;
}

std::vector<CreditsLine> CreditsText::Load(const std::string& path)
{
    BinaryReader file(path);
    if (!file.IsValid())
        return {};
    return Parse(file.GetSize() == 0 ? nullptr : file.GetData(), file.GetSize());
}

} // namespace GAME
