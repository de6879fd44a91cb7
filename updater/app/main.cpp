// Entry point of the update service.

#include "platform/qvVersionRecord.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("skUpdater"));
    QTextStream(stdout) << "skUpdater " << qv::platform::ProgramVersion() << Qt::endl;
    return 0;
}
