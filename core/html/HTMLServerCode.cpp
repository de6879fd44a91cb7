#include "html/HTMLServerCode.h"

#include <QRegularExpression>

#include <algorithm>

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

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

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

} // namespace

qsizetype ServerTagEnd(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    if (i < size && text[i] == u'/')
        ++i;
    if (i >= size || !text[i].isLetter())
        return -1;
    while (i < size && IsTagNameCharacter(text[i]))
        ++i;
    if (i >= size || text[i] != u':')
        return -1;
    const qsizetype name = ++i;
    while (i < size && IsTagNameCharacter(text[i]))
        ++i;
    if (i == name || i >= size || !(text[i].isSpace() || text[i] == u'/' || text[i] == u'>'))
        return -1;
    const QStringView window = text.first(std::min(size, at + kMaxServerTagLength));
    QChar quote;
    for (; i < window.size(); ++i) {
        const QChar c = window[i];
        if (c == u'<') {
            // Code in the tag ("<c:out value="<%= x %>"/>") is passed whole.
            const qsizetype code = ServerCodeEnd(window, i);
            if (code < 0 && quote.isNull())
                return -1;
            if (code > 0)
                i = code - 1;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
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

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }

// Whether "#" at `at` opens ColdFusion's output of a name or a call, closed by "#" ("#desc#",
// "#page.description#", "#encodeForHTMLAttribute(page.description)#"). The search ends at the
// next "#" at the latest, so a value full of them is read once.
bool OpensHashOutput(QStringView value, qsizetype at)
{
    qsizetype i = at + 1;
    if (i >= value.size() || !IsNameStart(value[i]))
        return false;
    int depth = 0;
    for (; i < value.size() && value[i] != u'#'; ++i) {
        const QChar c = value[i];
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && !IsWordCharacter(c) && c != u'.') {
            return false;
        }
    }
    return i < value.size() && depth == 0;
}

} // namespace

bool HoldsServerValue(QStringView value)
{
    // By the characters that open code in templates and that plain text never needs, since it
    // can write them as references, not by the words of the languages that use them.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        switch (value[i].unicode()) {
        case u'{': // "{{ d }}", "{% block %}", "${d}", "{$d|escape}", "{!! $d !!}", "#{d}"
        case u'}':
            return true;
        case u'[': // "[% page.description %]"
            if (next == u'%')
                return true;
            break;
        case u'<': // server code, a server's tag or directive: "<?", "<%", "<c:out", "<TMPL_VAR",
                   // "<!--#echo", "<$mt:Tag$>", "<& comp &>", "<@macro/>", "<#if>", "</c:if>"
            if (IsNameStart(next) || QStringView(u"%?!/$&@#:").contains(next))
                return true;
            break;
        case u'@': // "@Model.Title", "@description", "@(d)", "@{...}"; after a letter or digit
                   // it is an e-mail address's, as Razor reads it too
            if (i > 0 && IsWordCharacter(value[i - 1]))
                break;
            [[fallthrough]];
        case u'$': // "$description", "$!{d}", "$(d)"
            if (IsNameStart(next) || next == u'{' || next == u'(' || next == u'!')
                return true;
            break;
        case u'#':
            if (OpensHashOutput(value, i))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QList<bool> InsideServerCodeBlocks(QStringView text, const QList<TServerCodeSpan> &spans,
                                   const QList<qsizetype> &positions)
{
    QList<bool> inside;
    int depth = 0;
    qsizetype next = 0;
    for (qsizetype position : positions) {
        for (; next < spans.size() && spans[next].To <= position; ++next)
            // A page part that closes more than it opened (a footer) was opened elsewhere.
            depth = std::max(0, depth + ServerCodeBlockDelta(text.mid(spans[next].From, spans[next].To - spans[next].From)));
        inside.append(depth > 0);
    }
    return inside;
}

QList<TServerCodeSpan> FindServerCodeAndTags(const QString &text)
{
    QList<TServerCodeSpan> spans;
    for (qsizetype at = 0; (at = text.indexOf(u'<', at)) >= 0;) {
        qsizetype end = ServerCodeEnd(text, at);
        if (end < 0 && OpensServerCode(text, at))
            break; // code to the end of the value: nothing behind it is read
        if (end < 0)
            end = ServerTagEnd(text, at);
        if (end < 0) {
            ++at;
            continue;
        }
        spans.append({at, end, true});
        at = end;
    }
    return spans;
}
