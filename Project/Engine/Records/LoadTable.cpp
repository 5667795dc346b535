#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "Engine/Framework/Engine.h"
#include "Engine/Core/ObjectManager.h"
#include "Engine/Render/EffectResource.h"

namespace GAME {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Blanks, then an optional sign; false when a second sign follows, as a scan would refuse.
bool SkipToNumber(std::string_view text, size_t& position, bool& negative)
{
    position = 0;
    while (position < text.size() && IsCSpace(text[position]))
        ++position;
    negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-'))
            return false;
    }
    return position < text.size();
}

// A decimal integer at the start of the text (after blanks), trailing text ignored; false when
// there is none or it does not fit an int. The same in every locale.
bool ScanInt(std::string_view text, int& out)
{
    size_t position;
    bool negative;
    if (!SkipToNumber(text, position, negative))
        return false;
    uint64_t magnitude = 0;
    auto result = std::from_chars(text.data() + position, text.data() + text.size(), magnitude);
    if (result.ec != std::errc() || text[position] == '-')
        return false;
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit)
        return false;
    out = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

// A decimal real at the start of the text (after blanks), trailing text ignored; '.' is the
// decimal point in every locale. False when there is none or it is out of range.
bool ScanFloat(std::string_view text, float& out)
{
    size_t position;
    bool negative;
    if (!SkipToNumber(text, position, negative) || text[position] == '-')
        return false;
    float value = 0.0f;
    auto result = std::from_chars(text.data() + position, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return false;
    out = negative ? -value : value;
    return true;
}

// The elements of an array value that scan as numbers.
template <typename Number>
void ScanElements(const std::string& value, bool (*scan)(std::string_view, Number&), std::vector<Number>& values)
{
    std::vector<std::string> tokens;
    LoadTable::MakeTokens(value, tokens);
    for (const std::string& token : tokens) {
        Number element;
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
Number ScanElement(const std::string& value, unsigned index, bool (*scan)(std::string_view, Number&),
                   Number defaultValue)
{
    std::vector<std::string> tokens;
    LoadTable::MakeTokens(value, tokens);
    if (tokens.empty())
        return defaultValue;
    Number element;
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
        if (key.empty() && parser.IsAtEnd())
            break;
        parser.ReadDelimited(value, ',', ',', true);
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

const std::string* LoadTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = fields.find(std::string_view(name));
    return found == fields.end() ? nullptr : &found->second;
}

const char* LoadTable::GetValue(const char* name, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    return value == nullptr || value->empty() ? defaultValue : value->c_str();
}

const char* LoadTable::GetValue(const std::string& name, const char* defaultValue) const
{
    return GetValue(name.c_str(), defaultValue);
}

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

std::string LoadTable::GetArrayValue(const char* name, unsigned index, const char* defaultValue) const
{
    CriticalSectionLock guard(lock);
    const std::string* value = Find(name);
    std::vector<std::string> tokens;
    if (value != nullptr)
        MakeTokens(*value, tokens);
    if (tokens.empty())
        return defaultValue != nullptr ? defaultValue : "";
    return tokens[std::min<size_t>(index, tokens.size() - 1)];
}

std::string LoadTable::GetArrayValue(const std::string& name, unsigned index, const char* defaultValue) const
{
    return GetArrayValue(name.c_str(), index, defaultValue);
}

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
    if (path == nullptr || *path == '\0')
        return nullptr;
    return CreateObjectFromFile(path);
}

const Resource* LoadTable::LoadResourceEffect(const char* name, unsigned index) const
{
    std::string file = GetArrayValue(name, index, "");
    if (file.empty() || gEngine == nullptr || gEngine->GetEffectResourceManager() == nullptr)
        return nullptr;
    return gEngine->GetEffectResourceManager()->LoadResource(file);
}

void LoadTable::DestroyCreatedObject(Object* object)
{
    ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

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
