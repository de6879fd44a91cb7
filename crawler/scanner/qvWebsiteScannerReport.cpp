#include "qvWebsiteScannerReport.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "web/ThisAndThatText.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qvWebsiteScanner {

namespace {

constexpr int kBreakEvery = 50;

void AddRows(const QAbstractItemModel &tree, const QModelIndex &parent, bool breakAddresses, QStringList &lines, int &row)
{
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        ++row;
        lines << (row % 2 == 1 ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"odd\">"));
        for (int c = 0; c < tree.columnCount(parent); ++c) {
            const QString text = tree.index(r, c, parent).data(Qt::DisplayRole).toString();
            lines << QStringLiteral("<td>%1</td>").arg(c == 0 && breakAddresses ? BreakLongAddress(text) : HTMLEncode(text));
        }
        lines << QStringLiteral("</tr>");
        AddRows(tree, tree.index(r, 0, parent), breakAddresses, lines, row);
    }
}

} // namespace

qint64 ReportMinutes(const QDateTime &when)
{
    return qint64(std::floor(qv::DateTimeToDayNumber(when) * 1440));
}

QString ReportFileOfMinutes(const QString &folder, qint64 minutes)
{
    return QDir(folder).filePath(QStringLiteral("%1%2.html").arg(QLatin1String(kReportPrefix)).arg(minutes));
}

QString ReportFileName(const QString &folder, const QDateTime &when)
{
    return ReportFileOfMinutes(folder, ReportMinutes(when));
}

QList<THistoryEntry> ReportHistory(const QString &folder, const QString &prefix)
{
    const QRegularExpression name(QStringLiteral("^%1(\\d+)\\.html$").arg(QRegularExpression::escape(prefix)),
                                  QRegularExpression::CaseInsensitiveOption);
    QList<THistoryEntry> entries;
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        const qint64 minutes = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        if (minutes <= 0)
            continue;
        const QDateTime when = qv::DayNumberToDateTime(double(minutes) / 1440);
        entries.append({minutes, QLocale().toString(when, QLocale::ShortFormat)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const THistoryEntry &a, const THistoryEntry &b) { return a.Minutes > b.Minutes; });
    return entries;
}

bool SaveReportWithFiles(const QString &reportFile, const QString &fileName)
{
    QFile report(reportFile);
    if (!report.open(QIODevice::ReadOnly))
        return false;
    const QByteArray html = report.readAll();
    QFile::remove(fileName);
    if (!QFile::copy(reportFile, fileName))
        return false;
    const QDir from = QFileInfo(reportFile).absoluteDir();
    const QDir to = QFileInfo(fileName).absoluteDir();
    // Only plain names: a reference with a folder, scheme or ".." never leaves the report folder.
    static const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"/\\:]+)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QRegularExpressionMatch &m : reference.globalMatch(QString::fromUtf8(html)))
        names << m.captured(1);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        if (name == QLatin1String("..") || !from.exists(name) || from.filePath(name) == to.filePath(name))
            continue;
        QFile::remove(to.filePath(name));
        QFile::copy(from.filePath(name), to.filePath(name));
        if (name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
            QFile css(from.filePath(name));
            if (css.open(QIODevice::ReadOnly))
                for (const QString &inner : qv::StyleSheetReferences(QString::fromUtf8(css.readAll())))
                    if (!inner.contains(u'/') && !inner.contains(u'\\') && !names.contains(inner))
                        names << inner;
        }
    }
    return true;
}

QString BreakLongAddress(const QString &address)
{
    const QString escaped = HTMLEncode(address);
    if (escaped.size() < kBreakEvery + 1)
        return escaped;
    QString result;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if ((i + 1) % kBreakEvery == 0)
            result += QStringLiteral("<br/>");
        result += escaped[i];
    }
    return result;
}

QString BuildLinksTable(const QAbstractItemModel &tree, const TReportFacts &f)
{
    const QString url = HTMLEncode(f.BaseURL);
    QStringList lines;
    lines << QStringLiteral("<h1>%1</h1>").arg(HTMLEncode(f.Title))
          << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Summary)) << QStringLiteral("<table class=\"summary\">")
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>")
                 .arg(HTMLEncode(f.CreatedOn), QLocale().toString(f.Now, QLocale::ShortFormat))
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td><a href=\"%2\" target=\"_blank\">%2</a></td></tr>")
                 .arg(HTMLEncode(f.ProjectURL), url)
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>").arg(HTMLEncode(f.TotalURLs)).arg(f.RecordCount)
          << QStringLiteral("</table>") << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Results))
          << QStringLiteral("<div id=\"report_content\">") << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">")
          << QStringLiteral("<thead><tr>");
    for (int c = 0; c < tree.columnCount(); ++c)
        lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(HTMLEncode(tree.headerData(c, Qt::Horizontal).toString()));
    lines << QStringLiteral("</tr></thead><tbody>");
    int row = 0;
    AddRows(tree, QModelIndex(), f.BreakAddresses, lines, row);
    lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
    return lines.join(u'\n');
}

} // namespace qvWebsiteScanner
