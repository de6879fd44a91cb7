#include "widgets/qvLineBoxPaste.h"

#include "widgets/qvApplicationFilter.h"
#include "widgets/qvClipboardText.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qv {

namespace {

// The line a key given to `watched` edits. An editable combo box or a spin box has the focus
// itself and hands each key to its line by a direct call, which no application filter sees.
const QLineEdit *EditedLine(QObject *watched)
{
    if (const auto *line = qobject_cast<QLineEdit *>(watched))
        return line;
    if (const auto *combo = qobject_cast<QComboBox *>(watched))
        return combo->lineEdit(); // none when the box is not editable
    if (const auto *spin = qobject_cast<QAbstractSpinBox *>(watched))
        return spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

class TLineBoxPasteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        const QLineEdit *line = EditedLine(watched);
        // The formats alone tell: the data is read once, by the box's own paste.
        return line && !line->isReadOnly() && !ClipboardHoldsText();
    }
};

} // namespace

void InstallLineBoxPaste(QObject *application)
{
    InstallApplicationFilterOnce<TLineBoxPasteFilter>(application, "qvLineBoxPaste");
}

} // namespace qv
