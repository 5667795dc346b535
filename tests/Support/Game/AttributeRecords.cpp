/*
 * Builds record tables by parsing generated text, and fills the localization manager with texts
 * that echo their tags.
 */
#include "Support/Game/AttributeRecords.h"

#include "Engine/Text/TextParser.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

std::unique_ptr<LoadTable> MakeRecord(std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string text;
    // The pair {"life", "1;2"} becomes the line "life,1;2,".
    for (const auto& [key, value] : fields)
        text += std::string(key) + "," + value + ",\n";
    return MakeRecordText(text);
}

std::unique_ptr<LoadTable> MakeRecordText(const std::string& text)
{
    auto table = std::make_unique<LoadTable>();
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table->Deserialize(parser);
    return table;
}

RecordingTexts::RecordingTexts(std::initializer_list<const char*> tagsWithNumber,
                               std::initializer_list<const char*> plainTags)
{
    // Drops texts left from earlier use, so the new instance starts without them. Since the
    // manager is global, a second live RecordingTexts would discard the tags of the first.
    LocalizationManager::Destroy();
    LocalizationManager* localization = LocalizationManager::Instance();
    // For "Tag" the added line is "Tag=Tag(%.1f0)".
    for (const char* tag : tagsWithNumber)
        localization->AddTagToMap((std::string(tag) + "=" + tag + "(%.1f0)").c_str(), "test", false);
    for (const char* tag : plainTags)
        localization->AddTagToMap((std::string(tag) + "=" + tag).c_str(), "test", false);
}

RecordingTexts::~RecordingTexts()
{
    LocalizationManager::Destroy();
}

} // namespace GAME
