#include "widgets/qvClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv {

bool ClipboardHoldsText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace qv
