#pragma once

#include <initializer_list>
#include <utility>

namespace GAME {

// Texts of the localization manager that show each call: a tag given here
// reads "Tag(a,b)" with its arguments in order, formatted by the kinds its
// signature lists ('f' a real with one decimal, 'd' an integer, 't' a wide text, 's' a tag
// that is itself localized), and "Tag" alone with an empty signature. A line
// built from several calls thus reads as the calls in order. The texts are
// forgotten when the object goes.
class RecordingLocalization
{
public:
    RecordingLocalization(std::initializer_list<std::pair<const char*, const char*>> signatures);
    ~RecordingLocalization();
    RecordingLocalization(const RecordingLocalization&) = delete;
    RecordingLocalization& operator=(const RecordingLocalization&) = delete;
};

} // namespace GAME
