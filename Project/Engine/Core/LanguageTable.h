#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// Windows-style language identifiers (primary language in the low 10 bits,
// sub-language above) and their English names. The user's language comes
// from the locale of the environment.

// The English name of a language identifier; "Unknown" when it is not known.
const char* GetLanguageName(uint16_t languageId);

// The identifier of a POSIX locale name such as "de_DE.UTF-8" or
// "sr_RS@latin": the exact territory when known, else the language's main
// form. "C", "POSIX" and an empty name are American English; 0 when the
// language is not known.
uint16_t GetLanguageIdOfLocale(const std::string& locale);

// The identifier of the locale that messages are shown in: LC_ALL, else
// LC_MESSAGES, else LANG.
uint16_t GetUserDefaultLanguageId();

} // namespace GAME
