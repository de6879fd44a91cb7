/*
 * Runs helper programs and child servers for tests: one call runs a tool to its end, the others
 * find a free port, wait for a server to report its own, and stop the child again.
 */
#include "FakeServerProcess.h"

#include <QTcpServer>
#include <stdexcept>

namespace qv::test {

void RunOrThrow(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromLocal8Bit(p.readAll())).toStdString());
}

// Generous: a loaded test machine can take many seconds to start Python and make a certificate.
int ReadPortLine(QProcess &process, const char *what)
{
    // canReadLine covers a line that is already buffered when the wait fails, as when a child
    // prints its port and exits at once. "PORT 8080" gives 8080; other lines are skipped.
    while (process.waitForReadyRead(60000) || process.canReadLine()) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT "))
                return line.mid(5).toInt();
        }
    }
    throw std::runtime_error(std::string(what) + " did not start: "
                             + process.readAllStandardError().toStdString());
}

int FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free loopback port");
    // The probe closes on return, so nothing reserves the port until the server binds it.
    return probe.serverPort();
}

void StopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace qv::test
