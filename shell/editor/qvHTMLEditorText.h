#pragma once
// The HTML editor's window texts and its warnings.

#include "data/qvTextTable.h"

#include <QApplication>
#include <QMessageBox>

namespace qv {

inline QString EditorText(const char *key)
{
    return qvText(QStringLiteral("qvHTMLEditor"), QString::fromLatin1(key));
}

inline QString EditorText(const QString &key) { return qvText(QStringLiteral("qvHTMLEditor"), key); }

// A warning over the editor's window, titled with the program's name.
inline void EditorWarning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QApplication::applicationName(), text);
}

} // namespace qv
