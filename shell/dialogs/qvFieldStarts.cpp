#include "qvFieldStarts.h"

#include "widgets/qvApplicationFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace qv {

namespace {

// Set on a field whose cursor the filter took from the end of its text to its start.
const char *const kFieldStartsMoved = "qvFieldStartsMoved";

// The line edit an event is about: the field itself, or the edit of an editable combo box, which
// gets its focus through the box.
QLineEdit *FieldOf(QObject *watched)
{
    if (auto *field = qobject_cast<QLineEdit *>(watched))
        return field;
    if (auto *box = qobject_cast<QComboBox *>(watched))
        return box->lineEdit();
    return nullptr;
}

// Focus the user gave by pointing places the cursor itself; Tab selects the whole text.
bool KeepsItsCursor(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
           || reason == Qt::ShortcutFocusReason;
}

class TFieldStartFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QLineEdit *field = FieldOf(watched);
        if (!field)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // A field the user is in, or whose text was selected on purpose, is left as it is.
            if (watched == field && !field->hasFocus() && !field->hasSelectedText()) {
                field->setProperty(kFieldStartsMoved, field->cursorPosition() == field->text().size());
                field->setCursorPosition(0);
            }
            break;
        case QEvent::FocusIn:
            // The text shown from its start; typing goes where the program left the cursor.
            if (field->property(kFieldStartsMoved).toBool()) {
                field->setProperty(kFieldStartsMoved, false);
                if (!KeepsItsCursor(static_cast<QFocusEvent *>(event)->reason()) && field->cursorPosition() == 0
                    && !field->hasSelectedText())
                    field->setCursorPosition(int(field->text().size()));
            }
            break;
        default: break;
        }
        return false;
    }
};

} // namespace

void InstallFieldStarts(QObject *application)
{
    InstallApplicationFilterOnce<TFieldStartFilter>(application, "qvFieldStarts");
}

} // namespace qv
