#pragma once
// Types into an editable box as a user does after a click in it, or picks from its list. The
// box gets the focus-in event a click gives: setFocus alone gives none in a window that is not
// active (offscreen), and what the box does while typing (its completion) starts only with it.
// Each key goes where the keyboard sends it: to the box, or to the popup of offered entries
// while that shows (which hands the typing on to the box).

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace qv::test {

inline void FocusInBox(QComboBox *box)
{
    box->setFocus(Qt::MouseFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(box, &in);
}

// The widget a key pressed now reaches: an open popup takes the keyboard, else the focused
// widget (the box typed in).
inline QWidget *KeyReceiver(QWidget *focused)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return focused;
}

inline void PressKey(QComboBox *box, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(KeyReceiver(box), key, modifiers);
}

// Types `typed` key by key after what the box holds.
inline void TypeOn(QComboBox *box, const QString &typed)
{
    for (const QChar c : typed)
        QTest::keyClick(KeyReceiver(box), c.toLatin1());
}

// Presses a key, or types, where the keyboard sends the keys: into the open popup, else into
// the focused widget.
inline void PressKeyAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWidget *receiver = KeyReceiver(QApplication::focusWidget()))
        QTest::keyClick(receiver, key, modifiers);
}

inline void TypeAtFocus(const QString &typed)
{
    if (QWidget *receiver = KeyReceiver(QApplication::focusWidget()))
        QTest::keyClicks(receiver, typed);
}

// Replaces the box's text with `typed`, key by key; Return after it when `confirm` says so.
inline void TypeInBox(QComboBox *box, const QString &typed, bool confirm = false)
{
    FocusInBox(box);
    PressKey(box, Qt::Key_A, Qt::ControlModifier);
    TypeOn(box, typed);
    if (confirm)
        PressKey(box, Qt::Key_Return);
}

// Clicks a widget (OK, a field) as the window system delivers a click: to the widget's window,
// which hands it to an open popup first, as it does on every platform. QTest's clicks on a
// widget go around the popup. (On X11 the popup also holds the mouse grabbed; only the X11 tests
// with the server's own mouse show that.)
inline QPoint CenterOnScreen(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

inline void ClickOn(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(CenterOnScreen(widget));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// The entries the box offers in its popup for what was typed; empty when no popup shows.
inline QStringList OfferedEntries(QComboBox *box)
{
    QStringList offered;
    const QCompleter *completer = box->completer();
    // A completer that completes inline has no popup.
    const QAbstractItemView *popup = completer ? completer->popup() : nullptr;
    if (!popup || !popup->isVisible())
        return offered;
    const QAbstractItemModel *entries = completer->completionModel();
    for (int row = 0; row < entries->rowCount(); ++row)
        offered << entries->index(row, completer->completionColumn()).data().toString();
    return offered;
}

// Picks the entry with the text given from the box's open list by a click; true when it is
// then the box's current entry.
inline bool PickFromBox(QComboBox *box, const QString &shown)
{
    const int row = box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        return false;
    box->showPopup();
    QAbstractItemView *list = box->view();
    const QRect entry = list->visualRect(box->model()->index(row, 0));
    // Near its start: the entry of a long text reaches far beyond the list's edge.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + 8, entry.center().y()));
    return box->currentIndex() == row;
}

// Types text into the focused field key by key, each key with the character it gives: unlike
// QTest::keyClicks, also characters beyond ASCII ("–").
inline void TypeCharacters(QWidget *field, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace qv::test
