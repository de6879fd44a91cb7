#include "qvTextBoxes.h"

#include <QMimeData>

namespace qv {

namespace {

// False for data that is missing or has no format: nothing can be pasted from it.
bool HasPasteableFormat(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}

} // namespace

// Every paste reaches the box here; Qt asks canInsertFromMimeData only for the Paste entry of
// the context menu and for drops, and its answer there is already false for data of no format.
void TQVPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (HasPasteableFormat(source))
        QPlainTextEdit::insertFromMimeData(source);
}

void TQVTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (HasPasteableFormat(source))
        QTextEdit::insertFromMimeData(source);
}

} // namespace qv
