/*
 * Loads an HTML file into a text document and has THtml2Pdf lay it out into the output file. An
 * unreadable input raises, while a failure on the output side returns false.
 */
#include "data/qvPDFWriter.h"

#include "data/Html2Pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextDocument>
#include <QUrl>

#include <stdexcept>

namespace qv {

bool TfrmPDFWriter::Convert2PDF(const QString &inputFile, const QString &outputFile, bool landscape, double forceLScale)
{
    QFile input(inputFile);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(inputFile, input.errorString()).toStdString());
    const QByteArray bytes = input.readAll();
    // The encoding is taken from the HTML itself, with UTF-8 when none is detected.
    auto encoding = QStringConverter::encodingForHtml(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));

    QTextDocument document;
    // The address is set before setHtml so that relative links and images resolve against the
    // report's folder.
    document.setMetaInformation(QTextDocument::DocumentUrl,
                                QUrl::fromLocalFile(QFileInfo(inputFile).absoluteFilePath()).toString());
    document.setDefaultFont(QFont(QStringLiteral("Times New Roman"), 12));
    document.setHtml(decoder.decode(bytes));

    THtml2Pdf pdf;
    pdf.Viewer = &document;
    pdf.SetOrientation(landscape ? TPdfOrientation::poLandscape : TPdfOrientation::poPortrait);
    pdf.MarginLeft = 1.5;
    pdf.MarginTop = 0.5;
    pdf.MarginRight = 0.5;
    pdf.MarginBottom = 0.75;
    pdf.ScaleToFit = true;
    pdf.DrawPageNumber = true;
    pdf.ForceLScale = forceLScale;

    // QSaveFile replaces the target only in commit(), so an earlier PDF survives a failed
    // conversion.
    QSaveFile output(outputFile);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    if (!pdf.Execute(&output)) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}

} // namespace qv
