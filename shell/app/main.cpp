// Entry point of the desktop program.

#include "platform/qvVersionRecord.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // No exec() follows, so no event loop runs and the process ends once the line is written.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QTextStream(stdout) << "Quorvane 11 " << qv::platform::ProgramVersion() << Qt::endl;
    return 0;
}
