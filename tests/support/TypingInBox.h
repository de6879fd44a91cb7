#pragma once
// Types into an editable box as a user does after a click in it, or picks from its list. The
// box gets the focus-in event a click gives: setFocus alone gives none in a window that is not
// active (offscreen), and what the box does while typing (its completion) starts only with it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace qv::test {

inline void FocusInBox(QComboBox *box)
{
    box->setFocus(Qt::MouseFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(box, &in);
}

// Replaces the box's text with `typed`, key by key; Return after it when `confirm` says so.
inline void TypeInBox(QComboBox *box, const QString &typed, bool confirm = false)
{
    FocusInBox(box);
    QLineEdit *line = box->lineEdit();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, typed);
    if (confirm)
        QTest::keyClick(line, Qt::Key_Return);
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

} // namespace qv::test
