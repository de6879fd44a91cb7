#include "qvEditableBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QWindow>

namespace qv {

namespace {

// Whether Qt's modality rules keep input from window, as they stand for the modal window shown
// last: an application-modal one blocks every window but itself and its own (children,
// transient windows), a window-modal one the windows of its own family.
bool BlockedByModal(const QWindow *window)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (modal->modality() != Qt::WindowModal)
        return true;
    const auto up = [](const QWindow *w) -> const QWindow * {
        return w->parent() ? w->parent() : w->transientParent();
    };
    for (const QWindow *w = window; w; w = up(w))
        for (const QWindow *m = modal; m; m = up(m))
            if (m == w)
                return true;
    return false;
}

// The popup of offered entries, kept from taking the user's next step. Qt's popup takes every
// key and click while it shows: Return, Tab and a click elsewhere only closed it (on X11 a press
// outside a popup is spent closing it), so the next letters went into this box and OK or Next
// needed a second click; and an entry highlighted with the arrow keys, which the box shows as a
// preview, stayed in the box after Escape, Tab or a click elsewhere. Here the popup closes and
// the key or the click goes on as if no popup had shown, and only a pick (Return on the
// highlighted entry, a click on an entry) takes an entry: otherwise the box gets back the typed
// letters.
class TOfferedEntries : public QObject {
public:
    TOfferedEntries(QCompleter *completer, QLineEdit *edit) : QObject(completer), FCompleter(completer), FEdit(edit)
    {
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            FTyped = text;
            FPreview.clear();
        });
        connect(completer, qOverload<const QString &>(&QCompleter::highlighted), this,
                [this](const QString &entry) { FPreview = entry; });
    }

    // The highlighted entry is taken. Connected to the completer's click on an entry before the
    // completer gets its popup, which it hides on that click: the hiding must then not bring
    // back the typed letters.
    void Picked() { FPreview.clear(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            FTyped = FEdit->text();
            FPreview.clear();
            return false;
        case QEvent::Hide:
            TypedLettersBack();
            return false;
        case QEvent::KeyPress:
            return KeyPastPopup(static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // a press soon after one before the popup showed
            return PressPastPopup(static_cast<QMouseEvent *>(event));
        default:
            return false;
        }
    }

private:
    QAbstractItemView *Popup() const { return FCompleter->popup(); }

    // The highlighted entry is only a preview: leaving it is no pick.
    void TypedLettersBack()
    {
        if (!FPreview.isNull() && FEdit->text() == FPreview && FPreview != FTyped)
            FEdit->setText(FTyped);
        FPreview.clear();
    }

    // Return on a highlighted entry is a pick, left to the completer. Otherwise Return, Enter,
    // Tab and Backtab close the popup first, so that the box holds the typed letters when the
    // window (its event filters, its default button, the next field) gets the key.
    bool KeyPastPopup(const QKeyEvent *key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QModelIndex current = Popup()->currentIndex();
            if (current.isValid() && Popup()->selectionModel()->isSelected(current)) {
                Picked();
                return false;
            }
            break;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            break;
        default:
            return false;
        }
        Popup()->hide();
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        quint16(key->count()));
        QCoreApplication::sendEvent(FEdit, &again);
        return true;
    }

    // A press outside the popup closes it and reaches the window under the mouse as it would
    // without a popup: the focus moves, a button is pressed; a window that a modal dialog
    // blocks gets none, and the dialog stays in front with the keyboard. Sent to that window
    // at once, so that the press is known there as the one the release belongs to, which the
    // X server may deliver right behind it, still to the popup.
    bool PressPastPopup(const QMouseEvent *press)
    {
        if (Popup()->rect().contains(press->position().toPoint()))
            return false;
        const QPointF global = press->globalPosition();
        Popup()->hide();
        QWidget *under = QApplication::widgetAt(global.toPoint());
        QWindow *window = under ? under->window()->windowHandle() : nullptr;
        if (!window)
            return true; // another program's window: the X server gave it no click either
        if (BlockedByModal(window))
            return true; // Qt drops a press there; raised, it would hide the modal dialog
        if (!under->isActiveWindow()) {
            under->activateWindow();
            under->window()->raise();
        }
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent again(QEvent::MouseButtonPress, local, local, global, press->button(), press->buttons(),
                          press->modifiers(), press->pointingDevice());
        again.setTimestamp(press->timestamp());
        QCoreApplication::sendEvent(window, &again);
        return true;
    }

    QCompleter *FCompleter; // owns this filter
    QLineEdit *FEdit;       // the box's, which outlives the completer's filter
    QString FTyped;         // what the user typed, which a preview must give back
    QString FPreview;       // the highlighted entry the box shows; null when none
};

// The completer's own popup, as Qt makes it.
QListView *OfferedEntriesList()
{
    auto *list = new QListView;
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The entries are single lines: sizing them by the first spares laying out every offered
    // address, which takes a third of a second for one of a megabyte.
    list->setUniformItemSizes(true);
    // The press outside is passed on here on every platform; Qt's own replay of it (off on X11)
    // would press twice.
    list->setAttribute(Qt::WA_NoMouseReplay);
    return list;
}

} // namespace

void MakeEditable(QComboBox *box)
{
    box->setEditable(true);
    auto *completer = new QCompleter(box->model(), box);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCompletionColumn(box->modelColumn());
    // The box looks a confirmed text up among its entries with its completer's case sensitivity:
    // only an entry of the same letters may stand in for it.
    completer->setCaseSensitivity(Qt::CaseSensitive);
    box->setCompleter(completer);
    auto *offered = new TOfferedEntries(completer, box->lineEdit());
    QObject::connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), offered,
                     &TOfferedEntries::Picked);
    QListView *list = OfferedEntriesList();
    completer->setPopup(list);
    // Installed after the completer's own filter of its popup, so it sees an event first.
    list->installEventFilter(offered);
}

void PutOnTopOfRecent(QComboBox *box, const QString &text, int max)
{
    const int old = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old >= 0)
        box->removeItem(old);
    box->insertItem(0, text);
    while (max > 0 && box->count() > max)
        box->removeItem(box->count() - 1);
}

void ShowKeywordInBox(QComboBox *box, const QString &text, int entry)
{
    if (entry < 0)
        entry = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(entry);
    box->setEditText(text); // the entry's text may be cut or trimmed
}

} // namespace qv
