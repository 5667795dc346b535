#pragma once

#include <string>
#include <utility>
#include <vector>

namespace GAME {

// Writes interface-skin texts: "Area" blocks of quoted names and bitmaps and
// "( x , y , width , height )" regions, in the order they were added, with
// whatever else a test puts between them.
class UisWriter
{
public:
    // One block; an empty name or bitmap leaves that entry out, and so does
    // an empty region text.
    UisWriter& Area(const std::string& name, const std::string& bitmap, float x, float y, float width, float height);
    UisWriter& Area(const std::string& name, const std::string& bitmap, const std::string& regionText);
    // A block of the given entries (keyword, value as written), for entries
    // the reader does not know or values it has to cope with.
    UisWriter& Block(const std::vector<std::pair<std::string, std::string>>& entries);
    // Any text as it is.
    UisWriter& Raw(const std::string& text);

    const std::string& GetText() const { return text; }

    // "( x , y , width , height )" with the shortest exact form of each value.
    static std::string Region(float x, float y, float width, float height);

private:
    std::string text;
};

} // namespace GAME
