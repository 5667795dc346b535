#pragma once

#include <string>
#include <unordered_map>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

// A settings file of "key = value" lines read into a map from key to value text, with typed
// queries. Keys are compared exactly; the first definition of a key wins. Writing the file is
// left to its user.
class ConfigFile
{
public:
    using Map = std::unordered_map<std::string, std::string>;
    using ConstIterator = Map::const_iterator;

    // Reads the whole file and adds its definitions; false when it cannot be opened.
    bool Initialize(const char* path);
    // Adds the definitions of the parser's text; always true.
    bool Initialize(BasicTextParser<char>& parser);

    // The value text, or null when the key is absent. Stays valid while the file lives.
    const char* GetValue(const char* key) const;

    // Each getter returns false and leaves its output unchanged when the key is absent.
    bool GetValueAsInt(const char* key, int& value) const;
    // True only when the value starts with two integers separated by blanks.
    bool GetValueAsInt2(const char* key, int& first, int& second) const;
    // The flag is true exactly when the value is "true".
    bool GetValueAsBool(const char* key, bool& value) const;
    bool GetValueAsStr(const char* key, std::string& value) const;
    bool GetValueAsReal(const char* key, float& value) const;

    // The (key, value) pairs in the map's own order.
    ConstIterator Begin() const { return values.begin(); }
    ConstIterator End() const { return values.end(); }

private:
    void AddLine(const std::string& line);

    Map values;
    mutable CriticalSection lock;
};

} // namespace GAME
