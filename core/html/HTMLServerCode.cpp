#include "html/HTMLServerCode.h"

#include "html/HTMLParseMachineScan_p.h"
#include "html/HTMLStartTag_p.h"
#include "html/HTMLTemplateDelimiters_p.h"

#include <QRegularExpression>

#include <algorithm>

using namespace qvTemplateDelimiters;

namespace {

bool StartsWithAt(QStringView text, qsizetype at, QStringView what)
{
    return text.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// PHP's opening tags: "<?php", "<?=" and the short "<? ". An XML declaration or another
// processing instruction ("<?xml ...?>", Word's "<?xml:namespace ... />") is none.
bool IsPHPOpening(QStringView text, qsizetype at)
{
    const auto spaceAt = [&text](qsizetype i) { return i >= text.size() || text[i].isSpace(); };
    return (StartsWithAt(text, at, u"<?php") && spaceAt(at + 5)) || StartsWithAt(text, at, u"<?=") || spaceAt(at + 2);
}

// The code of a span without its delimiters and the marks that follow the opening ("php",
// "=", "@", "!"); a comment ("<%-- ... --%>") has none.
QStringView InnerCode(QStringView span)
{
    const bool php = span.startsWith(u"<?");
    QStringView code = span.mid(2);
    if (code.endsWith(php ? u"?>" : u"%>"))
        code.chop(2);
    if (!php && code.startsWith(u"--"))
        return {};
    if (php && code.startsWith(u"php", Qt::CaseInsensitive))
        code = code.mid(3);
    else if (!code.isEmpty() && (code[0] == u'=' || code[0] == u'@' || code[0] == u'!'))
        code = code.mid(1);
    return code;
}

// The code with its strings and comments blanked, so that a brace or a keyword in them counts
// for nothing. In Visual Basic an apostrophe begins a comment; elsewhere it quotes.
QString BlankStringsAndComments(QStringView code, bool visualBasic, bool hashComments)
{
    QString out = code.toString();
    const auto blank = [&out](qsizetype at) {
        if (at < out.size() && !out[at].isSpace())
            out[at] = u' ';
    };
    enum class In { Code, Double, Single, Line, Block } state = In::Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        if (state == In::Code) {
            if (c == u'"')
                state = In::Double;
            else if (c == u'\'')
                state = visualBasic ? In::Line : In::Single;
            else if (c == u'/' && next == u'/')
                state = In::Line;
            else if (c == u'/' && next == u'*')
                state = In::Block;
            else if (c == u'#' && hashComments)
                state = In::Line;
            else
                continue; // code stays
            if (state == In::Block)
                blank(i++); // the "*" of "/*" opens, it does not close
        } else if (state == In::Double || state == In::Single) {
            if (c == u'\\' && !visualBasic)
                blank(i++); // the escaped character is blanked below
            else if (c == (state == In::Double ? u'"' : u'\''))
                state = In::Code;
        } else if (c == u'\n' || c == u'\r') {
            if (state == In::Line)
                state = In::Code;
        } else if (state == In::Block && c == u'*' && next == u'/') {
            blank(i++);
            state = In::Code;
        }
        blank(i);
    }
    return out;
}

// PHP's alternative syntax: "if (...):" opens a block that "endif;" closes ("else:" and
// "elseif (...):" neither open nor close one).
int AlternativeSyntaxDelta(const QString &code)
{
    static const QRegularExpression opening(QStringLiteral("\\b(if|foreach|for|while|switch)\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closing(QStringLiteral("\\bend(if|foreach|for|while|switch)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    int delta = 0;
    for (auto it = opening.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        qsizetype at = match.capturedEnd() - 1; // the "("
        for (int depth = 0; at < code.size(); ++at) {
            depth += code[at] == u'(' ? 1 : code[at] == u')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        for (++at; at < code.size() && code[at].isSpace(); ++at) {
        }
        if (at < code.size() && code[at] == u':' && (at + 1 >= code.size() || code[at + 1] != u':'))
            ++delta;
    }
    for (auto it = closing.globalMatch(code); it.hasNext(); it.next())
        --delta;
    return delta;
}

// Classic ASP's Visual Basic: a block statement on a line of its own.
int VisualBasicDelta(const QString &code)
{
    static const QRegularExpression opens(QStringLiteral("^(if\\b.*\\bthen|for|do|while|with|select\\s+case)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closes(QStringLiteral("^(end\\s+(if|select|with)|next|loop|wend)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression singleLineIf(QStringLiteral("^if\\b.*\\bthen\\s*\\S"),
                                                 QRegularExpression::CaseInsensitiveOption);
    int delta = 0;
    static const QRegularExpression statementEnd(QStringLiteral("[\\r\\n:]"));
    for (const QString &part : code.split(statementEnd)) {
        const QString statement = part.trimmed();
        if (singleLineIf.match(statement).hasMatch())
            continue;
        if (opens.match(statement).hasMatch())
            ++delta;
        else if (closes.match(statement).hasMatch())
            --delta;
    }
    return delta;
}

} // namespace

bool OpensServerCode(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || text[at] != u'<')
        return false;
    return text[at + 1] == u'%' || (text[at + 1] == u'?' && IsPHPOpening(text, at));
}

QList<TServerCodeSpan> FindServerCode(QStringView text)
{
    QList<TServerCodeSpan> spans;
    for (qsizetype at = 0; (at = text.indexOf(u'<', at)) >= 0 && at + 1 < text.size();) {
        if (!OpensServerCode(text, at)) {
            ++at;
            continue;
        }
        const qsizetype end = ServerCodeEnd(text, at);
        const bool closed = end >= 0;
        const qsizetype to = closed ? end : text.size();
        spans.append({at, to, closed});
        at = to;
    }
    return spans;
}

qsizetype ServerCodeEnd(QStringView text, qsizetype at)
{
    if (!OpensServerCode(text, at))
        return -1;
    const qsizetype close = text.indexOf(text[at + 1] == u'?' ? u"?>" : u"%>", at + 2);
    return close < 0 ? -1 : close + 2;
}

namespace {

bool IsTagNameCharacter(QChar c) { return IsWordCharacter(c) || c == u'.' || c == u'-'; }

// A server page's own tag opens at `at`: a name with a prefix ("c:out", "asp:Literal"), then a
// blank, "/" or ">".
bool OpensServerTag(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    if (i < size && text[i] == u'/')
        ++i;
    if (i >= size || !text[i].isLetter())
        return false;
    while (i < size && IsTagNameCharacter(text[i]))
        ++i;
    if (i >= size || text[i] != u':')
        return false;
    const qsizetype name = ++i;
    while (i < size && IsTagNameCharacter(text[i]))
        ++i;
    return i > name && i < size && (IsStartTagBlank(text[i].unicode()) || text[i] == u'/' || text[i] == u'>');
}

qsizetype SkipTagBlanks(QStringView text, qsizetype at, qsizetype limit)
{
    while (at < limit && IsStartTagBlank(text[at].unicode()))
        ++at;
    return at;
}

} // namespace

TTagPartReader::TTagPartReader(QStringView text)
    : FText(text), FBudget(4 * text.size() + (qsizetype(1) << 20))
{
    for (const TTemplateDelimiter &delimiter : kTemplateDelimiters)
        if (!delimiter.Close.isEmpty() && std::none_of(FTemplateCloses.cbegin(), FTemplateCloses.cend(),
                                                       [&](const TCloseSearch &s) { return s.Mark == delimiter.Close; }))
            FTemplateCloses.append({delimiter.Close});
}

qsizetype TTagPartReader::Find(TCloseSearch &search, qsizetype from)
{
    if (search.NoneFrom >= 0 && from >= search.NoneFrom)
        return -1;
    if (search.From >= 0 && from >= search.From && from <= search.Found)
        return search.Found;
    // Behind a mark found from an earlier start nothing needs reading: the search stops there.
    const bool known = search.From >= 0 && from < search.From;
    const qsizetype stop = known ? search.From + search.Mark.size() - 1
                                 : search.NoneFrom >= 0 ? search.NoneFrom + search.Mark.size() - 1 : FText.size();
    const qsizetype found = FText.first(std::min(stop, FText.size())).indexOf(search.Mark, from);
    FRead += (found < 0 ? std::min(stop, FText.size()) : found) - from;
    if (found >= 0) {
        search.From = from;
        search.Found = found;
        return found;
    }
    if (known) {
        search.From = from;
        return search.Found;
    }
    search.NoneFrom = from;
    return -1;
}

TTagPartReader::TCloseSearch &TTagPartReader::CloseSearch(QStringView mark)
{
    // Every closing mark of the table has its search (the constructor made them).
    return *std::find_if(FTemplateCloses.begin(), FTemplateCloses.end(), [mark](const TCloseSearch &s) { return s.Mark == mark; });
}

qsizetype TTagPartReader::CodeEnd(qsizetype at)
{
    if (!OpensServerCode(FText, at))
        return -1;
    const qsizetype close = Find(FText[at + 1] == u'?' ? FPHPClose : FASPClose, at + 2);
    return close < 0 ? -1 : close + 2;
}

qsizetype TTagPartReader::TemplateEnd(qsizetype at)
{
    const TTemplateDelimiter *opener = TemplateOpenerAt(FText, at);
    if (!opener)
        return -1;
    const qsizetype limit = at + kMaxServerTagLength;
    const qsizetype from = at + opener->Open.size();
    qsizetype end = -1;
    switch (opener->How) {
    case TTemplateClose::Mark:
    case TTemplateClose::Hash: {
        // A hash's output was read to its closing "#" already: the search finds it.
        const qsizetype found = Find(CloseSearch(opener->Close), from);
        end = found < 0 ? -1 : found + opener->Close.size();
        break;
    }
    case TTemplateClose::TagEnd:
    case TTemplateClose::Expression:
        // Read character by character: what a reading not taken reads counts against the budget
        // at once, so that a value of openers never closed ("@a(" over and over) stays linear.
        if (FBudget <= 0)
            return -1;
        end = ScannedTemplateEnd(FText, at, *opener, std::min(FText.size(), limit));
        if (end < 0)
            Spend(std::min(FText.size(), limit) - at);
        else
            FRead += end - at;
        break;
    }
    return end > 0 && end <= limit ? end : -1;
}

qsizetype TTagPartReader::ServersPartEnd(qsizetype at)
{
    return OpensServerCode(FText, at) ? CodeEnd(at) : TemplateEnd(at);
}

qsizetype TTagPartReader::Behind(qsizetype at) const
{
    const TTemplateDelimiter *opener = TemplateOpenerAt(FText, at);
    return at + (opener ? opener->Open.size() : 1);
}

namespace {

// Reads a start tag as a browser reads it: no server code, a quoted value to its first quote.
struct TBrowserTagVisitor {
    const char16_t *Text;
    qsizetype Limit;
    bool ValueOpenAtLimit = false; // a quoted value opened and did not end before the limit
    qsizetype CodeEnd(qsizetype) const { return -1; }
    qsizetype QuotedValueEnd(qsizetype from, char16_t quote, bool *)
    {
        const qsizetype close = FindEither(Text, from, Limit, quote, quote);
        ValueOpenAtLimit = close >= Limit;
        return close;
    }
    void LessThan(qsizetype) const {}
    void Attribute(const TAttributeSpan &) const {}
};

// Whether a tag, an end tag, a comment or a declaration opens at the "<" at `at`.
bool OpensMarkup(const char16_t *text, qsizetype at, qsizetype limit)
{
    if (at + 1 >= limit)
        return false;
    const char16_t next = text[at + 1];
    return next == u'/' || next == u'!' || QChar(next).isLetter();
}

} // namespace

TTagPartReader::TPastQuote TTagPartReader::ReadPastQuote(qsizetype held, qsizetype end, QChar quote)
{
    const auto *chars = reinterpret_cast<const char16_t *>(FText.data());
    const char16_t q = quote.unicode();
    // Markup behind the quote: plain text's opener took in what follows the value ("Gifts <$50"
    // up to a later META's "$>", "data-x="<%"" up to a "%>" further down the page). What is read
    // counts, not the part's length: such a part ends far away.
    for (qsizetype at = held + 1; (at = FindEither(chars, at, end, u'<', u'<')) < end; ++at) {
        if (OpensMarkup(chars, at, end)) {
            FRead += at - held;
            return TPastQuote::NotAPart;
        }
    }
    FRead += end - held;
    // The part's own last character may be a ">" ("?>", "$>", "-->"): a browser's ">" before it
    // ends the tag, unless it stands in one of the part's strings, which quotes open and close
    // within the part, the held quote the first ("{{ page.title ~ " > " ~ site.name }}",
    // "<?php echo "$d" . '>'; ?>"). Where a browser reads a quoted value on past the part's end,
    // its closing mark is that value's text ("data-x="<%" title="%>"").
    const qsizetype last = end - 1;
    char16_t string = q;          // the quote of the part's string the reading is in, 0 outside
    qsizetype stringEnd = -1;     // where that string closes, once looked up
    qsizetype lexed = held + 1;   // the strings are known up to here
    TBrowserTagVisitor browser{chars, last};
    for (qsizetype at = held + 1; at < last;) {
        const qsizetype gt = StepAttributes(chars, at, last, browser).End;
        FRead += gt - at;
        if (browser.ValueOpenAtLimit)
            return TPastQuote::NotAPart;
        if (gt >= last)
            break;
        for (; lexed < gt; ++lexed) {
            const char16_t c = chars[lexed];
            if (string) {
                if (c == string)
                    string = 0;
            } else if (c == u'"' || c == u'\'') {
                string = c;
                stringEnd = -1;
            }
        }
        if (string && stringEnd < 0)
            stringEnd = FindEither(chars, gt, last, string, string);
        if (!string || stringEnd >= last)
            return TPastQuote::Cut;
        at = gt + 1;
    }
    return TPastQuote::Read;
}

qsizetype TTagPartReader::ValuePartEnd(qsizetype at, QChar quote, bool *cut)
{
    const qsizetype end = PartEnd(at);
    if (end < 0)
        return end;
    const auto *chars = reinterpret_cast<const char16_t *>(FText.data());
    const qsizetype held = FindEither(chars, at, end, quote.unicode(), quote.unicode());
    if (held >= end)
        return end;
    switch (ReadPastQuote(held, end, quote)) {
    case TPastQuote::Read:
        return end;
    case TPastQuote::Cut:
        if (cut)
            *cut = true;
        return -1;
    case TPastQuote::NotAPart:
        return -1;
    }
    return -1;
}

qsizetype TTagPartReader::NextQuote(qsizetype from, QChar quote, qsizetype limit, bool passTags)
{
    const auto *chars = reinterpret_cast<const char16_t *>(FText.data());
    for (qsizetype at = from; at < limit;) {
        const qsizetype next = FindQuoteOrValuePart(chars, at, limit, quote.unicode());
        FRead += next - at;
        // Past a value's first quote, a ">" between its parts is where a browser ends the tag.
        if (passTags && FindEither(chars, at, next, u'>', u'>') < next)
            return -1;
        if (next >= limit)
            break;
        if (FText[next] == quote)
            return next;
        const qsizetype part = passTags ? ValuePartEnd(next, quote, nullptr) : ServersPartEnd(next);
        at = part > 0 ? part : Behind(next);
    }
    return -1;
}

// A tag inside a value: code passed whole, a quoted value to its quote outside code.
struct TTagPartReader::TPartTagVisitor {
    TTagPartReader &Reader;
    qsizetype Limit;
    qsizetype CodeEnd(qsizetype at) { return Reader.CodeEnd(at); }
    qsizetype QuotedValueEnd(qsizetype from, char16_t quote, bool *)
    {
        const qsizetype close = Reader.NextQuote(from, QChar(quote), Limit, false);
        return close < 0 ? Limit : close;
    }
    void LessThan(qsizetype) {}
    void Attribute(const TAttributeSpan &) {}
};

qsizetype TTagPartReader::PartEnd(qsizetype at)
{
    if (FText[at] != u'<' || OpensServerCode(FText, at) || TemplateOpenerAt(FText, at))
        return ServersPartEnd(at);
    const qsizetype limit = std::min(FText.size(), at + kMaxServerTagLength);
    if (FText.mid(at).startsWith(u"<!--")) {
        const qsizetype close = Find(FCommentClose, at + 4);
        return close >= 0 && close + 3 <= limit ? close + 3 : -1;
    }
    qsizetype i = at + 1;
    if (i < limit && FText[i] == u'/')
        ++i;
    if (i >= limit || !FText[i].isLetter())
        return -1;
    while (i < limit && (IsTagNameCharacter(FText[i]) || FText[i] == u':'))
        ++i;
    // The tag's attributes as a browser reads them, code passed whole ("<c:out value="<%= x %>"/>"):
    // a tag only where each reads without error.
    TPartTagVisitor visit{*this, limit};
    const TStartTagReading tag = StepAttributes(reinterpret_cast<const char16_t *>(FText.data()), i, limit, visit);
    const qsizetype end = tag.Whole && tag.End < limit ? tag.End + 1 : -1;
    FRead += (end > 0 ? end : std::clamp(tag.End, at, limit)) - at;
    return end;
}

bool TTagPartReader::ContinuesTag(qsizetype at) const
{
    const qsizetype blanks = SkipTagBlanks(FText, at, FText.size());
    if (blanks >= FText.size())
        return true;
    const QChar c = FText[blanks];
    if (c == u'>' || c == u'/' || OpensServerCode(FText, blanks))
        return true;
    // Another attribute, behind a blank: what stands at the quote itself may be the text of a
    // tag in the value ("<a title="x <b c="d">y"z>").
    return blanks > at && c != u'<' && c != u'"' && c != u'\'' && c != u'=' && c != u'`';
}

qsizetype TTagPartReader::ValueEnd(qsizetype from, QChar quote, bool *pastFirstQuote, bool *cut)
{
    const auto *chars = reinterpret_cast<const char16_t *>(FText.data());
    const qsizetype size = FText.size();
    // Most values hold nothing that may open a part: one look finds their end.
    const qsizetype opening = FindQuoteOrValuePart(chars, from, size, quote.unicode());
    if (pastFirstQuote)
        *pastFirstQuote = false;
    if (cut)
        *cut = false;
    if (opening >= size || FText[opening] == quote)
        return opening;
    const qsizetype first = FindEither(chars, opening, size, quote.unicode(), quote.unicode());
    qsizetype end = first;
    bool held = false; // a part that may be the server's holds the first quote
    if (FBudget > 0) {
        const qsizetype before = FRead;
        // A budget spent by the readings of this value ends them: the value ends as a browser
        // ends it.
        for (qsizetype at = opening; FBudget > 0 && (at = FindQuoteOrValuePart(chars, at, first, quote.unicode())) < first;) {
            const qsizetype part = ValuePartEnd(at, quote, &held);
            if (part < 0) {
                at = Behind(at);
                continue;
            }
            if (part <= first) {
                at = part;
                continue;
            }
            // The part holds the first quote: the value goes on behind it.
            held = true;
            const qsizetype close = NextQuote(part, quote, std::min(size, part + kMaxServerTagLength), true);
            if (close >= 0 && ContinuesTag(close + 1))
                end = close;
            break;
        }
        Spend(FRead - before - (end - from));
    }
    if (pastFirstQuote)
        *pastFirstQuote = end != first;
    if (cut)
        *cut = held && end == first;
    return end;
}

QList<TServerCodeSpan> TTagPartReader::CodeAndTags()
{
    QList<TServerCodeSpan> spans;
    const auto *chars = reinterpret_cast<const char16_t *>(FText.data());
    for (qsizetype at = 0; (at = FindQuoteOrValuePart(chars, at, FText.size(), u'<')) < FText.size();) {
        qsizetype end = CodeEnd(at);
        if (end < 0 && OpensServerCode(FText, at))
            break; // code to the end of the value: nothing behind it is read
        if (end < 0)
            end = TemplateEnd(at); // the server's, with or without quotes
        if (end < 0 && FText[at] == u'<' && !TemplateOpenerAt(FText, at) && FBudget > 0) {
            const qsizetype before = FRead;
            end = PartEnd(at);
            // A tag or comment without quotes reads the same as text, unless it is the server's.
            const QStringView part = FText.mid(at, std::max<qsizetype>(0, end - at));
            if (end > 0 && !OpensServerTag(FText, at) && !part.contains(u'"') && !part.contains(u'\''))
                end = -1;
            if (end < 0)
                Spend(FRead - before);
        }
        if (end < 0) {
            at = Behind(at);
            continue;
        }
        spans.append({at, end, true});
        at = end;
    }
    return spans;
}

namespace {

// Code of "<% ... %>" with braces or semicolons (outside strings and comments) is C#, Java or
// JavaScript, whose blocks are braces; other code is read as Visual Basic.
bool IsCLikeCode(const QString &plain)
{
    return plain.contains(u'{') || plain.contains(u'}') || plain.contains(u';');
}

} // namespace

int ServerCodeBlockDelta(QStringView span)
{
    const bool php = span.startsWith(u"<?");
    const QStringView code = InnerCode(span);
    const QString plain = BlankStringsAndComments(code, false, php);
    if (!php && !IsCLikeCode(plain))
        return VisualBasicDelta(BlankStringsAndComments(code, true, false));
    int delta = int(plain.count(u'{')) - int(plain.count(u'}'));
    if (php)
        delta += AlternativeSyntaxDelta(plain);
    return delta;
}

namespace {

// One statement of Visual Basic that the block count reads: a block statement in its own
// grammar, or one that holds none of the words that open or close a block in any language.
bool ReadableVisualBasicStatement(const QString &statement)
{
    static const QRegularExpression blockStatement(
        QStringLiteral("^(if\\b.*\\bthen\\b.*|else|elseif\\b.*\\bthen|for\\s+each\\b.*|for\\b.*=.*|next(\\s+\\w+)?"
                       "|do(\\s+(while|until)\\b.*)?|loop(\\s+(while|until)\\b.*)?|while\\b.*|wend|with\\b.*"
                       "|select\\s+case\\b.*|case\\b.*|end\\s+(if|select|with|sub|function))$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blockWord(
        QStringLiteral("\\b(if|then|else|elseif|elsif|end|for|each|next|do|loop|while|wend|until|unless|with|select"
                       "|case|when|begin)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.isEmpty() || blockStatement.match(statement).hasMatch() || !blockWord.match(statement).hasMatch();
}

} // namespace

bool ServerCodeCounted(QStringView span)
{
    if (span.startsWith(u"<?") || span.startsWith(u"<%@") || span.startsWith(u"<%--"))
        return true;
    QStringView code = InnerCode(span);
    if (!code.isEmpty() && (code[0] == u':' || code[0] == u'#' || code[0] == u'$'))
        code = code.mid(1); // ASP.NET's encoded output and its bindings
    const QString plain = BlankStringsAndComments(code, false, false);
    if (IsCLikeCode(plain))
        return true;
    static const QRegularExpression statementEnd(QStringLiteral("[\\r\\n:]"));
    const QStringList statements = BlankStringsAndComments(code, true, false).split(statementEnd);
    return std::all_of(statements.cbegin(), statements.cend(),
                       [](const QString &statement) { return ReadableVisualBasicStatement(statement.trimmed()); });
}

bool HoldsServerValue(QStringView value)
{
    // By the characters that open code in templates and that plain text never needs, since it
    // can write them as references, not by the words of the languages that use them.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'}' || TemplateOpenerAt(value, i))
            return true;
        // Server code, a tag or end tag, a comment or a directive: "<?", "<%", "<c:out", "</c:if>".
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (c == u'<' && (IsNameStart(next) || QStringView(u"%?!/").contains(next)))
            return true;
    }
    return false;
}

QList<TServerCodeSpan> FindServerCodeAndTags(const QString &text)
{
    return TTagPartReader(text).CodeAndTags();
}
