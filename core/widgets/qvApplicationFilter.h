#pragma once
// The event filters the program installs on its application object at start.

#include <QObject>
#include <QString>

namespace qv {

// Installs a filter of type TFilter (a QObject made with its parent) on application, once however
// often the program is started in one process: the filter is found again by its name.
template <typename TFilter>
void InstallApplicationFilterOnce(QObject *application, const char *name)
{
    const QString objectName = QString::fromLatin1(name);
    if (!application || application->findChild<QObject *>(objectName, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new TFilter(application);
    filter->setObjectName(objectName);
    application->installEventFilter(filter);
}

} // namespace qv
