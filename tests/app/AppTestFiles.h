#pragma once
// The program tests' file helpers: the shared ones, returning the path and the text.

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace qv::test {

inline QString WriteFile(const QString &path, const QByteArray &content)
{
    EXPECT_TRUE(WriteBytes(path, content)) << path.toStdString();
    return path;
}

inline QString ReadFile(const QString &path) { return QString::fromUtf8(ReadBytes(path)); }

} // namespace qv::test
