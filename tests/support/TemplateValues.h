#pragma once
// Generated values of an attribute as template pages hold them, for the property tests of the
// Metatags fields and Insert: plain text around an opener of the table of template delimiters
// (or server code, a server's tag, a directive), quotes of both kinds, brackets and ">" inside,
// closed or not, short or longer than a part is read. The same seed gives the same values. And
// where a browser ends a start tag, to tell what of a page is a META's as a browser reads it.

#include "html/HTMLServerCode.h"
#include "html/HTMLTemplateDelimiters_p.h"

#include <QByteArray>

#include <random>
#include <vector>

namespace qv::test {

inline std::vector<QByteArray> GeneratedTemplateValues(int count, unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&random](const auto &choices) {
        return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    // What stands around the code, and what its inside is made of.
    const char *const plain[] = {"", "", "Shop ", "Gifts ", "50% off, ", "a > b ", "C# and ", " more", ", toys", " $5"};
    const char *const inside[] = {"x", " ", "name", ".get", "(", ")", "[", "]", "\"a\"", "'b'", "\"", "'", ">", " = ", "|lang", ":"};
    // Openers the table does not list, read by the same readers.
    const char *const others[][2] = {{"<?php echo ", " ?>"}, {"<%= ", " %>"}, {"<c:out value=", "/>"}, {"<!--#echo var=", " -->"}};
    std::vector<QByteArray> values;
    for (int i = 0; i < count; ++i) {
        QByteArray open;
        QByteArray close;
        const size_t kinds = std::size(kTemplateDelimiters) + std::size(others);
        const size_t kind = std::uniform_int_distribution<size_t>(0, kinds - 1)(random);
        if (kind < std::size(kTemplateDelimiters)) {
            const TTemplateDelimiter &d = kTemplateDelimiters[kind];
            open = QString(d.Open.toString()).toUtf8();
            switch (d.How) {
            case TTemplateClose::Mark:
            case TTemplateClose::Hash:
                close = QString(d.Close.toString()).toUtf8();
                break;
            case TTemplateClose::TagEnd:
                close = chance(50) ? ">" : "/>";
                break;
            case TTemplateClose::Expression:
                open += chance(50) ? "name" : "(";
                close = open.endsWith('(') ? ")" : "";
                break;
            }
        } else {
            open = others[kind - std::size(kTemplateDelimiters)][0];
            close = others[kind - std::size(kTemplateDelimiters)][1];
        }
        QByteArray code = open;
        const int pieces = std::uniform_int_distribution<int>(0, 6)(random);
        for (int p = 0; p < pieces; ++p)
            code += pick(inside);
        if (chance(5))
            code += QByteArray(kMaxServerTagLength, 'x');
        if (chance(70))
            code += close;
        values.push_back(pick(plain) + code + pick(plain));
    }
    return values;
}

// Where a browser ends the start tag that opens at `at`, by the states of HTML's tokenizer (a
// quote opens a value behind "=" only): one past its ">", or -1 where it runs to the text's end.
inline qsizetype BrowsersTagEnd(const QByteArray &text, qsizetype at)
{
    enum { TagName, BeforeName, Name, BehindName, BeforeValue, Quoted, Unquoted } state = TagName;
    char quote = 0;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (state == Quoted) {
            if (c == quote)
                state = BeforeName; // what follows a value directly begins the next name
            continue;
        }
        if (c == '>')
            return i + 1;
        switch (state) {
        case TagName:
        case Unquoted:
            state = blank || c == '/' ? BeforeName : state;
            break;
        case BeforeName: // "=" here begins a name
            state = blank || c == '/' ? BeforeName : Name;
            break;
        case Name:
        case BehindName:
            state = c == '=' ? BeforeValue : blank || c == '/' ? BehindName : Name;
            break;
        case BeforeValue:
            if (c == '"' || c == '\'')
                quote = c;
            state = c == '"' || c == '\'' ? Quoted : blank ? BeforeValue : Unquoted;
            break;
        case Quoted:
            break;
        }
    }
    return -1;
}

} // namespace qv::test
