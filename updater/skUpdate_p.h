#pragma once
// Shared by the two files of the updater window.

#include "data/qvTextTable.h"

#include <QString>

#include <stdexcept>

namespace sk::updater {

inline QString Text(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdate"), QString::fromLatin1(key)); }

// A status line: "Status: " and the text.
inline QString Status(const QString &text) { return Text("IDS_21") + QLatin1Char(' ') + text; }

// The message a failed step raises; the window shows it in its status line.
inline std::runtime_error Failure(const QString &message) { return std::runtime_error(message.toStdString()); }

} // namespace sk::updater
