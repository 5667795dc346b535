/*
 * Turns the text of a skin file into a map from area name to texture and rectangle. Construction
 * runs LoadUIS, which locks the file's bytes and passes them to Parse; Parse collects each block's
 * values, has ScanRegion read the rectangle, and stores a shared Area. GetArea then only searches
 * that map. Copies of a skin share the Area objects but own separate maps, so a later load into
 * one skin does not change what another finds.
 */
#include "Engine/Graphics/InterfaceSkin.h"

#include <charconv>

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Reads " ( %f , %f , %f , %f ) " the way the C scanner does, whatever the
// process locale: values are stored in order until the first that does not
// match; the rest stay as they were.
void ScanRegion(const std::string& text, Rect& region)
{
    // Pointers in text order, so a partial match keeps what was read: "(4, 8, x" sets x to 4 and y
    // to 8 and leaves width and height alone.
    float* const fields[] = {&region.x, &region.y, &region.width, &region.height};
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    auto skipBlanks = [&] {
        while (position < end && IsBlank(*position))
            ++position;
    };
    auto expect = [&](char c) {
        skipBlanks();
        if (position >= end || *position != c)
            return false;
        ++position;
        return true;
    };
    if (!expect('('))
        return;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && !expect(','))
            return;
        // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
        // here.
        skipBlanks();
        if (position < end && *position == '+')
            ++position;
        float value = 0.0f;
        const auto [next, error] = std::from_chars(position, end, value, std::chars_format::general);
        if (error != std::errc())
            return;
        *fields[i] = value;
        position = next;
    }
}

} // namespace

InterfaceSkin::Area::~Area()
{
    // Area cannot be copied, so each loaded texture is given back once. Both pointers stay null
    // when the skin has no graphics engine.
    if (graphics != nullptr && texture != nullptr)
        graphics->UnloadTexture(texture);
}

InterfaceSkin::InterfaceSkin(const char* fileName)
    : InterfaceSkin(fileName, gEngine != nullptr ? gEngine->GetFileSystem() : nullptr,
                    gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr)
{
}

InterfaceSkin::InterfaceSkin(const char* fileName, FileSystem* files, GraphicsEngine* graphics)
    : files(files), graphics(graphics), areas(kBucketCount)
{
    // The result is dropped: after a failed load the skin still exists, and GetArea gives null for
    // whatever was not stored.
    LoadUIS(fileName);
}

InterfaceSkin::InterfaceSkin(const InterfaceSkin& other) = default;

InterfaceSkin& InterfaceSkin::operator=(const InterfaceSkin& other) = default;

InterfaceSkin::~InterfaceSkin() = default;

bool InterfaceSkin::LoadUIS(const char* fileName)
{
    if (fileName == nullptr || files == nullptr)
        return false;
    File* file = files->OpenFile(fileName, FileMode::Read);
    if (file == nullptr)
        return false;
    const uint32_t length = file->GetLength();
    // An empty file is never locked, and Parse counts it as success with no areas. Otherwise the
    // lock must last until Parse returns, because the parser is given the locked bytes.
    const unsigned char* bytes = length > 0 ? file->Lock() : nullptr;
    const bool parsed = Parse(reinterpret_cast<const char*>(bytes), bytes != nullptr ? length : 0);
    if (bytes != nullptr)
        file->Unlock();
    files->CloseFile(file);
    return parsed;
}

bool InterfaceSkin::Parse(const char* text, unsigned length)
{
    if (text == nullptr || length == 0)
        return true;
    BasicTextParser<char> parser(text, length);
    for (std::string token = parser.GetToken(); !token.empty(); token = parser.GetToken())
    {
        if (token != "Area")
            continue;
        if (parser.GetToken() != "{")
            return false;

        std::string name;
        std::string bitmap;
        Rect region;
        bool closed = false;
        for (std::string keyword = parser.GetToken(); !keyword.empty(); keyword = parser.GetToken())
        {
            if (keyword == "}")
            {
                closed = true;
                break;
            }
            // The token between keyword and value ("=") is not examined.
            parser.GetToken();
            if (keyword == "name")
            {
                parser.ReadDelimited(name, '"', '"', true);
            }
            else if (keyword == "bitmap")
            {
                parser.ReadDelimited(bitmap, '"', '"', true);
            }
            else if (keyword == "region")
            {
                std::string value;
                // ScanRegion expects the opening parenthesis in its text, unlike the quoted values
                // above, which are read with true.
                parser.ReadDelimited(value, '(', ')', false);
                ScanRegion(value, region);
            }
        }
        // A block the text ends inside is not an area.
        if (!closed || name.empty())
            continue;
        auto area = std::make_shared<Area>();
        area->region = region;
        if (graphics != nullptr)
        {
            area->graphics = graphics;
            area->texture = graphics->LoadTexture(bitmap);
        }
        // A repeated name replaces the earlier area. If no other skin shares that one, it is
        // destroyed here, after the new texture was loaded, and pointers from GetArea to it become
        // invalid.
        areas[name] = std::move(area);
    }
    return true;
}

const InterfaceSkin::Area* InterfaceSkin::GetArea(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = areas.find(name);
    return found != areas.end() ? found->second.get() : nullptr;
}

} // namespace GAME
