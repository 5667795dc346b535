/*
 * Keeps the character entries, a selected index into them and a separate queue of preview ids.
 * Rescan reloads the entries through Rebuild and then corrects the index; Rebuild alone leaves the
 * index untouched, so it may point past the end. The queue runs from least to most recently cached
 * and survives a rescan.
 */
#include "Main/Menus/PlayMenuCharacterList.h"

#include <algorithm>

namespace GAME {

bool PlayMenuCharacterList::Rebuild(bool campaign)
{
    entries.clear();
    ScanCharacterFolder(entries, campaign ? 2 : 3, false);
    std::vector<CharacterListEntry> importable;
    // Scanned only to learn whether anything can be imported; these entries are dropped.
    ScanCharacterFolder(importable, campaign ? 0 : 2, false);
    return !importable.empty();
}

bool PlayMenuCharacterList::Rescan(bool campaign, const std::u16string& preferredName)
{
    const bool importVisible = Rebuild(campaign);
    // An empty list gives -1, which HasSelection treats as no selection.
    if (selected >= GetCount())
        selected = GetCount() - 1;
    if (!preferredName.empty())
        SelectByName(preferredName);
    return importVisible;
}

void PlayMenuCharacterList::Cycle(int direction)
{
    const int count = GetCount();
    if (count == 0)
        return;
    // Adding count keeps the remainder from going negative: from index 0 of 3, back gives (0 + 3 -
    // 1) % 3 = 2.
    selected = direction < 0 ? (selected + count - 1) % count : (selected + 1) % count;
}

bool PlayMenuCharacterList::SelectByName(const std::u16string& name)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) {
            selected = static_cast<int>(i);
            return true;
        }
    return false;
}

bool PlayMenuCharacterList::NameExists(const std::u16string& name) const
{
    const std::u16string folded = FoldCase(name);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CharacterListEntry& entry) { return FoldCase(entry.name) == folded; });
}

uint32_t PlayMenuCharacterList::CachePreview(uint32_t objectId)
{
    cache.erase(std::remove(cache.begin(), cache.end(), objectId), cache.end());
    cache.push_back(objectId);
    if (static_cast<int>(cache.size()) <= kMaxCachedPreviews)
        return 0;
    // The 21st id triggers this: the ten oldest stay, the next one leaves, and 20 remain.
    const uint32_t evicted = cache[kEvictedPosition];
    cache.erase(cache.begin() + kEvictedPosition);
    return evicted;
}

bool PlayMenuCharacterList::IsCached(uint32_t objectId) const
{
    return std::find(cache.begin(), cache.end(), objectId) != cache.end();
}

std::vector<uint32_t> PlayMenuCharacterList::TakeAllCached()
{
    std::vector<uint32_t> all;
    all.swap(cache);
    return all;
}

std::u16string PlayMenuCharacterList::FoldCase(const std::u16string& text)
{
    std::u16string folded = text;
    for (char16_t& unit : folded) {
        if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
            unit = static_cast<char16_t>(unit + 0x20);
        else if (((unit >= 0x100 && unit <= 0x137) || (unit >= 0x14A && unit <= 0x177)) && unit % 2 == 0)
            unit = static_cast<char16_t>(unit + 1);
        else if (((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E)) && unit % 2 == 1)
            unit = static_cast<char16_t>(unit + 1);
        else if (unit >= 0x410 && unit <= 0x42F)
            unit = static_cast<char16_t>(unit + 0x20);
        else if (unit >= 0x400 && unit <= 0x40F)
            unit = static_cast<char16_t>(unit + 0x50);
    }
    return folded;
}

} // namespace GAME
