/*
 * Text helpers for record paths, displayed strings and numbers. The path functions fold case and
 * separators one character at a time, and the list searches are built on the same comparison, so a
 * change to the folding reaches them all. The number functions choose their locale explicitly:
 * grouping follows the user's environment, while float texts use a fixed "C" locale. Results are
 * returned by value or written to the caller's string, except in the printf-style helper, which
 * hands out static buffers.
 */
#include "Game/Rules/GameStrings.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>

namespace GAME {

namespace {

// Changes A to Z only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through untouched.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SamePathCharacter(char a, char b)
{
    if (a == '/')
        a = '\\';
    if (b == '/')
        b = '\\';
    return LowerAscii(a) == LowerAscii(b);
}

// The "C" locale, for number texts that must read the same everywhere.
locale_t CLocale()
{
    // Created on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

void NormalizePath(std::string& path)
{
    for (char& c : path)
        c = c == '/' ? '\\' : LowerAscii(c);
}

void ToLowerCopy(const std::string& source, std::string& target)
{
    // Existing content of target is kept, and slashes are copied as they are, unlike in
    // NormalizePath.
    target.reserve(target.size() + source.size());
    for (char c : source)
        target.push_back(LowerAscii(c));
}

std::string GetNormalizedPath(const std::string& path)
{
    std::string copy = path;
    NormalizePath(copy);
    return copy;
}

bool IsSamePath(const std::string& a, const std::string& b)
{
    // Equal lengths also keep b[i - 1] in range below; two empty paths count as the same.
    if (a.size() != b.size())
        return false;
    // Comparing from the end finds a difference early when paths share their leading folders.
    for (size_t i = a.size(); i > 0; --i)
        if (!SamePathCharacter(a[i - 1], b[i - 1]))
            return false;
    return true;
}

bool IsPathInList(const std::string& path, const std::vector<std::string>& list)
{
    for (const std::string& entry : list)
        if (IsSamePath(entry, path))
            return true;
    return false;
}

bool ListsSharePath(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (const std::string& entry : b)
        if (IsPathInList(entry, a))
            return true;
    return false;
}

std::string GetFileName(const std::string& path, bool stripExtension)
{
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t backslash = name.find_last_of('\\');
    if (backslash != std::string::npos)
        name = name.substr(backslash + 1);
    // The folders are already gone, so a dot in a folder name cannot cut the name: "a.b/c\d.e.f"
    // gives "d.e".
    if (stripExtension) {
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name = name.substr(0, dot);
    }
    return name;
}

std::string RemoveSlashes(const std::string& text)
{
    std::string result;
    for (char c : text)
        if (c != '/' && c != '\\')
            result.push_back(c);
    return result;
}

unsigned ClampIndex(unsigned index, unsigned count)
{
    const unsigned last = count - 1u;
    return index < last ? index : last;
}

std::u16string StripFormatCodes(const std::u16string& text)
{
    std::u16string result = text;
    size_t position = 0;
    // Each pass handles at most one caret and one line feed, so a text with 60 line feeds keeps
    // the last 10.
    for (int pass = 0; pass < 50; ++pass) {
        bool found = false;
        const size_t caret = position < result.size() ? result.find(u'^', position) : std::u16string::npos;
        if (caret != std::u16string::npos) {
            found = true;
            if (caret + 1 < result.size() && (result[caret + 1] == u'n' || result[caret + 1] == u'N')) {
                result.erase(caret, 2);
                // The search resumes where the code was removed, since the following text has
                // moved up to this place.
                position = caret;
            } else {
                // Skips the caret and the character after it, so in "^^n" the second caret starts
                // no code and the n stays.
                position = caret + 2;
            }
        }
        const size_t lineFeed = result.find(u'\n');
        if (lineFeed != std::u16string::npos) {
            found = true;
            result.erase(lineFeed, 1);
            // Removing a character before the resume point shifts the rest left by one; without
            // this step the next search would skip a character.
            if (lineFeed < position)
                --position;
        }
        if (!found)
            break;
    }
    return result;
}

std::u16string TrimSpacesKeepBraces(const std::u16string& text)
{
    auto isEdge = [](char16_t c) { return c == u' ' || c == u'{' || c == u'}'; };
    std::u16string leading;
    std::u16string trailing;
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isEdge(text[begin])) {
        if (text[begin] != u' ')
            leading.push_back(text[begin]);
        ++begin;
    }
    while (end > begin && isEdge(text[end - 1])) {
        // This loop walks backwards, so inserting at the front keeps the braces in their original
        // order: " { ab } } " becomes "{ab}}".
        if (text[end - 1] != u' ')
            trailing.insert(trailing.begin(), text[end - 1]);
        --end;
    }
    return leading + text.substr(begin, end - begin) + trailing;
}

void FormatIntegerGrouped(int32_t value, std::u16string& out)
{
    // The user's grouping character; the "C" locale has none, so ',' stands in.
    std::string separator;
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0)) {
        const char* text = nl_langinfo_l(THOUSEP, user);
        if (text != nullptr)
            separator = text;
        // The separator was copied into a string first, because the text from nl_langinfo_l
        // belongs to the locale freed here.
        freelocale(user);
    }
    if (separator.empty())
        separator = ",";

    const bool negative = value < 0;
    // Widening before negating lets the lowest value, -2147483648, be negated without overflow.
    uint64_t magnitude = negative ? uint64_t(-(int64_t(value))) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    const size_t count = digits.size();
    for (size_t i = 0; i < count; ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 has seven, so
        // it falls before indices 1 and 4, giving 1,234,567.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += separator;
        grouped.push_back(digits[i]);
    }
    if (negative)
        grouped.insert(grouped.begin(), '-');

    // The separator may be a multi-byte UTF-8 character (a narrow no-break space, say).
    out.clear();
    for (size_t i = 0; i < grouped.size();) {
        const unsigned char c = static_cast<unsigned char>(grouped[i]);
        char32_t code = c;
        size_t length = 1;
        // Three-byte sequences are tested first, since their lead bytes would also pass the
        // two-byte test. The bytes E2 80 AF become 0x2000 + 0 + 0x2F, which is U+202F.
        if (c >= 0xE0 && i + 2 < grouped.size()) {
            code = char32_t(c & 0x0F) << 12 | char32_t(grouped[i + 1] & 0x3F) << 6 | char32_t(grouped[i + 2] & 0x3F);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < grouped.size()) {
            code = char32_t(c & 0x1F) << 6 | char32_t(grouped[i + 1] & 0x3F);
            length = 2;
        }
        out.push_back(static_cast<char16_t>(code));
        i += length;
    }
}

std::string FloatToStringDigits(float value, int digits)
{
    char buffer[64];
    // uselocale affects the calling thread only, and the former locale must be put back before
    // returning. With 3 digits, 1234567 reads "1.23e+06".
    const locale_t previous = uselocale(CLocale());
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    uselocale(previous);
    return buffer;
}

const char* FormatTempText(const char* format, ...)
{
    static char buffers[2][1024];
    static int next = 0;
    char* buffer = buffers[next];
    // Alternates between 0 and 1, so one earlier result can safely be an argument of the next
    // call, which writes to the other buffer.
    next = 1 - next;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffers[0], format, arguments);
    va_end(arguments);
    return buffer;
}

} // namespace GAME
