#pragma once
// Small file helpers of the program tests.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

inline QString WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
}

// The file's text; "<missing>" when it cannot be read.
inline QString ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

} // namespace qv::test
