#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Records/LoadTable.h"

namespace GAME {

// A text record of "key" = "value" fields; arrays are written "1;2;3".
std::unique_ptr<LoadTable> MakeRecord(std::initializer_list<std::pair<const char*, std::string>> fields);

// The same from the text form, "key,value," lines.
std::unique_ptr<LoadTable> MakeRecordText(const std::string& text);

// Texts of the localization manager that show their tag and numbers: a tag
// given here reads "Tag(12.5)" with its first argument, "Tag" without. The
// tags are forgotten when the object goes.
class RecordingTexts
{
public:
    RecordingTexts(std::initializer_list<const char*> tagsWithNumber, std::initializer_list<const char*> plainTags = {});
    ~RecordingTexts();
    RecordingTexts(const RecordingTexts&) = delete;
    RecordingTexts& operator=(const RecordingTexts&) = delete;
};

} // namespace GAME
