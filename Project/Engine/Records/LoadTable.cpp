/*
 * Keeps a text record as a sorted map from field name to raw text and converts the value anew on
 * each read. Deserialize fills the map; a getter looks the name up with Find under the lock and
 * hands the text to ScanInt or ScanFloat, with MakeTokens first cutting array values at ';'. A
 * look-up or conversion that fails ends in the caller's default or adds nothing to the output
 * vector. The loaders at the end pass a field's text to the object manager or the installed
 * resolver; they read it through the virtual getters, so they serve derived tables too.
 */
#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string_view>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/RecordResourceResolver.h"

namespace GAME {

namespace {

// The blanks of isspace in the "C" locale, tested directly so that the process locale has no say.
// The range '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return.
bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An integer as " %d " reads it: blanks, an optional sign, then at least one digit; the text
// after the digits is ignored. Beyond the int range the nearest limit is answered.
bool ScanInt(const std::string& text, int& out)
{
    size_t position = 0;
    while (position < text.size() && IsCSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    if (position >= text.size() || text[position] < '0' || text[position] > '9')
        return false;
    // The negative side reaches one further, so "-2147483648" reads exactly.
    const int64_t limit = negative ? 2147483648ll : 2147483647ll;
    int64_t magnitude = 0;
    // Clamping after each digit keeps the magnitude at 2147483648 or less, so the next step makes
    // at most 21474836489 and a run of digits of any length cannot overflow 64 bits.
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[position] - '0'), limit);
    out = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// The "C" locale for this thread while it lives.
class CLocaleScope
{
public:
    // uselocale changes the calling thread only and returns what was set before, which the
    // destructor puts back. Nested scopes must therefore end in reverse order, on the thread that
    // opened them.
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }

    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Made once, on first use, and never freed, since any thread may be inside a scope that
        // uses it.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        // If the locale could not be made, the scan runs under the process-wide one.
        return c != static_cast<locale_t>(0) ? c : LC_GLOBAL_LOCALE;
    }

    locale_t previous;
};

// A real as " %f " reads it in the "C" locale (the C library's own scan does the reading).
bool ScanFloat(const std::string& text, float& out)
{
    CLocaleScope locale;
    float value = 0.0f;
    // In a locale with a decimal comma "1.5" would stop at the point and read as 1, hence the
    // scope above.
    if (std::sscanf(text.c_str(), " %f", &value) != 1)
        return false;
    out = value;
    return true;
}

// The elements of an array value that scan as numbers.
template <typename Number>
void ScanElements(const std::string& value, bool (*scan)(const std::string&, Number&), std::vector<Number>& values)
{
    std::vector<std::string> tokens;
    LoadTable::MakeTokens(value, tokens);
    for (const std::string& token : tokens) {
        Number element;
        // A token that does not scan is dropped and the later ones move up: "1;x;3" gives {1, 3}.
        // "x;0" leaves a lone 0 and so ends up empty.
        if (scan(token, element))
            values.push_back(element);
    }
    // A lone 0 is how an unset array reads.
    if (values.size() == 1 && values[0] == Number(0))
        values.clear();
}

// Element `index` of an array value (the last one for an index past the end)
// as a number; the default when there are no elements or it does not scan.
template <typename Number>
Number ScanElement(const std::string& value, unsigned index, bool (*scan)(const std::string&, Number&),
                   Number defaultValue)
{
    std::vector<std::string> tokens;
    LoadTable::MakeTokens(value, tokens);
    // Must come before the clamp below, where size() - 1 would wrap for an empty list.
    if (tokens.empty())
        return defaultValue;
    Number element;
    // The index counts all tokens, also those that do not scan. In "1;x;3" index 1 answers the
    // default and index 2 gives 3, while ScanElements puts that 3 at position 1.
    return scan(tokens[std::min<size_t>(index, tokens.size() - 1)], element) ? element : defaultValue;
}

} // namespace

LoadTable::LoadTable() = default;

LoadTable::~LoadTable() = default;

void LoadTable::Deserialize(BinaryReader& /*reader*/)
{
}

void LoadTable::Deserialize(BasicTextParser<char>& parser)
{
    CriticalSectionLock guard(lock);
    std::string value;
    while (!parser.IsAtEnd()) {
        std::string key = parser.GetToken();
        // An empty token at the end of the text means that there was no further entry.
        if (key.empty() && parser.IsAtEnd())
            break;
        // Read even after an empty key, so that the parser gets past the entry.
        parser.ReadDelimited(value, ',', ',', true);
        // emplace leaves a key that is already there alone, also one from an earlier call. The
        // value is copied, not moved, because the loop goes on using it as its buffer.
        if (!key.empty())
            fields.emplace(std::move(key), value);
    }
}

void LoadTable::Serialize(std::FILE* file) const
{
    if (file == nullptr)
        return;
    CriticalSectionLock guard(lock);
    for (const auto& [key, value] : fields)
        std::fprintf(file, "%s,%s,\n", key.c_str(), value.c_str());
}

// Takes no lock itself; the getters call it with the lock held. The map's transparent comparison
// accepts the string_view without building a std::string, and names must match exactly, case
// included.
const std::string* LoadTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = fields.find(std::string_view(name));
    return found == fields.end() ? nullptr : &found->second;
}

// The pointer leads into the map's own string. Map nodes stay in place when other fields are
// added, so it remains good after the lock is released on return.
const char* LoadTable::GetValue(const char* name, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    return value == nullptr || value->empty() ? defaultValue : value->c_str();
}

// The std::string forms hand over to the virtual const char* forms, so an override of those is
// reached from here as well.
const char* LoadTable::GetValue(const std::string& name, const char* defaultValue) const
{
    return GetValue(name.c_str(), defaultValue);
}

// A value that is empty or does not begin with a number fails the scan and answers the default. Of
// an array the first element is read, since the scan stops at ';': "5;6" gives 5.
int LoadTable::GetInt(const char* name, int defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    int result;
    return value != nullptr && ScanInt(*value, result) ? result : defaultValue;
}

int LoadTable::GetInt(const std::string& name, int defaultValue) const
{
    return GetInt(name.c_str(), defaultValue);
}

float LoadTable::GetFloat(const char* name, float defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    float result;
    return value != nullptr && ScanFloat(*value, result) ? result : defaultValue;
}

float LoadTable::GetFloat(const std::string& name, float defaultValue) const
{
    return GetFloat(name.c_str(), defaultValue);
}

// Words are not understood: "true" does not scan as an integer and answers the default, while "2"
// and "-1" are both true.
bool LoadTable::GetBool(const char* name, bool defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    int result;
    return value != nullptr && ScanInt(*value, result) ? result != 0 : defaultValue;
}

bool LoadTable::GetBool(const std::string& name, bool defaultValue) const
{
    return GetBool(name.c_str(), defaultValue);
}

void LoadTable::GetArrayInt(const char* name, std::vector<int>& values) const
{
    values.clear();
    CriticalSectionLock guard(lock);
    if (const std::string* value = Find(name))
        ScanElements(*value, ScanInt, values);
}

void LoadTable::GetArrayInt(const std::string& name, std::vector<int>& values) const
{
    GetArrayInt(name.c_str(), values);
}

// Unlike in the vector form, a value of "0" counts as present here and reads as 0, not as the
// default.
int LoadTable::GetArrayInt(const char* name, unsigned index, int defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    return value != nullptr ? ScanElement(*value, index, ScanInt, defaultValue) : defaultValue;
}

int LoadTable::GetArrayInt(const std::string& name, unsigned index, int defaultValue) const
{
    return GetArrayInt(name.c_str(), index, defaultValue);
}

// A lone "0.0" or "-0" also leaves the vector empty, as both compare equal to 0.
void LoadTable::GetArrayReal(const char* name, std::vector<float>& values) const
{
    values.clear();
    CriticalSectionLock guard(lock);
    if (const std::string* value = Find(name))
        ScanElements(*value, ScanFloat, values);
}

void LoadTable::GetArrayReal(const std::string& name, std::vector<float>& values) const
{
    GetArrayReal(name.c_str(), values);
}

float LoadTable::GetArrayReal(const char* name, unsigned index, float defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    return value != nullptr ? ScanElement(*value, index, ScanFloat, defaultValue) : defaultValue;
}

float LoadTable::GetArrayReal(const std::string& name, unsigned index, float defaultValue) const
{
    return GetArrayReal(name.c_str(), index, defaultValue);
}

// The tokens are handed out as they stand: none is skipped for its content, and a value of "0"
// gives one element.
void LoadTable::GetArrayValue(const char* name, std::vector<std::string>& values) const
{
    values.clear();
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    if (value != nullptr)
        MakeTokens(*value, values);
}

void LoadTable::GetArrayValue(const std::string& name, std::vector<std::string>& values) const
{
    GetArrayValue(name.c_str(), values);
}

// The default is for a value without tokens only. An empty element in the middle counts as
// present: "a;;c" gives an empty string for index 1.
std::string LoadTable::GetArrayValue(const char* name, unsigned index, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    std::vector<std::string> tokens;
    if (value != nullptr)
        MakeTokens(*value, tokens);
    // A null default needs its own case because a std::string must not be built from null.
    if (tokens.empty())
        return defaultValue != nullptr ? defaultValue : "";
    return tokens[std::min<size_t>(index, tokens.size() - 1)];
}

std::string LoadTable::GetArrayValue(const std::string& name, unsigned index, const char* defaultValue) const
{
    return GetArrayValue(name.c_str(), index, defaultValue);
}

// Counts separators, not tokens: an empty value gives 1 and "a;" gives 2, where MakeTokens yields
// none and one.
unsigned LoadTable::GetNumElementsForField(const char* name) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    if (value == nullptr)
        return 0;
    return 1 + static_cast<unsigned>(std::count(value->begin(), value->end(), ';'));
}

unsigned LoadTable::GetNumElementsForField(const std::string& name) const
{
    return GetNumElementsForField(name.c_str());
}

// Takes no lock of its own: GetArrayInt does that, and the rest works on the local integers it
// filled.
void LoadTable::GetArrayBool(const char* name, std::vector<bool>& values) const
{
    std::vector<int> integers;
    GetArrayInt(name, integers);
    values.assign(integers.size(), false);
    for (size_t i = 0; i < integers.size(); ++i)
        values[i] = integers[i] != 0;
}

void LoadTable::GetArrayBool(const std::string& name, std::vector<bool>& values) const
{
    GetArrayBool(name.c_str(), values);
}

bool LoadTable::GetArrayBool(const char* name, unsigned index, bool defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    if (value == nullptr)
        return defaultValue;
    // The default goes through the integer scan as 1 or 0, so a failed scan comes back as the
    // caller's own value.
    const int integer = ScanElement(*value, index, ScanInt, defaultValue ? 1 : 0);
    return integer != 0;
}

bool LoadTable::GetArrayBool(const std::string& name, unsigned index, bool defaultValue) const
{
    return GetArrayBool(name.c_str(), index, defaultValue);
}

std::vector<LoadTable::FieldInfo> LoadTable::GetFields() const
{
    CriticalSectionLock guard(lock);
    std::vector<FieldInfo> list;
    list.reserve(fields.size());
    // The element count follows the separator rule of GetNumElementsForField.
    for (const auto& [key, value] : fields)
        list.push_back({key, FieldType::Text, 1 + static_cast<unsigned>(std::count(value.begin(), value.end(), ';'))});
    return list;
}

Name LoadTable::CreateName(const char* name) const
{
    return Name::Create(GetValue(name, ""));
}

Object* LoadTable::CreateObjectFromFile(const std::string& path)
{
    return ObjectManager::Get()->CreateObjectFromFile(path, 0, true);
}

Object* LoadTable::CreateObjectFromProperty(const char* name) const
{
    const char* path = GetValue(name, "");
    // Ends here for a field without a path, before the object manager is asked for anything.
    if (path == nullptr || *path == '\0')
        return nullptr;
    return CreateObjectFromFile(path);
}

// The file name is copied into a local string, so the getter's lock is already released when the
// resolver starts to load. The shader, texture and mesh loaders below work the same way.
const Resource* LoadTable::LoadResourceEffect(const char* name, unsigned index) const
{
    const std::string file = GetArrayValue(name, index, "");
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    return file.empty() || resolver == nullptr ? nullptr : resolver->LoadEffect(file);
}

GraphicsShader2* LoadTable::LoadShader2(const char* name, unsigned index) const
{
    const std::string file = GetArrayValue(name, index, "");
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    return file.empty() || resolver == nullptr ? nullptr : resolver->LoadShader(file);
}

const GraphicsTexture* LoadTable::LoadTexture(const char* name, unsigned index) const
{
    const std::string file = GetArrayValue(name, index, "");
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    return file.empty() || resolver == nullptr ? nullptr : resolver->LoadTexture(file);
}

const GraphicsMesh* LoadTable::LoadMesh(const char* name, unsigned index) const
{
    const std::string file = GetArrayValue(name, index, "");
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    return file.empty() || resolver == nullptr ? nullptr : resolver->LoadMesh(file);
}

const GraphicsAnim* LoadTable::LoadAnimation(const char* name, unsigned index) const
{
    // The temporary string lives until the end of the full expression, so its characters stay
    // valid for the whole call.
    return LoadAnimationFromFile(GetArrayValue(name, index, "").c_str());
}

const GraphicsAnim* LoadTable::LoadAnimationFromFile(const char* fileName)
{
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    if (fileName == nullptr || *fileName == '\0' || resolver == nullptr)
        return nullptr;
    return resolver->LoadAnimation(fileName);
}

// KeepIf calls this, so the file and line passed on name this place and not the code that asked
// for the other class.
void LoadTable::DestroyCreatedObject(Object* object)
{
    ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

// One pass over the characters: "a;;b" gives "a", an empty element and "b"; "a;" gives only "a";
// an empty value gives nothing. The output is not cleared here, so a caller that wants just these
// elements passes an empty vector.
void LoadTable::MakeTokens(const std::string& value, std::vector<std::string>& tokens)
{
    std::string element;
    for (char c : value) {
        if (c == ';') {
            tokens.push_back(element);
            element.clear();
        } else {
            element.push_back(c);
        }
    }
    if (!element.empty())
        tokens.push_back(element);
}

} // namespace GAME
