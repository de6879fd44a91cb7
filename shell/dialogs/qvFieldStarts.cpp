#include "qvFieldStarts.h"

#include <QEvent>
#include <QLineEdit>

namespace qv {

namespace {

class TFieldStartFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field)
            return false;
        // A field the user is in, or whose text was selected on purpose, is left as it is.
        if (event->type() == QEvent::Show && !field->hasFocus() && !field->hasSelectedText())
            field->setCursorPosition(0);
        return false;
    }
};

} // namespace

void InstallFieldStarts(QObject *application)
{
    const QString name = QStringLiteral("qvFieldStarts");
    if (!application || application->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return; // once, however often the program is started in one process
    auto *filter = new TFieldStartFilter(application);
    filter->setObjectName(name);
    application->installEventFilter(filter);
}

} // namespace qv
