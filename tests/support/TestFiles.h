#pragma once
// Small files in the test program's private home.

#include <QByteArray>
#include <QString>

namespace qv::test {

// Writes bytes to a file of that name in TestHome() and returns its path.
QString WriteTestFile(const QString &name, const QByteArray &bytes);

} // namespace qv::test
