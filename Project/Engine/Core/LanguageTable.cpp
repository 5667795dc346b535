/*
 * Turns POSIX locale names into numeric language identifiers and those identifiers into English
 * names, by linear search of two constant tables. An environment variable supplies the locale
 * text, which is cut into language, territory and modifier and then looked up from the most exact
 * form to the loosest. The two tables are joined only by the identifier, so a language added to
 * one usually needs an entry in the other. Nothing here is modified after start-up, and 0 is the
 * result that stands for no match throughout.
 */
#include "Engine/Core/LanguageTable.h"

#include <cstdlib>
#include <cstring>

namespace GAME {

namespace {

// One row of the identifier-to-name table. The name points to a string literal, so a pointer
// handed out from it stays valid for the whole run and must not be freed.
struct LanguageName
{
    uint16_t id;
    const char* name;
};

// Rows are in ascending order of identifier, but the search does not rely on it. An identifier is
// the sub-language times 1024 plus the primary language: 3079 is 3 * 1024 + 7, German as used in
// Austria, and 1031 is 1 * 1024 + 7, standard German. Some rows, such as 1034 and 2066, have no
// locale that leads to them and serve only look-ups by number.
const LanguageName kLanguageNames[] = {
    {1025, "Arabic (Saudi Arabia)"},
    {1026, "Bulgarian"},
    {1027, "Catalan"},
    {1028, "Chinese (Taiwan)"},
    {1029, "Czech"},
    {1030, "Danish"},
    {1031, "German (Standard)"},
    {1032, "Greek"},
    {1033, "English (United States)"},
    {1034, "Spanish (Spain, Traditional Sort)"},
    {1035, "Finnish"},
    {1036, "French (Standard)"},
    {1037, "Hebrew"},
    {1038, "Hungarian"},
    {1039, "Icelandic"},
    {1040, "Italian (Standard)"},
    {1041, "Japanese"},
    {1042, "Korean"},
    {1043, "Dutch (Netherlands)"},
    {1044, "Norwegian (Bokmal)"},
    {1045, "Polish"},
    {1046, "Portuguese (Brazil)"},
    {1048, "Romanian"},
    {1049, "Russian"},
    {1050, "Croatian"},
    {1051, "Slovak"},
    {1052, "Albanian"},
    {1053, "Swedish"},
    {1054, "Thai"},
    {1055, "Turkish"},
    {1056, "Urdu (Pakistan)"},
    {1057, "Indonesian"},
    {1058, "Ukrainian"},
    {1059, "Belarusian"},
    {1060, "Slovenian"},
    {1061, "Estonian"},
    {1062, "Latvian"},
    {1063, "Lithuanian"},
    {1065, "Farsi"},
    {1066, "Vietnamese"},
    {1067, "Armenian"},
    {1068, "Azeri (Latin)"},
    {1069, "Basque"},
    {1071, "FYRO Macedonian"},
    {1072, "Sutu"},
    {1078, "Afrikaans"},
    {1079, "Georgian. This is Unicode only."},
    {1080, "Faeroese"},
    {1081, "Hindi"},
    {1086, "Malay (Malaysian)"},
    {1088, "Kyrgyz"},
    {1089, "Swahili (Kenya)"},
    {1091, "Uzbek (Latin)"},
    {1092, "Tatar (Tatarstan)"},
    {1094, "Punjabi"},
    {1095, "Gujarati"},
    {1097, "Tami"},
    {1098, "Telugu"},
    {1099, "Kannada"},
    {1102, "Marathi"},
    {1103, "Sanskrit"},
    {1104, "Mongolian"},
    {1109, "Burmese"},
    {1110, "Galician"},
    {1111, "Konkani"},
    {1114, "Syriac"},
    {1125, "Divehi"},
    {2049, "Arabic (Iraq)"},
    {2052, "Chinese (PRC)"},
    {2055, "German (Switzerland)"},
    {2057, "English (United Kingdom)"},
    {2058, "Spanish (Mexican)"},
    {2060, "French (Belgian)"},
    {2064, "Italian (Switzerland)"},
    {2066, "Korean (Johab)"},
    {2067, "Dutch (Belgium)"},
    {2068, "Norwegian (Nynorsk)"},
    {2070, "Portuguese (Portugal)"},
    {2074, "Serbian (Latin)"},
    {2077, "Swedish (Finland)"},
    {2080, "Urdu (India)"},
    {2087, "Lithuanian (Classic)"},
    {2092, "Azeri (Cyrillic)"},
    {2110, "Malay (Brunei Darussalam)"},
    {2115, "Uzbek (Cyrillic)"},
    {3073, "Arabic (Egypt)"},
    {3076, "Chinese (Hong Kong SAR, PRC)"},
    {3079, "German (Austria)"},
    {3081, "English (Australian)"},
    {3082, "Spanish (Spain, Modern Sort)"},
    {3084, "French (Canadian)"},
    {3098, "Serbian (Cyrillic)"},
    {4097, "Arabic (Libya)"},
    {4100, "Chinese (Singapore)"},
    {4103, "German (Luxembourg)"},
    {4105, "English (Canadian)"},
    {4106, "Spanish (Guatemala)"},
    {4108, "French (Switzerland)"},
    {5121, "Arabic (Algeria)"},
    {5124, "Chinese (Macao SAR)"},
    {5127, "German (Liechtenstein)"},
    {5129, "English (New Zealand)"},
    {5130, "Spanish (Costa Rica)"},
    {5132, "French (Luxembourg)"},
    {6145, "Arabic (Morocco)"},
    {6153, "English (Ireland)"},
    {6154, "Spanish (Panama)"},
    {6156, "French (Monaco)"},
    {7169, "Arabic (Tunisia)"},
    {7177, "English (South Africa)"},
    {7178, "Spanish (Dominican Republic)"},
    {8193, "Arabic (Oman)"},
    {8201, "English (Jamaica)"},
    {8202, "Spanish (Venezuela)"},
    {9217, "Arabic (Yemen)"},
    {9225, "English (Caribbean)"},
    {9226, "Spanish (Colombia)"},
    {10241, "Arabic (Syria)"},
    {10249, "English (Belize)"},
    {10250, "Spanish (Peru)"},
    {11265, "Arabic (Jordan)"},
    {11273, "English (Trinidad)"},
    {11274, "Spanish (Argentina)"},
    {12289, "Arabic (Lebanon)"},
    {12297, "English (Zimbabwe)"},
    {12298, "Spanish (Ecuador)"},
    {13313, "Arabic (Kuwait)"},
    {13321, "English (Philippines)"},
    {13322, "Spanish (Chile)"},
    {14337, "Arabic (U.A.E.)"},
    {14346, "Spanish (Uruguay)"},
    {15361, "Arabic (Bahrain)"},
    {15370, "Spanish (Paraguay)"},
    {16385, "Arabic (Qatar)"},
    {16394, "Spanish (Bolivia)"},
    {17418, "Spanish (El Salvador)"},
    {18442, "Spanish (Honduras)"},
    {19466, "Spanish (Nicaragua)"},
    {20490, "Spanish (Puerto Rico)"},
};

// One row of the locale-to-identifier table. Several locales may share an identifier, as nb_NO and
// no_NO both give 1044, so the mapping cannot be reversed without choosing one.
struct LocaleLanguage
{
    // Spelled language_TERRITORY with an optional @modifier and never a codeset, since the codeset
    // is stripped before the search.
    const char* locale;
    uint16_t id;
};

// The first entry of a language is the one a bare language code means.
const LocaleLanguage kLocaleLanguages[] = {
    {"ar_SA", 1025}, {"bg_BG", 1026}, {"ca_ES", 1027}, {"zh_TW", 1028}, {"cs_CZ", 1029},
    {"da_DK", 1030}, {"de_DE", 1031}, {"el_GR", 1032}, {"en_US", 1033}, {"es_ES", 3082},
    {"fi_FI", 1035}, {"fr_FR", 1036}, {"he_IL", 1037}, {"hu_HU", 1038}, {"is_IS", 1039},
    {"it_IT", 1040}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"nl_NL", 1043}, {"nb_NO", 1044},
    {"no_NO", 1044}, {"pl_PL", 1045}, {"pt_BR", 1046}, {"ro_RO", 1048}, {"ru_RU", 1049},
    {"hr_HR", 1050}, {"sk_SK", 1051}, {"sq_AL", 1052}, {"sv_SE", 1053}, {"th_TH", 1054},
    {"tr_TR", 1055}, {"ur_PK", 1056}, {"id_ID", 1057}, {"uk_UA", 1058}, {"be_BY", 1059},
    {"sl_SI", 1060}, {"et_EE", 1061}, {"lv_LV", 1062}, {"lt_LT", 1063}, {"fa_IR", 1065},
    {"vi_VN", 1066}, {"hy_AM", 1067}, {"az_AZ", 1068}, {"eu_ES", 1069}, {"mk_MK", 1071},
    {"st_ZA", 1072}, {"af_ZA", 1078}, {"ka_GE", 1079}, {"fo_FO", 1080}, {"hi_IN", 1081},
    {"ms_MY", 1086}, {"ky_KG", 1088}, {"sw_KE", 1089}, {"uz_UZ", 1091}, {"tt_RU", 1092},
    {"pa_IN", 1094}, {"gu_IN", 1095}, {"ta_IN", 1097}, {"te_IN", 1098}, {"kn_IN", 1099},
    {"mr_IN", 1102}, {"sa_IN", 1103}, {"mn_MN", 1104}, {"my_MM", 1109}, {"gl_ES", 1110},
    {"kok_IN", 1111}, {"syr_SY", 1114}, {"dv_MV", 1125}, {"sr_RS", 3098},
    {"ar_IQ", 2049}, {"zh_CN", 2052}, {"de_CH", 2055}, {"en_GB", 2057}, {"es_MX", 2058},
    {"fr_BE", 2060}, {"it_CH", 2064}, {"nl_BE", 2067}, {"nn_NO", 2068}, {"pt_PT", 2070},
    {"sr_RS@latin", 2074}, {"sr_ME", 2074}, {"sv_FI", 2077}, {"ur_IN", 2080},
    {"az_AZ@cyrillic", 2092}, {"ms_BN", 2110}, {"uz_UZ@cyrillic", 2115},
    {"ar_EG", 3073}, {"zh_HK", 3076}, {"de_AT", 3079}, {"en_AU", 3081},
    {"fr_CA", 3084}, {"ar_LY", 4097}, {"zh_SG", 4100}, {"de_LU", 4103}, {"en_CA", 4105},
    {"es_GT", 4106}, {"fr_CH", 4108}, {"ar_DZ", 5121}, {"zh_MO", 5124}, {"de_LI", 5127},
    {"en_NZ", 5129}, {"es_CR", 5130}, {"fr_LU", 5132}, {"ar_MA", 6145}, {"en_IE", 6153},
    {"es_PA", 6154}, {"fr_MC", 6156}, {"ar_TN", 7169}, {"en_ZA", 7177}, {"es_DO", 7178},
    {"ar_OM", 8193}, {"en_JM", 8201}, {"es_VE", 8202}, {"ar_YE", 9217}, {"en_AG", 9225},
    {"es_CO", 9226}, {"ar_SY", 10241}, {"en_BZ", 10249}, {"es_PE", 10250}, {"ar_JO", 11265},
    {"en_TT", 11273}, {"es_AR", 11274}, {"ar_LB", 12289}, {"en_ZW", 12297}, {"es_EC", 12298},
    {"ar_KW", 13313}, {"en_PH", 13321}, {"es_CL", 13322}, {"ar_AE", 14337}, {"es_UY", 14346},
    {"ar_BH", 15361}, {"es_PY", 15370}, {"ar_QA", 16385}, {"es_BO", 16394}, {"es_SV", 17418},
    {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490},
};

// Exact, case-sensitive match of the whole key, modifier included: "sr_RS" gives 3098 while
// "sr_RS@latin" gives 2074. Returns 0 when there is no such row, which callers use as a false
// condition to try a looser form.
uint16_t FindLocale(const std::string& name)
{
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (name == entry.locale)
            return entry.id;
    }
    return 0;
}

// Finds the first row whose language part equals the given code, so table order decides the
// answer: "es" gives 3082 from es_ES and not 2058 from es_MX, and "zh" gives 1028 because zh_TW
// stands before zh_CN. Moving rows of one language changes what its bare code means.
uint16_t FindLanguage(const std::string& language)
{
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        // The language part ends at the first '_' or '@'; a row with neither counts as a language
        // code in full.
        const char* separator = std::strpbrk(entry.locale, "_@");
        const size_t length = separator ? static_cast<size_t>(separator - entry.locale) : std::strlen(entry.locale);
        // Comparing the lengths first keeps a code from matching a longer one that starts with the
        // same letters: "ko" must give Korean from ko_KR, not Konkani from kok_IN.
        if (language.size() == length && language.compare(0, length, entry.locale, length) == 0)
            return entry.id;
    }
    return 0;
}

} // namespace

// Returns a static string and never null, so the result can be printed directly. The 0 of an
// unrecognised locale has no row and comes out as "Unknown" too.
const char* GetLanguageName(uint16_t languageId)
{
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.id == languageId)
            return entry.name;
    }
    return "Unknown";
}

uint16_t GetLanguageIdOfLocale(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]
    std::string language = locale;
    // Keeps its leading '@' so that it can be appended to the locale as it stands to form a key of
    // the table.
    std::string modifier;
    // The modifier is cut off before the codeset because it comes last: erasing from the dot first
    // would take the modifier along. "sr_RS.UTF-8@latin" becomes "sr_RS" with the modifier
    // "@latin".
    const size_t at = language.find('@');
    if (at != std::string::npos) {
        modifier = language.substr(at);
        language.erase(at);
    }
    const size_t dot = language.find('.');
    if (dot != std::string::npos)
        language.erase(dot);
    // Tested after the trimming, so that "C.UTF-8" counts as "C" and a text holding only a codeset
    // or modifier counts as empty.
    if (language.empty() || language == "C" || language == "POSIX")
        return 1033;

    // A modifier the table does not list is not an error: "de_DE@euro" finds no row here and goes
    // on to plain "de_DE", which gives 1031.
    if (!modifier.empty()) {
        if (uint16_t id = FindLocale(language + modifier))
            return id;
    }
    if (uint16_t id = FindLocale(language))
        return id;
    // With no underscore, find returns npos and substr yields the whole text, so a bare "fr" works
    // as well as an unlisted territory: "de_XX" is reduced to "de" and gives 1031.
    const size_t underscore = language.find('_');
    return FindLanguage(language.substr(0, underscore));
}

// Reads the environment on each call and caches nothing. The first variable that is set decides
// alone: if its language is unknown the result is 0, and the later variables are not tried.
uint16_t GetUserDefaultLanguageId()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset, as POSIX has it, so the search moves on
        // to the next one.
        if (value != nullptr && value[0] != '\0')
            return GetLanguageIdOfLocale(value);
    }
    // With none of the variables set, the empty name selects the same default as the "C" locale,
    // 1033.
    return GetLanguageIdOfLocale(std::string());
}

} // namespace GAME
