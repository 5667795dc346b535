/*
 * Splits a text into tokens, delimited blocks or lines, leaving out comments and the branches that
 * #ifdef-style directives exclude. The read methods share one position and one line counter, so
 * calls can be mixed and each goes on where the last stopped. Before a token, SkipToToken
 * alternates between passing blanks and comments and obeying directives until real text is
 * reached; GetLine does the same work inside its own loop. Symbols must be added before the read
 * that reaches a directive testing them, since conditions are decided as they are met. A
 * conditional left unbalanced can end the parse by moving the position to the end.
 */
#include "Engine/Text/TextParser.h"

#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

// Character values as the narrow parser sees them: signed 8-bit, so bytes from 0x80 on are
// negative and always belong to words. 16-bit units are taken as they are.
int CodeOf(char c) { return static_cast<signed char>(c); }
int CodeOf(char16_t c) { return static_cast<int>(c); }

// The "C" locale's classes, independent of the process locale.
bool IsCSpace(int code)
{
    return code == ' ' || (code >= '\t' && code <= '\r');
}

// The four ASCII punctuation runs around the digits and letters, ends included.
bool IsCPunct(int code)
{
    return (code >= 0x21 && code <= 0x2F) || (code >= 0x3A && code <= 0x40) ||
           (code >= 0x5B && code <= 0x60) || (code >= 0x7B && code <= 0x7E);
}

// The range test keeps 16-bit spaces such as U+00A0, and negative bytes, from counting as blanks;
// they become parts of words.
template <typename CharT>
bool IsBlank(CharT c)
{
    int code = CodeOf(c);
    return code > 0 && code < 0x80 && IsCSpace(code);
}

// These characters are tokens by themselves and also end a word. '-', '.' and '_' are left out so
// that "-1.5" and "max_speed" stay whole.
template <typename CharT>
bool IsPunctuationToken(CharT c)
{
    int code = CodeOf(c);
    return code >= 1 && code <= 127 && IsCPunct(code) && code != '-' && code != '.' && code != '_';
}

// Characters a line read must look at one by one.
template <typename CharT>
bool IsLineSpecial(CharT c)
{
    return c == CharT('#') || c == CharT('/') || c == CharT('\n') || c == CharT('\r');
}

template <typename CharT>
bool IsWordDelimiter(CharT c)
{
    return IsBlank(c) || IsPunctuationToken(c);
}

// Indexes of the directive words in the shared keyword table.
enum KeywordIndex { kIfDef = 0, kIfNDef = 1, kEndIf = 2, kElse = 3 };

template <typename CharT>
unsigned KeywordLength(const CharT* keyword)
{
    return static_cast<unsigned>(std::char_traits<CharT>::length(keyword));
}

} // namespace

// A null text gets length 0 whatever length was passed, so every read finds the end at once.
template <typename CharT>
BasicTextParser<CharT>::BasicTextParser(const CharT* text, unsigned length)
    : text(text), length(text ? length : 0)
{
}

template <typename CharT>
void BasicTextParser<CharT>::AddDefinedSymbol(const String& symbol)
{
    definedSymbols.push_back(symbol);
}

// The line is counted when its '\n' is left behind. Code that moves the position directly must not
// jump over a '\n', or later line numbers come out too low.
template <typename CharT>
void BasicTextParser<CharT>::Advance()
{
    if (At(position) == CharT('\n'))
        ++line;
    ++position;
}

template <typename CharT>
void BasicTextParser<CharT>::SkipBlanksAndComments()
{
    for (;;)
    {
        while (position < length && IsBlank(At(position)))
            Advance();
        // Two characters must remain before the next one is looked at. A '/' that opens no comment
        // is left in place and becomes a token.
        if (length - position < 2 || At(position) != CharT('/'))
            return;
        if (At(position + 1) == CharT('/'))
        {
            // The '\n' itself is passed over by the blank loop.
            while (position < length && At(position) != CharT('\n'))
                Advance();
        }
        else if (At(position + 1) == CharT('*'))
        {
            SkipBlockComment();
        }
        else
        {
            return;
        }
    }
}

template <typename CharT>
void BasicTextParser<CharT>::SkipBlockComment()
{
    // The closing "*/" is looked for only after the first four characters, so "/**/" is a
    // complete comment and "/*/" is not closed by its own slash.
    for (int step = 0; step < 4 && position < length; ++step)
        Advance();
    while (position < length && !(At(position - 2) == CharT('*') && At(position - 1) == CharT('/')))
        Advance();
}

template <typename CharT>
typename BasicTextParser<CharT>::Directive BasicTextParser<CharT>::DirectiveAt(unsigned index) const
{
    if (index >= length || length - index < 2 || At(index) != CharT('#'))
        return Directive::None;
    // Tested in this order; a longer word that begins with a directive counts as it.
    static const struct
    {
        int keyword;
        Directive directive;
    } candidates[] = {{kIfDef, Directive::IfDef},
                      {kIfNDef, Directive::IfNDef},
                      {kElse, Directive::Else},
                      {kEndIf, Directive::EndIf}};
    for (const auto& candidate : candidates)
    {
        const CharT* keyword = GetPreprocessorKeyword<CharT>(candidate.keyword);
        unsigned keywordLength = KeywordLength(keyword);
        // Checked for each keyword, so the comparison never reads past the end when the text stops
        // in the middle of a word.
        if (length - index < keywordLength)
            continue;
        unsigned i = 0;
        while (i < keywordLength && At(index + i) == keyword[i])
            ++i;
        if (i == keywordLength)
            return candidate.directive;
    }
    return Directive::None;
}

template <typename CharT>
unsigned BasicTextParser<CharT>::DirectiveLength(Directive directive)
{
    switch (directive)
    {
    case Directive::IfDef:
        return KeywordLength(GetPreprocessorKeyword<CharT>(kIfDef));
    case Directive::IfNDef:
        return KeywordLength(GetPreprocessorKeyword<CharT>(kIfNDef));
    case Directive::Else:
        return KeywordLength(GetPreprocessorKeyword<CharT>(kElse));
    case Directive::EndIf:
        return KeywordLength(GetPreprocessorKeyword<CharT>(kEndIf));
    case Directive::None:
        break;
    }
    return 0;
}

// conditionalDepth counts the conditionals whose live branch is being read. A skipped branch is
// consumed whole here, so the caller goes on in live text or at the end.
template <typename CharT>
void BasicTextParser<CharT>::HandleDirective(Directive directive)
{
    position += DirectiveLength(directive);

    switch (directive)
    {
    case Directive::IfDef:
    case Directive::IfNDef:
    {
        // Blanks include line breaks, so the symbol may also stand on a later line than its
        // directive.
        SkipBlanksAndComments();
        String symbol = position < length ? ReadTokenAtPosition() : String();
        // The two directives differ only here: a defined symbol takes #ifdef, an undefined one
        // takes #ifndef.
        bool taken = IsDefined(symbol) == (directive == Directive::IfDef);
        if (taken)
            ++conditionalDepth;
        else if (SkipToMatchingDirective() == SkipStop::Else)
            ++conditionalDepth;
        break;
    }
    case Directive::Else:
        // The end of a taken branch: the else branch is dropped.
        switch (SkipToMatchingDirective())
        {
        case SkipStop::EndIf:
            // An #else met with no open conditional still skips to its #endif; the test keeps the
            // depth from wrapping below zero.
            if (conditionalDepth > 0)
                --conditionalDepth;
            break;
        case SkipStop::Else:
            // A second #else in the same conditional ends the parse.
            position = length;
            break;
        case SkipStop::EndOfText:
            break;
        }
        break;
    case Directive::EndIf:
        // An #endif with nothing open ends the parse as well.
        if (conditionalDepth == 0)
            position = length;
        else
            --conditionalDepth;
        break;
    case Directive::None:
        break;
    }
}

// Passes excluded text up to the #else or #endif of the current level and stops just behind it.
// With "#ifdef B #else #endif #else" ahead, nesting rises to 1, the inner #else is ignored, the
// inner #endif brings it back to 0, and the last #else is returned. Only '#' is looked for, so a
// directive inside a comment or quotes counts too.
template <typename CharT>
typename BasicTextParser<CharT>::SkipStop BasicTextParser<CharT>::SkipToMatchingDirective()
{
    int nesting = 0;
    for (;;)
    {
        while (position < length && At(position) != CharT('#'))
            Advance();
        if (position >= length)
            return SkipStop::EndOfText;
        Directive directive = DirectiveAt(position);
        if (directive == Directive::None)
        {
            Advance();
            continue;
        }
        position += DirectiveLength(directive);
        switch (directive)
        {
        case Directive::IfDef:
        case Directive::IfNDef:
            ++nesting;
            break;
        case Directive::EndIf:
            if (nesting == 0)
                return SkipStop::EndIf;
            --nesting;
            break;
        case Directive::Else:
            if (nesting == 0)
                return SkipStop::Else;
            break;
        case Directive::None:
            break;
        }
    }
}

template <typename CharT>
bool BasicTextParser<CharT>::IsDefined(const String& symbol) const
{
    for (const String& defined : definedSymbols)
    {
        if (defined == symbol)
            return true;
    }
    return false;
}

// Loops because a directive may be followed by more blanks, comments or directives. False means
// the text is used up.
template <typename CharT>
bool BasicTextParser<CharT>::SkipToToken()
{
    for (;;)
    {
        SkipBlanksAndComments();
        if (position >= length)
            return false;
        Directive directive = DirectiveAt(position);
        if (directive == Directive::None)
            return true;
        HandleDirective(directive);
    }
}

template <typename CharT>
typename BasicTextParser<CharT>::String BasicTextParser<CharT>::ReadPlainToken()
{
    // Callers stand on a character that is not blank, so at least one character is consumed and
    // repeated reads make progress.
    unsigned start = position;
    if (IsPunctuationToken(At(position)))
    {
        Advance();
    }
    else
    {
        while (position < length && !IsWordDelimiter(At(position)))
            Advance();
    }
    return String(text + start, text + position);
}

template <typename CharT>
typename BasicTextParser<CharT>::String BasicTextParser<CharT>::ReadTokenAtPosition()
{
    if (At(position) != CharT('"'))
        return ReadPlainToken();

    // A quoted token may span lines and hold blanks or comment marks, and a backslash does not
    // escape a quote. Without a closing quote it runs to the end of the text.
    unsigned start = position;
    Advance();
    while (position < length && At(position) != CharT('"'))
        Advance();
    bool closed = position < length;
    if (closed)
        Advance();
    if (!stripQuotes)
        return String(text + start, text + position);
    return String(text + start + 1, text + position - (closed ? 1 : 0));
}

template <typename CharT>
typename BasicTextParser<CharT>::String BasicTextParser<CharT>::GetToken(bool)
{
    // Counts calls, including one that finds no more tokens. An empty result is therefore not
    // proof of the end: "" with stripQuotes on gives one too.
    ++tokenCount;
    if (!SkipToToken())
        return String();
    String token = ReadTokenAtPosition();
    // Taken before the trailing skip, which may cross line breaks, so it is the line on which the
    // token ended.
    tokenLine = line;
    SkipBlanksAndComments();
    return token;
}

template <typename CharT>
typename BasicTextParser<CharT>::String BasicTextParser<CharT>::GetLine()
{
    String result;
    GetLine(result);
    return result;
}

// Starts at the next text that is not blank, so empty lines and lines holding only a comment are
// passed over. Quotes have no meaning here: "//" inside them starts a comment too.
template <typename CharT>
void BasicTextParser<CharT>::GetLine(String& result)
{
    result.clear();
    SkipBlanksAndComments();
    while (position < length)
    {
        // Characters that start nothing are taken a run at a time: only '#', '/', '\n' and
        // '\r' need a closer look, and none of the run is a line break.
        unsigned end = position;
        while (end < length && !IsLineSpecial(At(end)))
            ++end;
        if (end > position)
        {
            result.append(text + position, text + end);
            position = end;
            continue;
        }

        CharT c = At(position);
        if (c == CharT('#'))
        {
            Directive directive = DirectiveAt(position);
            if (directive != Directive::None)
            {
                HandleDirective(directive);
                // The line starts afresh behind a directive; text gathered before it is dropped.
                result.clear();
                SkipBlanksAndComments();
                continue;
            }
        }
        if (c == CharT('/') && length - position >= 2 && At(position + 1) == CharT('/'))
        {
            while (position < length && At(position) != CharT('\n'))
                Advance();
            // The '\n' is left for the next turn of the loop, which ends the line there.
            continue;
        }
        if (c == CharT('/') && length - position >= 2 && At(position + 1) == CharT('*'))
        {
            unsigned lineBefore = line;
            SkipBlockComment();
            if (line != lineBefore)
                break;
            continue;
        }
        Advance();
        if (c == CharT('\n'))
            break;
        if (c != CharT('\r'))
            result.push_back(c);
    }
}

// Reads a block such as (abc), or a plain token when the next character is not `open`. Blocks do
// not nest: the first `close` ends one, and comments or directives inside are kept as text.
template <typename CharT>
void BasicTextParser<CharT>::ReadDelimited(String& out, CharT open, CharT close, bool strip)
{
    ++tokenCount;
    out.clear();
    if (!SkipToToken())
        return;

    if (At(position) != open)
    {
        out = ReadPlainToken();
    }
    else
    {
        Advance();
        unsigned innerStart = position;
        while (position < length && At(position) != close)
            Advance();
        unsigned innerEnd = position;
        bool closed = position < length;
        if (closed)
            Advance();

        // At most one quote is removed at each end, so ("abc") with strip gives abc. The range is
        // tested again for the second quote, because in (") both tests would otherwise take the
        // same character.
        if (stripQuotes && innerStart < innerEnd && At(innerStart) == CharT('"'))
            ++innerStart;
        if (stripQuotes && innerStart < innerEnd && At(innerEnd - 1) == CharT('"'))
            --innerEnd;

        if (!strip)
            out.push_back(open);
        out.append(text + innerStart, text + innerEnd);
        // An unclosed block runs to the end of the text and gets no `close` added.
        if (!strip && closed)
            out.push_back(close);
    }
    tokenLine = line;
    SkipBlanksAndComments();
}

// The member templates are defined in this source file, so other sources can link only against the
// character types instantiated here.
template class BasicTextParser<char>;
template class BasicTextParser<char16_t>;

} // namespace GAME
