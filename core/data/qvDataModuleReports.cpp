// Report support of the data module: style sheet, header, footer and logo of the reports,
// the support files next to a report, PDF conversion and the local-address check.

#include "data/qvDataModule.h"

#include "html/htmlmisc.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "app/qvInteraction.h"
#include "data/qvPDFWriter.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <stdexcept>

namespace qv {
namespace {

// Both the name PrepareReportFiles writes the built-in logo under and the name the reports refer
// to, so the two cannot drift apart.
const QString kDefaultLogo = QStringLiteral("def_logo.jpg");

// Support files of every report, from the ":/html/" resources, written under lower-case names.
const char *const kReportResources[] = {
    "TEMPLATE_BLUE.CSS", "TEMPLATE_RED.CSS", "TEMPLATE_SILVER.CSS", "OK.PNG", "WARNING.PNG",
    "ERROR.PNG", "BG.PNG", "BG2.PNG", "BGR.PNG", "BGS.PNG",
};

// Throws when the resource is missing or the target cannot be written, which lets
// PrepareReportFiles stop at the first failure.
void WriteResource(const QString &resource, const QString &target)
{
    QFile in(QStringLiteral(":/html/") + resource);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(resource).toStdString());
    const QByteArray bytes = in.readAll();
    // Reports are made again and again into the same folder: a file already in place is kept
    // rather than saved anew (a save waits for the disk).
    if (QFile existing(target); existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size()
                                && existing.readAll() == bytes)
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write does not leave a half-written file in the report folder.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()).toStdString());
}

// Copies a file into the folder under its own name, replacing; false when it cannot.
bool CopyReplacing(const QString &file, const QDir &folder)
{
    const QFileInfo source(file);
    if (!source.isFile())
        return false;
    const QString target = folder.filePath(source.fileName());
    // When source and target are the same file there is nothing to copy, and the removal below
    // would delete the only copy.
    if (QFileInfo(target).absoluteFilePath() == source.absoluteFilePath())
        return true;
    // Removed first because QFile::copy does not overwrite.
    QFile::remove(target);
    return QFile::copy(source.absoluteFilePath(), target);
}

QString AppTitle()
{
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Quorvane 11") : QCoreApplication::applicationName();
}

} // namespace

// Null means "use the defaults" to the callers: no project, no template store, no chosen template,
// or a name that gives no template item.
const TReportTemplateItem *TDM::CurrentReportTemplate() const
{
    if (!Project || !ReportTemplates || Project->GetReportTemplate().isEmpty())
        return nullptr;
    return qobject_cast<const TReportTemplateItem *>(ReportTemplates->GetTemplates()->FindByName(Project->GetReportTemplate()));
}

QString TDM::GetCSSString() const
{
    const TReportTemplateItem *t = CurrentReportTemplate();
    if (!t)
        return QStringLiteral("template_blue.css");
    // The fixed names must match the lower-cased resource names that PrepareReportFiles writes.
    // Blue leaves the switch and shares the final return with unlisted values.
    switch (t->ReportCSS) {
    // Only the bare name is used because PrepareReportFiles puts the sheet directly into the
    // report folder.
    case rcssCustom: return QFileInfo(t->ReportCustomCSS).fileName();
    case rcssRed: return QStringLiteral("template_red.css");
    case rcssSilver: return QStringLiteral("template_silver.css");
    case rcssBlue: break;
    }
    return QStringLiteral("template_blue.css");
}

QString TDM::GetHeaderString() const
{
    const TReportTemplateItem *t = CurrentReportTemplate();
    // An empty description in the template counts as not set and gives way to the translated
    // standard text; the footer follows the same rule.
    return t && !t->ReportDesc.isEmpty() ? t->ReportDesc : strSReportDescH;
}

QString TDM::GetFooterString() const
{
    const TReportTemplateItem *t = CurrentReportTemplate();
    return t && !t->ReportFooter.isEmpty() ? t->ReportFooter : strSReportFooter;
}

QString TDM::GetLogoFileName() const
{
    const TReportTemplateItem *t = CurrentReportTemplate();
    // The folder is dropped here too, since the logo is copied next to the report.
    return t && !t->ReportLogo.isEmpty() ? QFileInfo(t->ReportLogo).fileName() : kDefaultLogo;
}

QString TDM::GetLogoString() const
{
    // The file name comes from the user's template: escaped so it cannot break the markup.
    return QStringLiteral("<img src=\"%1\" />").arg(HTMLEscapeAttribute(GetLogoFileName()));
}

QString TDM::GetSiteMapCSS(const QString &styleSheetFile, const QString &targetFolder)
{
    if (styleSheetFile.isEmpty() || !QFileInfo(styleSheetFile).isFile())
        return {};
    const QDir folder(targetFolder);
    // Once the source is known to exist, a failed copy is raised rather than answered with an
    // empty tag, because the page would otherwise lose its style without notice.
    if (!folder.mkpath(QStringLiteral(".")) || !CopyReplacing(styleSheetFile, folder))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".")
                                     .arg(folder.filePath(QFileInfo(styleSheetFile).fileName())).toStdString());
    // Encoded for the address first and for the attribute second: "my style.css" becomes
    // "my%20style.css". Percent encoding yields plain ASCII, so fromLatin1 loses nothing.
    return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />")
        .arg(HTMLEscapeAttribute(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(styleSheetFile).fileName()))));
}

void TDM::PrepareReportFiles(const QString &directory) const
{
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create directory \"%1\".").arg(directory).toStdString());
    // The built-in files are written first, so a template's own logo or sheet of the same name
    // replaces them afterwards.
    WriteResource(QStringLiteral("DEF_LOGO.JPG"), dir.filePath(kDefaultLogo));
    // The lower-case names matter on case-sensitive file systems, where "BG.PNG" would not answer
    // a reference to "bg.png".
    for (const char *name : kReportResources)
        WriteResource(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name).toLower()));

    const TReportTemplateItem *t = CurrentReportTemplate();
    if (!t)
        return;
    // The result is ignored on purpose of the flow: a logo that cannot be copied does not stop the
    // report.
    if (!t->ReportLogo.isEmpty())
        CopyReplacing(t->ReportLogo, dir);
    // The pictures below are needed only by a custom sheet, and only when that sheet itself
    // reached the folder.
    if (t->ReportCSS != rcssCustom || !CopyReplacing(t->ReportCustomCSS, dir))
        return;
    QFile css(t->ReportCustomCSS);
    if (!css.open(QIODevice::ReadOnly))
        return;
    // Relative references count from the folder of the original sheet, not from the report folder.
    // Web addresses do not name a local file there, so CopyReplacing skips them.
    const QDir cssFolder = QFileInfo(t->ReportCustomCSS).absoluteDir();
    for (const QString &reference : StyleSheetReferences(QString::fromUtf8(css.readAll())))
        CopyReplacing(cssFolder.filePath(reference), dir);
}

QStringList StyleSheetReferences(const QString &styleSheet)
{
    QStringList references;
    // The lower-case copy serves only to find "URL(" in any spelling; the address is cut from the
    // original text, since file names may depend on letter case.
    const QString lower = styleSheet.toLower();
    for (qsizetype at = lower.indexOf(QLatin1String("url(")); at >= 0; at = lower.indexOf(QLatin1String("url("), at + 1)) {
        const qsizetype start = at + 4;
        const qsizetype end = styleSheet.indexOf(QLatin1Char(')'), start);
        // Without a closing bracket after this point no later reference can be complete either, so
        // the scan ends.
        if (end < 0)
            break;
        QString reference = styleSheet.mid(start, end - start).trimmed();
        // Quotes around the address are part of the CSS syntax, not of the file name.
        if (reference.size() >= 2 && (reference.front() == QLatin1Char('"') || reference.front() == QLatin1Char('\''))
            && reference.back() == reference.front())
            reference = reference.mid(1, reference.size() - 2).trimmed();
        // Drops url() and url(""), which name no file.
        if (!reference.isEmpty())
            references << reference;
    }
    return references;
}

void TDM::HTML2PDF(const QString &inputFile, const QString &outputFile, bool landscape, double forceLScale) const
{
    try {
        // The old file is removed before converting, so a PDF that cannot be deleted is reported
        // at once and an outdated one is not mistaken for the new result.
        if (QFile::exists(outputFile)) {
            QFile old(outputFile);
            if (!old.remove())
                throw std::runtime_error(old.errorString().toStdString());
        }
        // The document is opened only when the conversion returns true; a false result shows no
        // message here, while an exception does.
        if (TfrmPDFWriter::Convert2PDF(inputFile, outputFile, landscape, forceLScale))
            OpenDocument(outputFile);
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, AppTitle(), QString::fromUtf8(e.what()));
    }
}

void TDM::CheckLocalURL(const QString &url) const
{
    if (!url.contains(QLatin1String("file://"), Qt::CaseInsensitive))
        return;
    AskUser(TAskKind::Warning, AppTitle(), TextTable::Text(QStringLiteral("qvDataModule"), QStringLiteral("IDS_LocalProject")));
    throw EAbort();
}

} // namespace qv
