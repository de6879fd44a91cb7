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

#include <functional>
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

// Whether a fading owner's data goes with its formats, as a real owner's does (the formats it
// listed first are then all a paste learns), or stays to be read.
enum class FadingData { Stays, Leaves };

// Text whose owner answers the question for its formats `answers` times and then gives the
// clipboard up, as a one-shot clipboard tool or a program that copies and quits at once does:
// every later question finds no format, and with FadingData::Leaves no data either.
class FadingClipboardText : public QMimeData {
public:
    FadingClipboardText(const QString &text, int answers, FadingData data)
        : m_answersLeft(answers), m_dataLeaves(data == FadingData::Leaves)
    {
        setText(text);
    }

    QStringList formats() const override
    {
        if (m_answersLeft <= 0)
            return {};
        --m_answersLeft;
        return QMimeData::formats();
    }
    bool hasFormat(const QString &format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        return m_dataLeaves && m_answersLeft <= 0 ? QVariant() : QMimeData::retrieveData(format, type);
    }

private:
    mutable int m_answersLeft;
    bool m_dataLeaves;
};

// Offers text on the clipboard and the selection by owners that answer `answers` times.
inline void OfferFadingText(const QString &text, int answers, FadingData data = FadingData::Stays)
{
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        QApplication::clipboard()->setMimeData(new FadingClipboardText(text, answers, data), mode);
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

// Offers what a paste is to find on the clipboard and the selection.
using ClipboardOffer = std::function<void()>;

// Makes the offer (see ClipboardOffer) and pastes into box the way given. The context menu is
// opened while the clipboard holds another text, as Qt offers Paste only then, and the offer is
// made before Paste is clicked, as when the program that copied closes meanwhile. False when the
// box offers no Paste to click.
inline bool PasteInto(QAbstractScrollArea *box, PasteWay way, const ClipboardOffer &offer)
{
    switch (way) {
    case PasteWay::CtrlV:
        offer();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return true;
    case PasteWay::ShiftInsert:
        offer();
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case PasteWay::ContextMenu: {
        SetClipboard(QStringLiteral("offered"));
        const std::unique_ptr<QMenu> menu = StandardContextMenu(box);
        QAction *paste = nullptr;
        for (QAction *action : menu ? menu->actions() : QList<QAction *>{})
            if (action->objectName() == QLatin1String("edit-paste"))
                paste = action;
        offer();
        if (!paste || !paste->isEnabled())
            return false;
        paste->trigger();
        return true;
    }
    case PasteWay::MiddleClick:
        offer();
        QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
        return true;
    }
    return false;
}

// Gives the clipboard text (an empty one: no owner, see SetClipboard) and pastes it.
inline bool PasteInto(QAbstractScrollArea *box, PasteWay way, const QString &text)
{
    return PasteInto(box, way, [&text] { SetClipboard(text); });
}

} // namespace qv::test
