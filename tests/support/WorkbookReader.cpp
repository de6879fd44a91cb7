#include "WorkbookReader.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

const char *const kReadWorkbook = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
print(json.dumps({"title": ws.title, "cells": cells}))
)";

} // namespace

bool HaveOpenpyxl() { return QProcess::execute("/usr/bin/python3", {"-c", "import openpyxl"}) == 0; }

QJsonObject ReadWorkbook(const QString &file)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReadWorkbook, file});
    // Only a guard against a hang: the reader needs a second or two on a loaded machine.
    python.waitForFinished(120000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace qv::test
