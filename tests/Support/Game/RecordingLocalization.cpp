/*
 * Fills the localization manager with texts that spell out their own tag and arguments, and
 * destroys that manager at the end, so the object must live as long as the lookups that rely on
 * it.
 */
#include "Support/Game/RecordingLocalization.h"

#include <string>

#include "Engine/Text/LocalizationManager.h"

namespace GAME {

RecordingLocalization::RecordingLocalization(std::initializer_list<std::pair<const char*, const char*>> signatures)
{
    LocalizationManager::Destroy();
    LocalizationManager* localization = LocalizationManager::Instance();
    for (const auto& [tag, kinds] : signatures)
    {
        std::string text = std::string(tag) + "=" + tag;
        const std::string signature = kinds;
        for (std::size_t i = 0; i < signature.size(); ++i)
        {
            // The digit after each format is the argument's position: tag "A" with signature "fd"
            // becomes "A=A(%.1f0,%d1)".
            text += i == 0 ? "(" : ",";
            text += (signature[i] == 'f'   ? "%.1f"
                     : signature[i] == 'd' ? "%d"
                     : signature[i] == 't' ? "%t"
                                           : "%s") +
                    std::to_string(i);
        }
        if (!signature.empty())
            text += ")";
        localization->AddTagToMap(text.c_str(), "test", false);
    }
}

RecordingLocalization::~RecordingLocalization()
{
    LocalizationManager::Destroy();
}

} // namespace GAME
