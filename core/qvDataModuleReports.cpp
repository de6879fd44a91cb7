// Report support of the data module: style sheet, header, footer and logo of the reports,
// the support files next to a report, PDF conversion and the local-address check.

#include "qvDataModule.h"

#include "htmlmisc.h"
#include "qvInteraction.h"
#include "qvPDFWriter.h"
#include "qvSharedTexts.h"
#include "qvTextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace qv {
namespace {

// Lower case like the other support files: PrepareReportFiles writes the logo under this name and
// the report markup refers to it, which must agree on a case-sensitive file system.
const QString kDefaultLogo = QStringLiteral("def_logo.jpg");

// Support files of every report, from the ":/html/" resources, written under lower-case names.
const char *const kReportResources[] = {
    "TEMPLATE_BLUE.CSS", "TEMPLATE_RED.CSS", "TEMPLATE_SILVER.CSS", "OK.PNG", "WARNING.PNG",
    "ERROR.PNG", "BG.PNG", "BG2.PNG", "BGR.PNG", "BGS.PNG",
};

void WriteResource(const QString &resource, const QString &target)
{
    QFile in(QStringLiteral(":/html/") + resource);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Resource %1 not found").arg(resource).toStdString());
    const QByteArray bytes = in.readAll();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing support file as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()).toStdString());
}

QString AppTitle()
{
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Quorvane 11") : QCoreApplication::applicationName();
}

} // namespace

QString TDM::GetCSSString() const { return QStringLiteral("template_blue.css"); }
QString TDM::GetHeaderString() const { return strSReportDescH; }
QString TDM::GetFooterString() const { return strSReportFooter; }
QString TDM::GetLogoFileName() const { return kDefaultLogo; }

QString TDM::GetLogoString() const
{
    // The file name comes from the user's template: escaped so it cannot break the markup.
    return QStringLiteral("<img src=\"%1\" />").arg(HTMLEscapeAttribute(GetLogoFileName()));
}

// Existing support files are overwritten. The first failure throws and ends the copying, with the
// files written before it left in place.
void TDM::PrepareReportFiles(const QString &directory) const
{
    QDir dir(directory);
    // Creates missing parent directories too, and succeeds when the directory already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(QStringLiteral("Cannot create directory \"%1\".").arg(directory).toStdString());
    WriteResource(QStringLiteral("DEF_LOGO.JPG"), dir.filePath(kDefaultLogo));
    for (const char *name : kReportResources)
        WriteResource(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name).toLower()));
}

// Failures reported as standard exceptions end in a warning and are not passed on, so a caller
// cannot tell from the return whether a PDF was made.
void TDM::HTML2PDF(const QString &inputFile, const QString &outputFile, bool landscape, double forceLScale) const
{
    try {
        // The old PDF goes first: if it cannot be removed, the conversion is not started, and
        // after a failed conversion no earlier result can be mistaken for the new one.
        if (QFile::exists(outputFile)) {
            QFile old(outputFile);
            if (!old.remove())
                throw std::runtime_error(old.errorString().toStdString());
        }
        if (TfrmPDFWriter::Convert2PDF(inputFile, outputFile, landscape, forceLScale))
            OpenDocument(outputFile);
    } catch (const std::exception &e) {
        // The texts thrown here were made with toStdString, which is UTF-8, so they must be read
        // back as UTF-8.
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
