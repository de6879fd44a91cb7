#include "widgets/qvLineBoxPaste.h"

#include "widgets/qvApplicationFilter.h"
#include "widgets/qvClipboardText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qv {

namespace {

class TLineBoxPasteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        const auto *box = qobject_cast<QLineEdit *>(watched);
        // The formats alone tell: the data is read once, by the box's own paste.
        return box && !box->isReadOnly() && !ClipboardHoldsText();
    }
};

} // namespace

void InstallLineBoxPaste(QObject *application)
{
    InstallApplicationFilterOnce<TLineBoxPasteFilter>(application, "qvLineBoxPaste");
}

} // namespace qv
