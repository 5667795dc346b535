/*
 * Loads tag-to-text tables for one language, answers texts by tag, and builds finished strings by
 * replacing the parameters in them. Load picks a language and sends its table files through
 * ReadTableFile to AddTagToMap, which fills tagMap or modTagMap. Localize then runs a fixed
 * sequence: GetText, ClearParamBanks, FindParamTypes, TakeArgument for the matched arguments, and
 * BuildFinalString. These steps hand their work on through params, numParams, paramsByIndex and
 * result, so the re-entrant lock is held over the whole sequence while the steps take it again.
 * Until Load installs the language table, numLanguages is 0 and lookups by index or name find
 * nothing.
 */
#include "Engine/Text/LocalizationManager.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "Engine/Text/CodePage1252.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/TextParser.h"

namespace GAME {
namespace {

// GetFilePath indexes this list by table number, and kDialogTable relies on "xDialog" staying at
// index 1. A new name needs a larger kNumTables as well; with too few names the remaining entries
// would be null pointers.
const char* const kTableNames[LocalizationManager::kNumTables] = {
    "Dialog",          "xDialog",          "UI",       "xUI",       "Monsters",        "xMonsters",
    "Menu",            "xMenu",            "CommonEquipment",       "xCommonEquipment",
    "UniqueEquipment", "xUniqueEquipment", "Skills",   "xSkills",   "Quest",           "xQuest",
    "Npc",             "xNpc",             "Install",  "xInstall",  "Tutorial",        "xTutorial",
};

// The table whose presence tells that a language is installed.
constexpr int kDialogTable = 1;

// The position is the language index used throughout: kFlagTextures must keep the same order, and
// GetLanguageTag derives the display-name tag from it. Index 0 is also the answer for unknown
// names, and Load tries the entries in this order when it needs a substitute.
const LocalizationManager::Language kLanguages[] = {
    {"English", "EN", "", true},
    {"French", "FR", "", true},
    {"Spanish", "ES", "", false},
    {"Italian", "IT", "", false},
    {"German", "DE", "", true},
    {"Chinese", "CH", "", false},
    {"Japanese", "JA", "", false},
    {"Korean", "KO", "", false},
    {"Russian", "RU", "Fonts/Arial_Russian.fnt", true},
    {"Czechoslovakian", "CZ", "Fonts/Albertus MT Light.fnt", false},
    {"Polish", "PL", "Fonts/Times_EE.fnt", false},
};
constexpr int kLanguageCount = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));

// Parallel to kLanguages. A language without a flag still needs its " " entry, or the flags after
// it would shift to the wrong language.
const char* const kFlagTextures[kLanguageCount] = {
    "ZIrad/Menu/Lobby/FlagUSA01.tex",
    "ZIrad/Menu/Lobby/FlagFrance01.tex",
    "ZIrad/Menu/Lobby/FlagSpain01.tex",
    "ZIrad/Menu/Lobby/FlagItaly01.tex",
    "ZIrad/Menu/Lobby/FlagGermany01.tex",
    " ",
    " ",
    " ",
    "ZIrad/Menu/Lobby/FlagRussia01.tex",
    "ZIrad/Menu/Lobby/FlagCzech01.tex",
    "ZIrad/Menu/Lobby/FlagPoland01.tex",
};

const char* const kModStringsFile = "Text\\modStrings.txt";
const char16_t kTagNotFound[] = u"Tag not found: ";
// A missing tag is shown with at most this many characters.
constexpr size_t kMaxMissingTagLength = 511;
// The constructor makes one ParamBank per character here and IsSymbolRecognized accepts exactly
// these, so the two cannot disagree. The type numbers in TakeArgument follow the same order, 's'
// being 0 and 't' being 6, so reordering this string means checking that switch.
const char16_t kSymbols[] = u"sSaAfdt";

// Every occurrence of `pattern` removed, including those that removals bring together.
void RemoveAll(std::u16string& text, std::u16string_view pattern)
{
    // The pattern must not be empty: it would be found again after every erase and the loop would
    // not end.
    size_t at = text.find(pattern);
    while (at != std::u16string::npos)
    {
        text.erase(at, pattern.size());
        // Searching resumes one character back because an erase can join a new match there. With
        // "(())" the inner pair is erased at 1, and the search from 0 then finds the "()" that was
        // formed. One step back is enough for a pattern of two characters.
        at = text.find(pattern, at > 0 ? at - 1 : 0);
    }
}

// Builds a second string in one pass instead of erasing in place, which would move the tail for
// each dropped space. Only u' ' counts, not tabs or line breaks, and a single leading or trailing
// space is kept.
void CollapseSpaces(std::u16string& text)
{
    std::u16string collapsed;
    collapsed.reserve(text.size());
    for (char16_t c : text)
    {
        if (c == u' ' && !collapsed.empty() && collapsed.back() == u' ')
            continue;
        collapsed.push_back(c);
    }
    text.swap(collapsed);
}

} // namespace

std::atomic<LocalizationManager*> LocalizationManager::m_Instance{nullptr};
// Static rather than a member, so it exists before the first instance and can still be held while
// Destroy deletes one.
CriticalSection LocalizationManager::criticalSection;

// Double-checked creation: once an instance exists, the acquire load returns it without taking the
// lock. It pairs with the release store below, so a thread that sees the pointer also sees the
// finished object.
LocalizationManager* LocalizationManager::Instance()
{
    LocalizationManager* instance = m_Instance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return instance;
    CriticalSectionLock lock(criticalSection);
    // Checked again under the lock, since another thread may have created the instance between the
    // first load and the lock; without this, two could be made.
    instance = m_Instance.load(std::memory_order_acquire);
    if (instance == nullptr)
    {
        instance = new LocalizationManager();
        m_Instance.store(instance, std::memory_order_release);
    }
    return instance;
}

// Pointers obtained earlier from Instance or Localize dangle after this call, so callers must have
// stopped using them. When there is no instance, the exchange yields null and the delete does
// nothing.
void LocalizationManager::Destroy()
{
    CriticalSectionLock lock(criticalSection);
    delete m_Instance.exchange(nullptr, std::memory_order_acq_rel);
}

LocalizationManager::LocalizationManager()
{
    // The banks are made once and reused by every Localize. FindParamTypes indexes symbolMap
    // without a null check and relies on a bank existing for each recognized symbol.
    for (const char16_t* symbol = kSymbols; *symbol != 0; ++symbol)
        symbolMap.emplace(*symbol, std::make_unique<ParamBank>(*symbol, this));
}

LocalizationManager::~LocalizationManager() = default;

// The file system is borrowed: the destructor does not delete it, so it must outlive its use here.
// Tags already loaded stay in the maps; only the record that they came from the current file
// system is dropped.
void LocalizationManager::SetFileSystem(FileSystem* system)
{
    CriticalSectionLock lock(criticalSection);
    if (system != fileSystem)
        loadedFrom = nullptr;
    fileSystem = system;
}

FileSystem* LocalizationManager::GetFileSystem() const
{
    CriticalSectionLock lock(criticalSection);
    return fileSystem;
}

// --- tables ---

void LocalizationManager::Load(const char* language)
{
    CriticalSectionLock lock(criticalSection);
    languageName = language != nullptr ? language : "";
    ClearTagMap();
    // Must precede GetLanguageNumber, which searches only numLanguages entries and would find none
    // before the first Load.
    InitializeLanguages();
    // An unknown or null name gives index 0, so the support check below tests the first language
    // in that case.
    currentLanguage = GetLanguageNumber(languageName.c_str());
    if (!IsLanguageSupported(currentLanguage))
    {
        // If no language has its dialog table, currentLanguage and languageName stay as they were,
        // and the loop below still tries the files of that language.
        for (int i = 0; i < numLanguages; ++i)
        {
            if (IsLanguageSupported(i))
            {
                currentLanguage = i;
                languageName = languages[i].name;
                break;
            }
        }
    }
    for (int table = 0; table < GetNumFilePaths(); ++table)
        ReadTableFile(GetFilePath(table), false);
    // Recorded last, because AddTagToMap and ClearTagMap reset loadedFrom. The name stored is the
    // one asked for, not the substitute: if "Polish" gave way to "English", a later
    // HoldsLoadOf("Polish", ...) still recognizes the same request.
    loadedName = language != nullptr ? language : "";
    loadedFrom = fileSystem;
}

bool LocalizationManager::HoldsLoadOf(const char* language, const FileSystem* system) const
{
    CriticalSectionLock lock(criticalSection);
    // A null file system never matches, because a null loadedFrom means the tables have no valid
    // record. A null language compares as "", the same way Load stores it.
    return system != nullptr && loadedFrom == system && loadedName == (language != nullptr ? language : "");
}

void LocalizationManager::LoadModStrings()
{
    CriticalSectionLock lock(criticalSection);
    // Reset here as well as in AddTagToMap, since clearing the mod map changes the state even when
    // the file does not open or has no lines.
    loadedFrom = nullptr;
    modTagMap.clear();
    ReadTableFile(kModStringsFile, true);
}

// Reads one table through the file system and passes its non-empty lines to the AddTagToMap
// overload that fits the encoding. Load and LoadModStrings call it with the lock held.
void LocalizationManager::ReadTableFile(const std::string& path, bool mod)
{
    // A table that does not open or holds at most two bytes is skipped (and logged); the
    // other tables still load.
    File* file = fileSystem != nullptr ? fileSystem->OpenFile(path.c_str(), FileMode::Read) : nullptr;
    if (file == nullptr)
        return;

    const unsigned char* data = file->Lock();
    uint32_t length = file->GetLength();
    if (data != nullptr && length > 2)
    {
        // These two bytes are the UTF-16LE byte order mark. They are skipped in this branch,
        // whereas the narrow branch parses from byte 0.
        if (data[0] == 0xFF && data[1] == 0xFE)
        {
            // The two mark bytes are left out and an odd last byte is dropped: a length of 7 gives
            // (7 - 2) / 2 = 2 characters, and the seventh byte is ignored.
            std::u16string text((length - 2) / 2, u'\0');
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<char16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
            BasicTextParser<char16_t> parser(text.data(), static_cast<unsigned>(text.size()));
            std::u16string line;
            while (!parser.IsAtEnd())
            {
                parser.GetLine(line);
                if (!line.empty())
                    AddTagToMap(line, path.c_str(), mod);
            }
        }
        else
        {
            BasicTextParser<char> parser(reinterpret_cast<const char*>(data), length);
            std::string line;
            while (!parser.IsAtEnd())
            {
                parser.GetLine(line);
                if (!line.empty())
                    AddTagToMap(line.c_str(), path.c_str(), mod);
            }
        }
    }
    // Reached for every file that opened, including short ones, so each successful OpenFile is
    // paired with one CloseFile. The texts were copied into the maps, so nothing refers to the
    // data afterwards.
    file->Unlock();
    fileSystem->CloseFile(file);
}

void LocalizationManager::AddTagToMap(const std::u16string& line, const char* /*file*/, bool mod)
{
    CriticalSectionLock lock(criticalSection);
    // Reset before the line is examined, so even a line that is then rejected ends the match with
    // the last Load.
    loadedFrom = nullptr;
    TagMap& map = mod ? modTagMap : tagMap;
    // Only the first '=' separates, so the text itself may contain more of them: "a=b=c" gives tag
    // "a" and text "b=c".
    size_t equals = line.find(u'=');
    if (equals == std::u16string::npos)
        return; // logged: a line without '='

    // Made in place and moved into the map: a tag costs one allocation for its key.
    std::string tag(equals, '\0');
    // Keys are kept in Windows-1252 so that tags from UTF-16 files and narrow files meet in the
    // same map and match the char tags given to GetText. Codes below 0x80 are the same in both, so
    // they skip the conversion call.
    for (size_t i = 0; i < equals; ++i)
    {
        const char16_t c = line[i];
        tag[i] = c < 0x80 ? static_cast<char>(c) : Utf16ToCodePage1252(c);
    }
    const auto [entry, added] = map.try_emplace(std::move(tag));
    if (!added)
        return; // logged: a duplicate tag; the first text stays

    // The text without its braces, copied a run at a time.
    std::u16string& text = entry->second;
    // For a line ending in '=', equals + 1 is the line's size, which substr accepts; the tag is
    // then stored with an empty text.
    const std::u16string_view rest = std::u16string_view(line).substr(equals + 1);
    text.reserve(rest.size());
    // Each pass appends the run up to the next brace and steps over that brace. "a{b}c" gives the
    // runs "a", "b" and "c", stored as "abc". After the last run, at is one past the size, which
    // ends the loop.
    for (size_t at = 0; at < rest.size();)
    {
        size_t brace = at;
        while (brace < rest.size() && rest[brace] != u'{' && rest[brace] != u'}')
            ++brace;
        text.append(rest.data() + at, brace - at);
        at = brace + 1;
    }
}

void LocalizationManager::AddTagToMap(const char* line, const char* /*file*/, bool mod)
{
    if (line == nullptr)
        return;
    CriticalSectionLock lock(criticalSection);
    loadedFrom = nullptr;
    TagMap& map = mod ? modTagMap : tagMap;
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr)
        return; // logged: a line without '='

    // try_emplace leaves an existing entry alone, so the text is converted only when the tag is
    // new.
    const auto [entry, added] = map.try_emplace(std::string(line, static_cast<size_t>(equals - line)));
    if (added)
        entry->second = CodePage1252ToUtf16(equals + 1);
    // else logged: a duplicate tag; the first text stays
}

// Returns a copy, so the caller's text does not depend on the maps. The mod map is searched first,
// which is how a mod replaces a text without changing the main table.
std::u16string LocalizationManager::GetText(const char* tag)
{
    if (tag == nullptr)
        return std::u16string();
    CriticalSectionLock lock(criticalSection);
    auto found = modTagMap.find(tag);
    if (found != modTagMap.end())
        return found->second;
    found = tagMap.find(tag);
    if (found != tagMap.end())
        return found->second;

    std::u16string missing = CodePage1252ToUtf16(tag);
    // The limit applies to the tag alone; the "Tag not found: " prefix comes on top of it.
    if (missing.size() > kMaxMissingTagLength)
        missing.resize(kMaxMissingTagLength);
    return showTagErrors ? kTagNotFound + missing : missing;
}

void LocalizationManager::ClearTagMap()
{
    CriticalSectionLock lock(criticalSection);
    loadedFrom = nullptr;
    tagMap.clear();
    modTagMap.clear();
}

// Index 0 with table 1 gives "Text_EN/xDialog.txt". The lock is not taken here although
// currentLanguage is read, so callers must hold it, as Load and IsLanguageSupported do.
std::string LocalizationManager::GetFilePath(int table) const
{
    if (table < 0 || table >= kNumTables)
        return std::string();
    const char* code = currentLanguage >= 0 && currentLanguage < numLanguages ? languages[currentLanguage].code : "";
    return std::string("Text_") + code + "/" + kTableNames[table] + ".txt";
}

// Tests a path by opening it and closing it again at once, without looking at the contents. An
// empty file therefore counts as present, although ReadTableFile would take nothing from it.
bool LocalizationManager::CanOpenFile(const std::string& path)
{
    if (fileSystem == nullptr)
        return false;
    File* file = fileSystem->OpenFile(path.c_str(), FileMode::Read);
    if (file == nullptr)
        return false;
    fileSystem->CloseFile(file);
    return true;
}

// --- languages ---

void LocalizationManager::InitializeLanguages()
{
    languages = kLanguages;
    numLanguages = kLanguageCount;
}

int LocalizationManager::GetNumLanguages() const
{
    CriticalSectionLock lock(criticalSection);
    return numLanguages;
}

std::string LocalizationManager::GetLanguageString(int index) const
{
    CriticalSectionLock lock(criticalSection);
    if (index < 0 || index >= numLanguages)
        return std::string();
    return languages[index].name;
}

// The comparison is exact, including case. Index 0 is also a valid result, so a caller cannot tell
// an unknown name from the first language.
int LocalizationManager::GetLanguageNumber(const char* name) const
{
    if (name == nullptr)
        return 0;
    CriticalSectionLock lock(criticalSection);
    for (int i = 0; i < numLanguages; ++i)
    {
        if (std::strcmp(languages[i].name, name) == 0)
            return i;
    }
    return 0;
}

int LocalizationManager::GetCurrentLanguage() const
{
    CriticalSectionLock lock(criticalSection);
    return currentLanguage;
}

std::string LocalizationManager::GetLanguageTag(int index)
{
    char tag[32];
    // Index 0 gives "tagLanguage01" and index 9 gives "tagLanguage10": the tags count from 1, the
    // indexes from 0.
    std::snprintf(tag, sizeof(tag), "tagLanguage%02d", index + 1);
    return tag;
}

std::string LocalizationManager::GetFlagTextureName(int index)
{
    // Checked against the constant count rather than numLanguages, so this static method works
    // without an instance and before any Load.
    if (index < 0 || index >= kLanguageCount)
        return " ";
    return kFlagTextures[index];
}

std::string LocalizationManager::GetSpecialFont() const
{
    CriticalSectionLock lock(criticalSection);
    if (currentLanguage < 0 || currentLanguage >= numLanguages)
        return std::string();
    return languages[currentLanguage].specialFont;
}

bool LocalizationManager::HasDialogForLanguage() const
{
    CriticalSectionLock lock(criticalSection);
    return currentLanguage >= 0 && currentLanguage < numLanguages && languages[currentLanguage].hasDialog;
}

bool LocalizationManager::IsEnglish() const
{
    CriticalSectionLock lock(criticalSection);
    return languageName == "English";
}

bool LocalizationManager::IsLanguageSupported(int index)
{
    CriticalSectionLock lock(criticalSection);
    if (index < 0 || index >= numLanguages)
        return false;
    // GetFilePath builds paths for currentLanguage, so the index is swapped in for one call and
    // restored. The lock keeps other threads from seeing the temporary value through the locked
    // getters.
    int saved = currentLanguage;
    currentLanguage = index;
    std::string path = GetFilePath(kDialogTable);
    currentLanguage = saved;
    return CanOpenFile(path);
}

// Counts only languages whose dialog table opens. If just English and German are installed,
// "German" gives position 1 although its index is 4. The result therefore must not be used as an
// index into the language table.
int LocalizationManager::GetSupportedLanguageNumber(const char* name)
{
    if (name == nullptr)
        return 0;
    CriticalSectionLock lock(criticalSection);
    int position = 0;
    for (int i = 0; i < numLanguages; ++i)
    {
        if (!IsLanguageSupported(i))
            continue;
        if (std::strcmp(languages[i].name, name) == 0)
            return position;
        ++position;
    }
    return 0;
}

std::string LocalizationManager::GetLanguageString(const std::u16string& displayName)
{
    CriticalSectionLock lock(criticalSection);
    for (int i = 0; i < numLanguages; ++i)
    {
        // Goes through Localize, so this query overwrites the result buffer and the parameter
        // state; a pointer kept from an earlier Localize no longer holds its text. The name is
        // compared at once, before the next round replaces it.
        if (IsLanguageSupported(i) && displayName == Localize("SimpleStringFormat", GetLanguageTag(i)))
            return languages[i].name;
    }
    return numLanguages > 0 ? languages[0].name : std::string();
}

void LocalizationManager::ShowTagErrors(bool show)
{
    CriticalSectionLock lock(criticalSection);
    showTagErrors = show;
}

bool LocalizationManager::GetFormattedTime(char16_t* buffer, unsigned count)
{
    if (buffer == nullptr || count == 0)
        return false;
    std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, so no static buffer is shared with other threads.
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return false;
    // The narrow buffer has the caller's size, so strftime itself decides whether the text fits
    // with its terminator: "HH:MM:SS" needs a count of at least 9. On failure the caller's buffer
    // is left untouched.
    std::vector<char> narrow(count);
    // The time in the locale the process runs in; the engine leaves it at "C".
    if (std::strftime(narrow.data(), count, "%X", &local) == 0)
        return false;
    ToWChar(narrow.data(), buffer, count);
    return true;
}

// --- conversions ---

std::string LocalizationManager::ToChar(const std::u16string& text)
{
    CriticalSectionLock lock(criticalSection);
    return Utf16ToCodePage1252(text);
}

char* LocalizationManager::ToChar(const char16_t* text, char* buffer, unsigned size)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    CriticalSectionLock lock(criticalSection);
    unsigned length = 0;
    if (text != nullptr)
    {
        // length + 1 < size keeps one place for the terminator: with size 4, "abcdef" becomes
        // "abc". A null text skips the loop and leaves an empty string.
        for (; length + 1 < size && text[length] != 0; ++length)
            buffer[length] = Utf16ToCodePage1252(text[length]);
    }
    buffer[length] = 0;
    buffer[size - 1] = 0;
    return buffer;
}

std::u16string LocalizationManager::ToWChar(const std::string& text)
{
    CriticalSectionLock lock(criticalSection);
    return CodePage1252ToUtf16(text);
}

char16_t* LocalizationManager::ToWChar(const char* text, char16_t* buffer, unsigned count)
{
    if (buffer == nullptr || count == 0)
        return buffer;
    CriticalSectionLock lock(criticalSection);
    unsigned length = 0;
    if (text != nullptr)
    {
        // The same bound as in the narrow form: at most count - 1 characters are converted and the
        // rest of the text is dropped.
        for (; length + 1 < count && text[length] != 0; ++length)
            buffer[length] = CodePage1252ToUtf16(text[length]);
    }
    buffer[length] = 0;
    return buffer;
}

// --- formatting ---

const char16_t* LocalizationManager::Localize(const char* tag, const LocalizeArgumentList& arguments)
{
    CriticalSectionLock lock(criticalSection);
    std::u16string text = GetText(tag);
    // Must come before FindParamTypes, which takes parameters from the banks; otherwise those of
    // the previous call would still be in use.
    ClearParamBanks();

    int largest = -1;
    FindParamTypes(largest, text);

    // Argument k goes to the first of the substituted parameters that names it; an argument
    // no parameter names is passed over.
    for (int k = 0; k <= largest; ++k)
    {
        InternalParam* param = nullptr;
        for (unsigned slot = 0; slot < numParams && slot <= static_cast<unsigned>(largest); ++slot)
        {
            if (params[slot]->GetIndex() == k)
            {
                param = params[slot];
                break;
            }
        }
        const LocalizeArgument* argument = arguments.Get(static_cast<unsigned>(k));
        if (param != nullptr && argument != nullptr)
            TakeArgument(*param, *argument, k);
    }
    return BuildFinalString(largest, text);
}

void LocalizationManager::TakeArgument(InternalParam& param, const LocalizeArgument& argument, int index)
{
    // An argument of another kind than the parameter's is not taken: the parameter keeps its
    // initial value, as it does when the argument was not passed at all.
    using Kind = LocalizeArgument::Kind;
    Kind kind = argument.GetKind();
    switch (param.GetType())
    {
    case 0: // 's'
    case 1: // 'S'
    case 2: // 'a'
    case 3: // 'A'
    {
        // A null argument is accepted like an empty tag, so a plain %s0 becomes empty text.
        if (kind != Kind::Tag && kind != Kind::Null)
            return;
        const char* tag = argument.GetTag();
        // Types 2 and 3 are 'a' and 'A'. With an empty or null tag they keep their initial value,
        // while 's' and 'S' are set to an empty text.
        bool gendered = param.GetType() >= 2;
        if (tag != nullptr && tag[0] != 0)
            param.Set(GetText(tag));
        else if (!gendered)
            param.Set(std::u16string());
        // A gender variant list is nobody's governing parameter.
        if (!gendered)
            paramsByIndex[static_cast<unsigned>(index)] = &param;
        return;
    }
    case 4: // 'f'
        // Numbers are not converted between kinds: an integer passed for "%f0" is ignored, and so
        // is a real passed for "%d0".
        if (kind == Kind::Real)
            param.Set(static_cast<float>(argument.GetReal()));
        return;
    case 5: // 'd'
        if (kind == Kind::Integer)
            param.Set(static_cast<int>(argument.GetInteger()));
        return;
    case 6: // 't'
    {
        if (kind != Kind::Text && kind != Kind::Null)
            return;
        param.Set(std::u16string(argument.GetText()));
        paramsByIndex[static_cast<unsigned>(index)] = &param;
        return;
    }
    default:
        return;
    }
}

void LocalizationManager::FindParamTypes(int& largest, std::u16string& text)
{
    CriticalSectionLock lock(criticalSection);
    numParams = 0;
    largest = -1;

    size_t search = 0;
    for (;;)
    {
        size_t percent = text.find(u'%', search);
        if (percent == std::u16string::npos)
            break;
        // Steps over flags, width and precision to the type character: in "%+.2f0" it passes "+.2"
        // and stops at 'f'.
        size_t at = percent + 1;
        while (at < text.size() && CanBeToken(text[at]))
            ++at;
        if (at >= text.size() || !IsSymbolRecognized(text[at]))
        {
            // Not a parameter, so the '%' stays as plain text. In "100% sure" the character after
            // '%' is a space, which is neither a flag nor a symbol, and the search goes on right
            // behind the '%'.
            search = percent + 1;
            continue;
        }
        // Only the first kMaxParams parameters can ever be replaced (indexes stay below
        // kMaxParams), so later format items are left in the text as written.
        if (numParams >= kMaxParams)
            break;

        InternalParam* param = symbolMap[text[at]]->GetNext();
        if (param == nullptr)
            break;
        param->SetStartPos(static_cast<unsigned>(percent));
        if (!param->Parse(text, static_cast<unsigned>(percent + 1)))
            break; // logged: a bad token ends the search

        // The argument index is read from where Parse stopped, and the end is stored again
        // afterwards so that BuildFinalString drops the index along with the rest of the
        // parameter.
        unsigned end = param->GetEndPos();
        int index = InternalParam::ReadInt(text, end);
        param->SetIndex(index);
        param->SetEndPos(end);
        params[numParams++] = param;
        // An index past the argument slots is refused: the parameter takes no argument and
        // keeps its initial value, while it still counts, as far as the slots go, towards the
        // parameters that are replaced.
        int counted = index < static_cast<int>(kMaxParams) ? index : static_cast<int>(kMaxParams) - 1;
        // Only the counted value is capped. An index of 40 raises largest to 31, but the parameter
        // keeps index 40, which the loop in Localize never reaches.
        if (counted > largest)
            largest = counted;
        search = end;
    }
}

// Copies the text between parameters and puts each formatted value in place of its parameter. In
// "Hit %d0 times" the parameter spans 4 to 7, so the result is "Hit ", the number, then the text
// from 7 on. This relies on params being in text order, as FindParamTypes leaves them.
const char16_t* LocalizationManager::BuildFinalString(int largest, const std::u16string& text)
{
    CriticalSectionLock lock(criticalSection);
    result.clear();
    size_t previousEnd = 0;
    for (int slot = 0; slot <= largest && static_cast<unsigned>(slot) < numParams; ++slot)
    {
        const InternalParam* param = params[static_cast<unsigned>(slot)];
        size_t start = param->GetStartPos();
        // Nothing lies between two parameters that touch, or before one at the start of the text.
        if (start > previousEnd)
            result.append(text, previousEnd, start - previousEnd);
        result += param->Format();
        previousEnd = param->GetEndPos();
    }
    if (previousEnd < text.size())
        result.append(text, previousEnd, std::u16string::npos);

    // The brackets go first because removing them can bring two spaces together: "Sword () of"
    // becomes "Sword  of", which CollapseSpaces then reduces to "Sword of". Both steps also affect
    // text that came in through arguments.
    RemoveAll(result, u"()");
    CollapseSpaces(result);
    return result.c_str();
}

// params and paramsByIndex hold pointers that came from the banks, so they are dropped together
// with the banks' contents. Otherwise GetInternalParam could answer a parameter of an earlier
// call.
void LocalizationManager::ClearParamBanks()
{
    CriticalSectionLock lock(criticalSection);
    for (auto& entry : symbolMap)
        entry.second->Clear();
    params.fill(nullptr);
    numParams = 0;
    paramsByIndex.fill(nullptr);
}

InternalParam* LocalizationManager::GetInternalParam(unsigned index) const
{
    CriticalSectionLock lock(criticalSection);
    return index < kMaxParams ? paramsByIndex[index] : nullptr;
}

bool LocalizationManager::IsSymbolRecognized(char16_t character)
{
    for (const char16_t* symbol = kSymbols; *symbol != 0; ++symbol)
    {
        if (*symbol == character)
            return true;
    }
    return false;
}

// Only digits, '+' and '.' may stand between '%' and the type character. A '-' is not accepted, so
// "%-5d0" is left in the text as written.
bool LocalizationManager::CanBeToken(char16_t character)
{
    return (character >= u'0' && character <= u'9') || character == u'+' || character == u'.';
}

} // namespace GAME
