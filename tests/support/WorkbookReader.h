#pragma once
// Reads a workbook back as a spreadsheet program does, through python3-openpyxl run by Debian's
// interpreter (scripts/install-deps installs it).

#include <QJsonObject>
#include <QString>

namespace qv::test {

bool HaveOpenpyxl();
// The first sheet: {"title": its name, "cells": {"B7": value, ...}} for every cell that holds a
// value; an empty object, with a test failure, when the file cannot be read.
QJsonObject ReadWorkbook(const QString &file);

} // namespace qv::test
