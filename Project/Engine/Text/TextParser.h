#pragma once

#include <string>
#include <vector>

namespace GAME {

// Cuts a text held in memory into lines and tokens: settings files, text records and
// localization tables. Blanks and C-style comments are skipped, quoted strings and single
// punctuation characters are tokens, and "#ifdef"/"#ifndef"/"#else"/"#endif" sections are
// evaluated against a list of defined symbols. The parser does not own the text.
// Instantiated for char (narrow texts) and char16_t (UTF-16 texts).
template <typename CharT>
class BasicTextParser
{
public:
    using String = std::basic_string<CharT>;

    BasicTextParser(const CharT* text, unsigned length);

    // Symbols that make "#ifdef" branches taken; the list starts empty.
    void AddDefinedSymbol(const String& symbol);
    const std::vector<String>& GetDefinedSymbols() const { return definedSymbols; }

    // When set, a quoted token is returned without its quotes.
    void SetStripQuotes(bool strip) { stripQuotes = strip; }
    bool GetStripQuotes() const { return stripQuotes; }

    // The next token, or an empty string at the end of the text. The flag has no effect; it is
    // kept for callers that pass one.
    String GetToken(bool unused = false);

    // The rest of the current logical line, comments and carriage returns removed.
    String GetLine();
    // The same into `line`, whose storage is reused from one line to the next.
    void GetLine(String& line);

    // The text between an opening and a closing character (the delimiters kept unless `strip`);
    // when the opening character is not next, the next plain token instead.
    void ReadDelimited(String& out, CharT open, CharT close, bool strip);

    unsigned GetPosition() const { return position; }
    unsigned GetLength() const { return length; }
    bool IsAtEnd() const { return position >= length; }
    // Line number of the position, starting at 1.
    unsigned GetLineNumber() const { return line; }
    // Line at which the last token ended.
    unsigned GetTokenLine() const { return tokenLine; }
    // How many tokens were asked for.
    unsigned GetTokenCount() const { return tokenCount; }
    // Conditional blocks entered and not yet closed.
    int GetConditionalDepth() const { return conditionalDepth; }

private:
    enum class Directive { None, IfDef, IfNDef, Else, EndIf };
    enum class SkipStop { EndOfText, Else, EndIf };

    CharT At(unsigned index) const { return text[index]; }
    void Advance();
    void SkipBlanksAndComments();
    void SkipBlockComment();
    Directive DirectiveAt(unsigned index) const;
    static unsigned DirectiveLength(Directive directive);
    void HandleDirective(Directive directive);
    SkipStop SkipToMatchingDirective();
    bool SkipToToken();
    String ReadTokenAtPosition();
    String ReadPlainToken();
    bool IsDefined(const String& symbol) const;

    std::vector<String> definedSymbols;
    unsigned tokenCount = 0;
    bool stripQuotes = false;
    const CharT* text;
    unsigned length;
    unsigned position = 0;
    unsigned line = 1;
    unsigned tokenLine = 0;
    int conditionalDepth = 0;
};

extern template class BasicTextParser<char>;
extern template class BasicTextParser<char16_t>;

} // namespace GAME
