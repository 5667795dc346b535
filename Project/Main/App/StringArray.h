#pragma once

#include <string>
#include <vector>

namespace GAME {

// A fixed number of texts, all empty at first.
class StringArray
{
public:
    explicit StringArray(int size);

    int GetSize() const { return static_cast<int>(texts.size()); }
    // Empty for an index out of range.
    const std::string& Get(int index) const;
    // False, nothing stored, for an index out of range.
    bool Set(int index, const std::string& text);

private:
    std::vector<std::string> texts;
};

} // namespace GAME
