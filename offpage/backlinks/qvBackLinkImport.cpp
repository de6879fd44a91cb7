#include "qvBackLinkImport.h"

#include "web/ThisAndThatURL.h"

#include <QFile>
#include <QLocale>

#include <stdexcept>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// The qualified field starting at pos (on the qualifier); pos ends after the closing one.
QString QualifiedField(const QString &line, qsizetype &pos, QChar qualifier)
{
    QString field;
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] != qualifier) {
            field += line[pos];
            continue;
        }
        if (pos + 1 < line.size() && line[pos + 1] == qualifier) {
            field += qualifier;
            ++pos;
            continue;
        }
        ++pos;
        break;
    }
    return field;
}

bool IsNewAddress(const QString &url, const TXMLUrlItems &list, const TXMLUrlItems &staging)
{
    return !url.isEmpty() && list.IndexOfURL(url) < 0 && staging.IndexOfURL(url) < 0 && IsWebURL(url);
}

TXMLUrlItem *Stage(TXMLUrlItems &staging, const QString &url)
{
    TXMLUrlItem *item = staging.Add();
    item->SetSource(1); // added by hand or by an import
    item->SetLoc(url);
    return item;
}

void CopyField(TXMLUrlItem &item, int row, const QString &value)
{
    switch (row) {
    case itStatus: item.StatusDesc = value; break;
    case itTargets: item.SetTarget(value); break;
    case itAnchorTexts: item.SetAncorText(value); break;
    case itAttributes: item.Robots = value; break;
    case itIPAddress: item.SetIPAddress(value); break;
    case itPageRank: {
        bool ok = false;
        const double rank = QLocale().toDouble(value, &ok);
        item.PageRank = ok ? rank : 0;
        break;
    }
    case itServerLocation: item.SetCountryCode(value); break;
    default: break; // shown in the list of targets, not imported
    }
}

} // namespace

QStringList SplitDelimitedLine(const QString &line, QChar delimiter, QChar qualifier)
{
    QStringList fields;
    qsizetype pos = 0;
    const qsizetype end = line.size();
    const auto skipBlanks = [&] {
        while (pos < end && IsBlank(line[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < end) {
        if (line[pos] == qualifier) {
            fields << QualifiedField(line, pos, qualifier);
        } else {
            const qsizetype start = pos;
            while (pos < end && line[pos].unicode() > 32 && line[pos] != delimiter)
                ++pos;
            fields << line.mid(start, pos - start);
        }
        skipBlanks();
        if (pos < end && line[pos] == delimiter) {
            if (pos + 1 == end)
                fields << QString();
            ++pos;
            skipBlanks();
        }
    }
    return fields;
}

QStringList ReadTextLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()).toStdString());
    return SplitTextLines(QString::fromUtf8(file.readAll()));
}

QStringList SplitTextLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

int ImportTextLines(const QStringList &lines, const TXMLUrlItems &list, TXMLUrlItems &staging)
{
    int count = 0;
    for (const QString &line : lines) {
        const QString url = line.trimmed();
        if (IsNewAddress(url, list, staging)) {
            Stage(staging, url);
            ++count;
        }
    }
    return count;
}

int ImportDelimitedLines(const QStringList &lines, const TDelimitedFormat &format, const QList<int> &assignment,
                         const TXMLUrlItems &list, TXMLUrlItems &staging)
{
    int count = 0;
    for (qsizetype i = format.FirstDataLine; i < lines.size(); ++i) {
        const QStringList fields = SplitDelimitedLine(lines[i], format.Delimiter, format.Qualifier);
        if (fields.isEmpty())
            continue;
        const QString url = fields.value(assignment.value(itBacklink, -1));
        if (!IsNewAddress(url, list, staging))
            continue;
        TXMLUrlItem *item = Stage(staging, url);
        ++count;
        for (int row = itStatus; row < assignment.size(); ++row)
            if (assignment[row] >= 0 && assignment[row] < fields.size())
                CopyField(*item, row, fields[assignment[row]]);
    }
    return count;
}

int HandOverStaged(TXMLUrlItems &staging, TXMLUrlItems &list)
{
    const int count = staging.Count();
    list.BeginUpdate();
    for (int i = count - 1; i >= 0; --i) {
        list.Add()->Assign(*staging.GetItem(i));
        staging.Delete(i);
    }
    list.EndUpdate();
    return count;
}

QStringList WebmasterToolsAddresses(const QStringList &lines)
{
    QStringList addresses;
    for (const QString &line : lines) {
        QString address = SplitDelimitedLine(line, QLatin1Char(','), QLatin1Char('"')).value(0);
        address.remove(QLatin1Char('"'));
        address = CanonicalizeURL(address, ICU_NO_ENCODE | ICU_DECODE);
        if (IsWebURL(address))
            addresses << address;
    }
    return addresses;
}

} // namespace qvBackLinks
