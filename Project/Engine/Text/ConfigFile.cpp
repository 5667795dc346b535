#include "Engine/Text/ConfigFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace GAME {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads an optional sign and at least one digit; values beyond int are clamped.
bool ScanInt(const char*& cursor, int& value)
{
    const char* p = cursor;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (*p - '0');
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX)
        result = INT_MAX;
    if (result < INT_MIN)
        result = INT_MIN;
    value = static_cast<int>(result);
    cursor = p;
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A real's mantissa up to its exponent mark, as "%g" writes it: "1.5e", "-2e", "3.E".
bool EndsWithMantissa(const std::string& token)
{
    if (token.size() < 2 || (token.back() != 'e' && token.back() != 'E'))
        return false;
    size_t i = token[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i + 1 < token.size(); ++i)
    {
        if (IsDigit(token[i]))
            digits = true;
        else if (token[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

void SkipSpaces(const char*& cursor)
{
    while (IsCSpace(*cursor))
        ++cursor;
}

// atoi: leading blanks, a sign, the digits up to the first other character; 0 without digits.
int ParseInt(const char* text)
{
    SkipSpaces(text);
    int value = 0;
    return ScanInt(text, value) ? value : 0;
}

// atof in the "C" locale, whatever the process locale is.
double ParseReal(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr))
        return std::strtod(text, nullptr);
    return strtod_l(text, nullptr, cLocale);
}

} // namespace

bool ConfigFile::Initialize(const char* path)
{
    CriticalSectionLock guard(lock);
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;

    std::vector<char> bytes;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);

    BasicTextParser<char> parser(bytes.data(), static_cast<unsigned>(bytes.size()));
    return Initialize(parser);
}

bool ConfigFile::Initialize(BasicTextParser<char>& parser)
{
    CriticalSectionLock guard(lock);
    // Comments are cut from whole lines before the line is tokenized, so "//" inside a quoted
    // value still starts a comment.
    while (!parser.IsAtEnd())
        AddLine(parser.GetLine());
    return true;
}

void ConfigFile::AddLine(const std::string& line)
{
    BasicTextParser<char> lineParser(line.data(), static_cast<unsigned>(line.size()));
    lineParser.SetStripQuotes(true);
    std::string tokens[4];
    int tokenCount = 0;
    while (tokenCount < 4 && !lineParser.IsAtEnd())
    {
        std::string& token = tokens[tokenCount++];
        token = lineParser.GetToken();
        // "%g" writes large and small reals as "1.5e+06"; the parser would cut that at its
        // '+', so a real's exponent is joined back to its mantissa.
        const unsigned end = lineParser.GetPosition();
        if (EndsWithMantissa(token) && end > 0 && end + 1 < line.size() && !IsCSpace(line[end - 1]) &&
            line[end] == '+' && IsDigit(line[end + 1]))
        {
            const std::string sign = lineParser.GetToken();
            token += sign + lineParser.GetToken();
        }
    }

    if (tokenCount < 3 || tokens[1].empty() || tokens[1][0] != '=')
        return;
    std::string value = tokens[2];
    if (tokenCount == 4)
        value += ' ' + tokens[3];
    values.emplace(tokens[0], value);
}

const char* ConfigFile::GetValue(const char* key) const
{
    CriticalSectionLock guard(lock);
    if (key == nullptr)
        return nullptr;
    auto found = values.find(key);
    return found == values.end() ? nullptr : found->second.c_str();
}

bool ConfigFile::GetValueAsInt(const char* key, int& value) const
{
    const char* text = GetValue(key);
    if (text == nullptr)
        return false;
    value = ParseInt(text);
    return true;
}

bool ConfigFile::GetValueAsInt2(const char* key, int& first, int& second) const
{
    const char* text = GetValue(key);
    if (text == nullptr)
        return false;
    int a = 0;
    int b = 0;
    SkipSpaces(text);
    if (!ScanInt(text, a))
        return false;
    SkipSpaces(text);
    if (!ScanInt(text, b))
        return false;
    first = a;
    second = b;
    return true;
}

bool ConfigFile::GetValueAsBool(const char* key, bool& value) const
{
    const char* text = GetValue(key);
    if (text == nullptr)
        return false;
    value = std::string(text) == "true";
    return true;
}

bool ConfigFile::GetValueAsStr(const char* key, std::string& value) const
{
    const char* text = GetValue(key);
    if (text == nullptr)
        return false;
    value = text;
    return true;
}

bool ConfigFile::GetValueAsReal(const char* key, float& value) const
{
    const char* text = GetValue(key);
    if (text == nullptr)
        return false;
    value = static_cast<float>(ParseReal(text));
    return true;
}

} // namespace GAME
