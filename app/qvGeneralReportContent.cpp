/*
 * Assembles the general report as one HTML page and derives the PDF from it. WriteGeneralReport
 * lets TReporter fill the template and answers its tags through GeneralReportTag, which calls for
 * the content when the ANALYZECONTENT tag comes up. BuildReportContent then reads the picked
 * reports from disk in order, cuts the main division out of each and appends it behind the project
 * summary. GeneratePDFReport takes the same path first, then points the page to an edited copy of
 * the blue style sheet and converts it. Its steps hand their results on through files in the
 * report folder, so their order matters.
 */
#include "qvGeneralReportContent.h"

#include "app/qvBaseForm.h"
#include "app/qvOptions.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/rprtr.h"
#include "host/qvShellHost.h"
#include "html/HTMLParser.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportBuilders.h"
#include "web/ThisAndThatText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace qv {

using reports_p::TReportText;

namespace {

QString GeneralReportContentText(const char *key) { return qvText(QStringLiteral("qvGeneralReport"), QString::fromLatin1(key)); }

QString ReadUtf8(const QString &fileName)
{
    QFile file(fileName);
    // Within BuildReportContent this error is caught per entry and becomes a paragraph of the
    // report; in GeneratePDFReport it ends the conversion.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

void WriteUtf8(const QString &fileName, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier content in place. The PDF path rewrites its page and style sheet
    // from their own text and relies on this.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}

QString Row(const char *key, const QString &value)
{
    // The value goes in as HTML, so callers must pass encoded text. Both arguments are given to
    // one arg call, which keeps a "%1" inside a value from being replaced in turn.
    return QStringLiteral("<TR><TD class=\"spalteName\">%1:</TD><TD>%2</TD></TR>").arg(GeneralReportContentText(key), value);
}

void AddSummary(TReportText &out, TQVProject *project)
{
    // Everything the user typed is encoded, the address and the engines as well, and what is
    // shown is cut to the display bound.
    const QString url = project ? project->GetURL() : QString();
    // The link target takes the whole encoded address, while the visible text goes through
    // ShownText and may be shortened. Without a project the values are empty but the rows remain.
    out << QStringLiteral("<h1>%1</h1>").arg(GeneralReportContentText("IDS_16")) << QStringLiteral("<h4>%1</h4>").arg(GeneralReportContentText("IDS_4"))
        << QStringLiteral("<TABLE class=summary>  <TBODY>")
        << QStringLiteral("  <TR><TD class=\"spalteName\">%1:</TD><TD>%2</TD></TR>").arg(GeneralReportContentText("IDS_7"), reports_p::Now())
        << QStringLiteral("<TR><TD class=\"spalteName\">%1:</TD><TD><a href=\"%2\" target=\"_blank\">%3</a></TD></TR>")
               .arg(GeneralReportContentText("IDS_9"), HTMLEncode(url), reports_p::ShownText(url))
        << Row("IDS_11", reports_p::ShownText(project ? project->GetTitle() : QString()))
        << Row("IDS_13", reports_p::ShownText(project ? project->GetDescriptionShort() : QString()))
        << Row("IDS_15", reports_p::ShownText(project ? project->GetPrimaryEngines() : QString())) << QStringLiteral("</table>");
}

// The division as the report wrote it; only a division left open to the end is written anew
// from the tree. Copying the text keeps the merge about as fast as the parse.
QString DivisionText(const QString &text, const TTagNode *division)
{
    if (division->GetTagLength() > 0)
        return text.mid(division->GetTagPos(), division->GetTagLength() - 1);
    return division->OuterHTML();
}

// The declaration `property` inside the first rule that contains selector gets `value`.
QString ReplaceDeclaration(const QString &text, const QString &selector, QLatin1String property, const QString &value)
{
    // The selector is searched as plain, case-sensitive text, not parsed as CSS, so the first
    // place it occurs decides which rule is changed.
    const qsizetype at = text.indexOf(selector);
    if (at < 0)
        return text;
    const qsizetype ruleEnd = text.indexOf(QLatin1Char('}'), at);
    const qsizetype declaration = text.indexOf(property, at);
    if (declaration < 0 || (ruleEnd >= 0 && declaration > ruleEnd))
        return text; // never reach into the next rule
    // The old value runs from behind the property's colon to the next semicolon or closing brace,
    // neither of which is replaced. For "H1 { FONT-SIZE: 18pt; COLOR: red }" and the value " 24pt"
    // the result is "H1 { FONT-SIZE: 24pt; COLOR: red }".
    const qsizetype start = declaration + property.size();
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char(';') && text[end] != QLatin1Char('}'))
        ++end;
    return text.left(start) + value + text.mid(end);
}

} // namespace

QString SavedReportFile(const QString &folder, const TReportEntry &entry)
{
    const QString file = ReportFileName(folder, entry.Type, entry.Number);
    // The ranking view has to act before the file name is handed out, because the caller reads the
    // file right away. If that view is not open, the file is used as it stands.
    if (GetReportFilePrefix(entry.Type) == QLatin1String("ranking_"))
        if (auto *ranking = OpenViewAs<IRankingReports>(kViewRanking))
            ranking->MakeRunReportOwn(file);
    return file;
}

QByteArray BuildReportContent(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries)
{
    const reports_p::TWaitCursor wait;
    TReportText out;
    // Room for every report at once: growing the text report by report copied it again each time.
    qsizetype expected = 4096;
    // The sum is only a size hint, so a missing file counting as 0 does no harm. Files of 10000
    // and 25000 bytes reserve 39096. ReportFileName is used here because SavedReportFile would
    // already involve the ranking view.
    for (const TReportEntry &entry : entries)
        expected += QFileInfo(ReportFileName(folder, entry.Type, entry.Number)).size();
    out.Reserve(expected);
    AddSummary(out, project);
    THTMLParser parser; // one for the run: its tree is rebuilt for each report
    for (const TReportEntry &entry : entries) {
        // The try block covers a single entry, so one unreadable report costs only its own section
        // and the loop goes on.
        try {
            const QString text = ReadUtf8(SavedReportFile(folder, entry));
            // The division's position refers to exactly this string, and its node belongs to the
            // tree that the next Parse rebuilds. Text and node must therefore be used together
            // within this pass.
            parser.Parse(text);
            TTagNodeList divisions;
            parser.GetTree()->GetTagsByParam(QStringLiteral("div"), &divisions, QStringLiteral("id"),
                                             QStringLiteral("report_content"));
            // Checked before the heading is written, so a report without the division leaves no
            // heading with nothing below it.
            if (divisions.GetCount() == 0)
                continue;
            out << QStringLiteral("<h2>%1 - %2</h2>").arg(GetReportTypeName(entry.Type), ReportDateText(entry.Number))
                << DivisionText(text, divisions.GetItem(0));
        } catch (const std::exception &e) {
            // The message can contain a file name, so it is encoded before it becomes part of the
            // page.
            out << QStringLiteral("<p>") + HTMLEncode(QString::fromUtf8(e.what())) + QStringLiteral("</p>");
        }
    }
    return out.ToUtf8();
}

QByteArray GeneralReportTag(const QByteArray &tag, const std::function<QByteArray()> &content)
{
    // The names below are in upper case, so the tag is raised once for all comparisons. A tag that
    // matches none of them yields empty text and disappears from the page.
    const QByteArray name = tag.toUpper();
    if (name == "TEMPLATECSS")
        return DM ? DM->GetCSSString().toUtf8() : QByteArray("template_blue.css");
    if (name == "TITLE")
        return GeneralReportContentText("IDS_16").toUtf8();
    if (name == "LOGO")
        return DM ? DM->GetLogoString().toUtf8() : QByteArray();
    if (name == "REPORTDESC")
        return DM ? DM->GetHeaderString().toUtf8() : QByteArray();
    // The content is a callback because building it reads every picked report; the other tags are
    // answered without that work.
    if (name == "ANALYZECONTENT")
        return content();
    if (name == "FOOTER")
        return DM ? DM->GetFooterString().toUtf8() : QByteArray();
    return {};
}

QString GeneralReportFileName(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("general_%1.html").arg(ReportNumberOf(QDateTime::currentDateTime())));
}

QString WriteGeneralReport(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries)
{
    // The name is fixed once at the start. Asking for it again after a long build could give the
    // next minute and so another file.
    const QString fileName = GeneralReportFileName(folder);
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        throw std::runtime_error(QStringLiteral("Cannot delete file \"%1\".").arg(fileName).toStdString());
    TReporter reporter;
    reporter.SetResTypeName(QStringLiteral("HTML"));
    reporter.SetUseTemplateFile(false);
    reporter.SetResName(QStringLiteral("ANALYSIS_REPORT"));
    reporter.SetOutFileName(fileName);
    // The captures are references, which holds because Generate calls the handler while this
    // function is still running.
    reporter.OnTag = [&](QObject *, const QByteArray &tag, QByteArray &text) {
        text = GeneralReportTag(tag, [&] { return BuildReportContent(project, folder, entries); });
    };
    reporter.Generate();
    return fileName;
}

void GeneratePDFReport(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries,
                       const QString &pdfFile)
{
    // The HTML report can do without the data module, but the conversion at the end cannot, so
    // this is checked before any file is written.
    if (!DM)
        throw std::runtime_error("The report files are not available.");
    DM->PrepareReportFiles(folder);
    const QString html = WriteGeneralReport(project, folder, entries);
    const QDir dir(folder);
    const QString custom = dir.filePath(QStringLiteral("template_blue_custom1.css"));
    // QFile::copy does not overwrite an existing file, so the copy of an earlier run must go
    // first. If it cannot be removed, the copy below fails and raises.
    QFile::remove(custom);
    QFile blue(dir.filePath(QStringLiteral("template_blue.css")));
    if (!blue.copy(custom))
        throw std::runtime_error(blue.errorString().toStdString());
    // Only the blue sheet is edited; a report with another style sheet keeps it.
    WriteUtf8(html, ReadUtf8(html).replace(QStringLiteral("template_blue.css"), QStringLiteral("template_blue_custom1.css"),
                                           Qt::CaseInsensitive));
    // Only the copy takes the PDF fonts; template_blue.css itself stays unchanged for the other
    // reports in the folder that use it.
    WriteUtf8(custom, PDFStyleSheet(ReadUtf8(custom)));
    DM->HTML2PDF(html, pdfFile, false, -1);
}

QString SetCSSFontSize(const QString &text, const QString &selector, int size)
{
    // The property text ends with its colon, so the value brings its own leading space: size 12
    // gives "FONT-SIZE: 12pt".
    return ReplaceDeclaration(text, selector, QLatin1String("FONT-SIZE:"), QStringLiteral(" %1pt").arg(size));
}

QString SetCSSFontFamily(const QString &text, const QString &selector, const QString &family)
{
    QString quoted = family;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ReplaceDeclaration(text, selector, QLatin1String("FONT-FAMILY:"), QStringLiteral(" \"%1\"").arg(quoted));
}

QString PDFStyleSheet(const QString &css)
{
    // Each call works on the result of the one before. Where two selectors first occur in the same
    // rule, the later call overwrites the size set earlier.
    QString text = css;
    text = SetCSSFontSize(text, QStringLiteral("H1"), g_PDFH1FontSize);
    text = SetCSSFontSize(text, QStringLiteral("H2"), g_PDFH2FontSize);
    text = SetCSSFontSize(text, QStringLiteral("H3"), g_PDFH3FontSize);
    text = SetCSSFontSize(text, QStringLiteral("H4"), g_PDFH4FontSize);
    // These three selectors share the common font and size. A selector or declaration that the
    // sheet lacks is passed over without an error.
    for (const char *selector : {"TABLE TR", "A:link", "topzahlen"}) {
        text = SetCSSFontFamily(text, QString::fromLatin1(selector), g_PDFCommonFontName);
        text = SetCSSFontSize(text, QString::fromLatin1(selector), g_PDFCommonFontSize);
    }
    return text;
}

} // namespace qv
