#pragma once
// Pastes into a multi-line text box each way a user can: Ctrl+V, Shift+Insert, the context
// menu's Paste and a middle click (the X11 selection). Only an X server (tests/support/run-on-xvfb)
// gives the answer of a clipboard nobody owns; the offscreen platform keeps its own.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace qv::test {

enum class PasteWay { CtrlV, ShiftInsert, ContextMenu, MiddleClick };

struct NamedPasteWay {
    PasteWay way;
    const char *name;
};

inline constexpr NamedPasteWay kPasteWays[] = {
    {PasteWay::CtrlV, "Ctrl+V"},
    {PasteWay::ShiftInsert, "Shift+Insert"},
    {PasteWay::ContextMenu, "context menu Paste"},
    {PasteWay::MiddleClick, "middle click"},
};

// Gives the clipboard and the selection to text, or, for an empty text, leaves them without an
// owner, as a program that copied and then closed leaves them.
inline void SetClipboard(const QString &text)
{
    QClipboard *clipboard = QApplication::clipboard();
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (text.isEmpty())
            clipboard->clear(mode);
        else
            clipboard->setText(text, mode);
    }
}

// The number of formats the clipboard answers with; -1 for no answer at all.
inline int ClipboardFormatCount(QClipboard::Mode mode)
{
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    return data ? int(data->formats().size()) : -1;
}

inline QString BoxText(const QAbstractScrollArea *box)
{
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    return {};
}

inline std::unique_ptr<QMenu> StandardContextMenu(QAbstractScrollArea *box)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return std::unique_ptr<QMenu>(plain->createStandardContextMenu());
    if (auto *rich = qobject_cast<QTextEdit *>(box))
        return std::unique_ptr<QMenu>(rich->createStandardContextMenu());
    return {};
}

// Gives the clipboard text (an empty one: no owner, see SetClipboard) and pastes it into box the
// way given. The context menu is opened while the clipboard holds another text, as Qt offers
// Paste only then, and the clipboard changes before Paste is clicked, as when the program that
// copied closes meanwhile. False when the box offers no Paste to click.
inline bool PasteInto(QAbstractScrollArea *box, PasteWay way, const QString &text)
{
    switch (way) {
    case PasteWay::CtrlV:
        SetClipboard(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return true;
    case PasteWay::ShiftInsert:
        SetClipboard(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case PasteWay::ContextMenu: {
        SetClipboard(QStringLiteral("offered"));
        const std::unique_ptr<QMenu> menu = StandardContextMenu(box);
        QAction *paste = nullptr;
        for (QAction *action : menu ? menu->actions() : QList<QAction *>{})
            if (action->objectName() == QLatin1String("edit-paste"))
                paste = action;
        SetClipboard(text);
        if (!paste || !paste->isEnabled())
            return false;
        paste->trigger();
        return true;
    }
    case PasteWay::MiddleClick:
        SetClipboard(text);
        QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
        return true;
    }
    return false;
}

} // namespace qv::test
