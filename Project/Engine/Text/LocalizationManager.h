#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Text/LocalizeArgument.h"
#include "Engine/Text/LocalizeInternalParam.h"

namespace GAME {

class FileSystem;

// Every text the player sees: UTF-16 texts looked up by tag in the tables of the chosen
// language (and a mod's strings, which win), with their parameters filled in.
//
// A table is "Text_" + language code + "/" + table name + ".txt", read through the file
// system; the mod's strings are "Text\\modStrings.txt". A file starting with the bytes FF FE
// is UTF-16LE, any other is Windows-1252 text. Each line is "tag=text".
//
// Formatting: a text marks each parameter with '%', flags, a type character and the index of
// the argument it takes ("%s0", "%+d1", "%.2f0", "%1a0", "%t2"), so translations may reorder
// them. Arguments are typed (LocalizeArgument): a parameter whose argument is missing or of
// another kind keeps its initial value, so a table text can never read what was not passed.
//
// One re-entrant lock guards everything. Localize answers a pointer into a buffer that the
// next Localize on any thread overwrites: copy the text at once.
class LocalizationManager
{
public:
    struct Language
    {
        const char* name;
        const char* code;
        const char* specialFont; // empty when the language uses the usual fonts
        bool hasDialog;          // has spoken dialog
    };

    static constexpr unsigned kMaxParams = 32;
    static constexpr int kNumTables = 22;

    // Created under the lock on the first call.
    static LocalizationManager* Instance();
    // Destroys the instance; the next Instance makes a new, empty one.
    static void Destroy();

    // The file system tables are read through; the engine installs its own. Without one, no
    // table opens.
    void SetFileSystem(FileSystem* fileSystem);
    FileSystem* GetFileSystem() const;

    // Empties both tag maps and loads the 22 tables of the language; a language whose
    // "xDialog" table is missing gives way to the first language, in index order, that has
    // one. Mod strings must be loaded again afterwards.
    virtual void Load(const char* language);
    // True while the tables are as the last Load of this language name through this file
    // system left them (no mod strings, no tags added or cleared since): a second Load of it
    // would read the same tables again.
    bool HoldsLoadOf(const char* language, const FileSystem* system) const;
    // Replaces the mod's strings with those of "Text\\modStrings.txt".
    virtual void LoadModStrings();
    // The text of the tag with its parameters filled in from the arguments.
    virtual const char16_t* Localize(const char* tag, const LocalizeArgumentList& arguments);
    // One "tag=text" line into the mod map or the main map; the first text of a tag stays.
    // UTF-16 lines lose their '{' and '}' characters, narrow lines keep them.
    virtual void AddTagToMap(const std::u16string& line, const char* file, bool mod);
    virtual void AddTagToMap(const char* line, const char* file, bool mod);

    // Localize("tagName", "tagOther", 5, 2.5, u"text"): the arguments in index order.
    template <typename... Args>
        requires(std::is_constructible_v<LocalizeArgument, const Args&> && ...)
    const char16_t* Localize(const char* tag, const Args&... args)
    {
        if constexpr (sizeof...(Args) == 0)
        {
            return Localize(tag, LocalizeArgumentList());
        }
        else
        {
            const LocalizeArgument list[] = {LocalizeArgument(args)...};
            return Localize(tag, LocalizeArgumentList(list, sizeof...(Args)));
        }
    }

    // Languages. The count is 0 until the first Load.
    int GetNumLanguages() const;
    // The name of an index; empty outside the table.
    std::string GetLanguageString(int index) const;
    // The index of a name; 0 when unknown.
    int GetLanguageNumber(const char* name) const;
    int GetCurrentLanguage() const;
    // The tag of the language's display name: "tagLanguage01" for index 0.
    static std::string GetLanguageTag(int index);
    // " " for languages without a flag and for indexes outside the table.
    static std::string GetFlagTextureName(int index);
    // Of the current language.
    std::string GetSpecialFont() const;
    bool HasDialogForLanguage() const;
    // The language name (as asked for, or as chosen by Load) is "English".
    bool IsEnglish() const;
    // True when the language's "xDialog" table opens.
    bool IsLanguageSupported(int index);
    // The position of the named language among the supported ones; 0 when not found.
    int GetSupportedLanguageNumber(const char* name);
    // The name of the supported language whose display name is `displayName`; else the name
    // of index 0.
    std::string GetLanguageString(const std::u16string& displayName);

    // While set (the default), a missing tag shows as "Tag not found: " and the tag.
    void ShowTagErrors(bool show);

    // The current local time in the process's time format (the "C" locale's "HH:MM:SS"
    // unless the program chose a locale) into a buffer of `count` characters. False when it
    // does not fit.
    bool GetFormattedTime(char16_t* buffer, unsigned count);

    // Windows-1252 conversions (see CodePage1252.h). The buffer forms write at most
    // size - 1 units and always end the text with a 0 when the size is not 0.
    std::string ToChar(const std::u16string& text);
    char* ToChar(const char16_t* text, char* buffer, unsigned size);
    std::u16string ToWChar(const std::string& text);
    char16_t* ToWChar(const char* text, char16_t* buffer, unsigned count);

    // Formatting steps of Localize.
    // Collects the parameters of the text in text order (at most kMaxParams; later ones stay
    // as written); `largest` becomes the largest argument index used, an index of kMaxParams
    // or more counting as kMaxParams - 1 (-1 when there is no parameter).
    void FindParamTypes(int& largest, std::u16string& text);
    // The text with the first largest + 1 parameters replaced, "()" removed and runs of
    // spaces reduced to one.
    const char16_t* BuildFinalString(int largest, const std::u16string& text);
    // All banks, text-order slots and argument slots emptied.
    void ClearParamBanks();
    // The parameter that took argument `index` in the call in progress, or null.
    InternalParam* GetInternalParam(unsigned index) const;
    static bool IsSymbolRecognized(char16_t character);
    static bool CanBeToken(char16_t character);

protected:
    LocalizationManager();
    virtual ~LocalizationManager();

    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // Mod map first, then the main map; a missing tag answers itself (see ShowTagErrors).
    std::u16string GetText(const char* tag);
    // The path of a table of the current language; empty for an index outside the tables.
    std::string GetFilePath(int table) const;
    int GetNumFilePaths() const { return kNumTables; }
    void InitializeLanguages();
    void ClearTagMap();

private:
    // Only looked up, never walked: no order is needed.
    using TagMap = std::unordered_map<std::string, std::u16string>;

    void ReadTableFile(const std::string& path, bool mod);
    bool CanOpenFile(const std::string& path);
    void TakeArgument(InternalParam& param, const LocalizeArgument& argument, int index);

    static std::atomic<LocalizationManager*> m_Instance;
    static CriticalSection criticalSection;

    FileSystem* fileSystem = nullptr;
    std::string languageName;
    // The name the last Load was asked for and the file system it read through, while its
    // tables stand unchanged; loadedFrom is null once anything else has changed them.
    std::string loadedName;
    const FileSystem* loadedFrom = nullptr;
    int currentLanguage = 0;
    int numLanguages = 0;
    const Language* languages = nullptr;
    TagMap tagMap;
    TagMap modTagMap;
    std::map<char16_t, std::unique_ptr<ParamBank>> symbolMap;
    bool showTagErrors = true;
    std::u16string result;
    std::array<InternalParam*, kMaxParams> params{};
    unsigned numParams = 0;
    std::array<InternalParam*, kMaxParams> paramsByIndex{};
};

} // namespace GAME
