/*
 * Bounds-checked access to a vector of strings sized once at construction; the signed index is
 * tested before the cast, so a negative one never reaches the vector.
 */
#include "Main/App/StringArray.h"

namespace GAME {

StringArray::StringArray(int size) : texts(static_cast<size_t>(size > 0 ? size : 0)) {}

const std::string& StringArray::Get(int index) const
{
    static const std::string empty;
    if (index < 0 || index >= GetSize())
        return empty;
    return texts[static_cast<size_t>(index)];
}

bool StringArray::Set(int index, const std::string& text)
{
    if (index < 0 || index >= GetSize())
        return false;
    texts[static_cast<size_t>(index)] = text;
    return true;
}

} // namespace GAME
