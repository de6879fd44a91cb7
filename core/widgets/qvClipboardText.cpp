/*
 * Reads text from the application's clipboard; ClipboardPlainText passes the data and its list of
 * formats to PlainTextOf, which chooses the format to read.
 */
#include "widgets/qvClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv {

bool ClipboardHoldsText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // No data object counts as no text, just as ClipboardPlainText returns an empty string for it.
    return data && data->hasText();
}

QString PlainTextOf(const QMimeData &data, const QStringList &offered)
{
    if (offered.isEmpty()) // Qt 6.4 would read the first of no formats
        return QString();
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    return offered.contains(utf8) ? QString::fromUtf8(data.data(utf8)) : data.text();
}

QString ClipboardPlainText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? PlainTextOf(*data, data->formats()) : QString();
}

} // namespace qv
