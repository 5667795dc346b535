// The front end's small state files; the first byte picks the reader:
// 1 the PvP warning's "PvpPopup.mnu", 2 the advanced search's "AdvancedSearch.mnu", 0 (and,
// for now, every other value) the play menu's "PlayMenu.mnu".
// Whatever the bytes, the values read are in range, nothing is read past
// the data, and a complete file written back reads into the same values.
#include <vector>

#include "Engine/Framework/GameInfo.h"
#include "FuzzSupport.h"
#include "Main/Menus/AdvancedSearchFile.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Main/Menus/PvpPopupFile.h"

using namespace GAME;

namespace {

void CheckPlayMenuState(const uint8_t* data, size_t size)
{
    // A copy of exactly the bytes: a read past them is a fault the sanitizer sees.
    const std::vector<uint8_t> bytes(data, data + size);
    PlayMenuChoices choices;
    GameInfo info;
    const auto result =
        PlayMenuStateFile::Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), choices,
                                 info);
    FUZZ_CHECK(choices.networkRole >= 0 && choices.networkRole <= 2);
    FUZZ_CHECK(choices.internet == 0 || choices.internet == 1);
    FUZZ_CHECK(info.GetDifficulty() <= 2);
    FUZZ_CHECK(info.GetLevelRange() <= 74);
    FUZZ_CHECK(info.GetPlayerName().size() <= bytes.size() / 2);
    if (result != PlayMenuStateFile::LoadResult::Complete)
        return;
    FUZZ_CHECK(info.GetMaxPlayers() >= 2 && info.GetMaxPlayers() <= 6);

    const std::vector<uint8_t> once = PlayMenuStateFile::Encode(choices, info);
    PlayMenuChoices again;
    GameInfo againInfo;
    FUZZ_CHECK(PlayMenuStateFile::Parse(once.data(), static_cast<uint32_t>(once.size()), again, againInfo) ==
               PlayMenuStateFile::LoadResult::Complete);
    FUZZ_CHECK(PlayMenuStateFile::Encode(again, againInfo) == once);
}

// One u32: only a leading zero turns the warning off, and the flag written
// back reads the same.
void CheckPvpPopup(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const bool showAgain =
        PvpPopupFile::Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
    FUZZ_CHECK(showAgain == (bytes.size() < 4 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0));
    const std::vector<uint8_t> once = PvpPopupFile::Encode(showAgain);
    FUZZ_CHECK(once.size() == 4);
    FUZZ_CHECK(PvpPopupFile::Parse(once.data(), 4) == showAgain);
}

void CheckAdvancedSearchState(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    AdvancedSearchSettings settings;
    settings.pingLimit = 12;
    const bool read = AdvancedSearchFile::Parse(bytes.empty() ? nullptr : bytes.data(),
                                                static_cast<uint32_t>(bytes.size()), settings);
    // A short file leaves what was there.
    FUZZ_CHECK(read == (bytes.size() >= AdvancedSearchFile::kSize));
    if (!read) {
        FUZZ_CHECK(settings.pingLimit == 12);
        return;
    }
    FUZZ_CHECK(settings.pingLimit >= 0 && settings.pingLimit <= AdvancedSearchFile::kMaxPingLimit);
    FUZZ_CHECK(settings.maxPlayersLimit >= 0 && settings.maxPlayersLimit <= AdvancedSearchFile::kMaxPlayersLimit);
    const std::vector<uint8_t> once = AdvancedSearchFile::Encode(settings);
    FUZZ_CHECK(once.size() == AdvancedSearchFile::kSize);
    AdvancedSearchSettings again;
    FUZZ_CHECK(AdvancedSearchFile::Parse(once.data(), static_cast<uint32_t>(once.size()), again));
    FUZZ_CHECK(AdvancedSearchFile::Encode(again) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0]) {
    case 1:
        CheckPvpPopup(data + 1, size - 1);
        break;
    case 2:
        CheckAdvancedSearchState(data + 1, size - 1);
        break;
    default:
        CheckPlayMenuState(data + 1, size - 1);
        break;
    }
    return 0;
}
