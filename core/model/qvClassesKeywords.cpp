#include "model/qvClassesKeywords.h"

#include "html/htmlmisc.h"
#include "app/qvOptions.h"

#include <QUuid>

#include <array>
#include <vector>

namespace {

// Control characters, every white-space character (a no-break space too, as the word count
// has it) and the chosen delimiters.
bool IsWordDelimiter(QChar c, const TCharSet &delimiters = g_WordDelimiters)
{
    const ushort code = c.unicode();
    return code <= 32 || c.isSpace() || (code <= 255 && delimiters.test(code));
}

} // namespace

QString NewProjectID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void SplitKeywords(const QString &text, QStringList &strings)
{
    strings.clear();
    QString word;
    for (const QChar c : text) {
        if (IsWordDelimiter(c)) {
            if (!word.isEmpty())
                strings.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        strings.append(word);
}

QString NormalizeKeyword(const QString &text)
{
    return NormalizeKeyword(text, g_WordDelimiters);
}

QString NormalizeKeyword(const QString &text, const TCharSet &delimiters)
{
    // One pass, ASCII from a table: the SEO checks normalise whole page bodies, where the
    // general case mapping and a pass per rule (blanks, then each umlaut) cost more than
    // scoring the rest of the page. Other characters take the general case mapping a run at a
    // time (it maps each character on its own, so runs give what the whole text would).
    std::array<char16_t, 128> ascii{};
    for (char16_t c = 0; c < 128; ++c)
        ascii[c] = IsWordDelimiter(QChar(c), delimiters) ? u' ' : c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    const qsizetype n = text.size();
    QString result(n + 16, Qt::Uninitialized);
    QChar *out = result.data();
    qsizetype written = 0;
    const auto put = [&](char16_t c) {
        if (written + 2 > result.size()) { // an umlaut spelled out, or a longer lower case
            result.resize(2 * result.size());
            out = result.data();
        }
        if (c == u' ' && written > 0 && out[written - 1] == u' ')
            return; // runs of blanks become one
        const char16_t *spelled = nullptr;
        switch (c) {
        case 0xE4: spelled = u"ae"; break;
        case 0xF6: spelled = u"oe"; break;
        case 0xFC: spelled = u"ue"; break;
        case 0xDF: spelled = u"ss"; break;
        default: out[written++] = QChar(c); return;
        }
        out[written++] = QChar(spelled[0]);
        out[written++] = QChar(spelled[1]);
    };
    // An ASCII character writes at most one: there is room for the rest of the text whenever
    // a run of other characters has been written.
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text.at(i).unicode();
        if (c < 128) {
            const char16_t mapped = ascii[c];
            if (mapped != u' ' || written == 0 || out[written - 1] != u' ')
                out[written++] = QChar(mapped);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && text.at(end).unicode() >= 128)
            ++end;
        for (const QChar lower : text.mid(i, end - i).toLower())
            put(IsWordDelimiter(lower, delimiters) ? u' ' : lower.unicode());
        if (written + (n - end) > result.size()) {
            result.resize(written + (n - end) + 16);
            out = result.data();
        }
        i = end;
    }
    result.truncate(written);
    return result;
}

QString HighlightKeywords(const QString &text, const QStringList &keywords)
{
    // Find the marks on the plain text first, so that neither the inserted markup nor an
    // earlier keyword's mark is searched again, then escape everything in one pass.
    struct Mark { qsizetype start; qsizetype length; int keyword; };
    std::vector<Mark> marks;
    auto overlaps = [&](qsizetype start, qsizetype length) {
        for (const Mark &m : marks)
            if (start < m.start + m.length && m.start < start + length)
                return true;
        return false;
    };
    for (int k = 0; k < keywords.size(); ++k) {
        const QString &keyword = keywords.at(k);
        if (keyword.isEmpty())
            continue;
        qsizetype from = 0;
        while ((from = text.indexOf(keyword, from, Qt::CaseInsensitive)) >= 0) {
            if (!overlaps(from, keyword.size()))
                marks.push_back({from, keyword.size(), k});
            from += keyword.size();
        }
    }
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.start < b.start; });

    QString html;
    qsizetype done = 0;
    for (const Mark &m : marks) {
        html += HTMLEscape(text.mid(done, m.start - done));
        html += QLatin1String("<strong>") + HTMLEscape(keywords.at(m.keyword))
                + QLatin1String("</strong>");
        done = m.start + m.length;
    }
    html += HTMLEscape(text.mid(done));
    // Checks join their lines with LF, pages and older files with CR LF or CR.
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(u'\r', u'\n');
    html.replace(QLatin1String("\n"), QLatin1String("<br />"));
    return html;
}
