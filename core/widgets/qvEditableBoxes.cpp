#include "qvEditableBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>

namespace qv {

namespace {

// While its popup shows, the completer keeps Return to itself: the box's window (its event
// filters, its default button) never sees the key. Without a picked entry the popup closes and
// the key goes to the box as it goes when no popup shows; a picked entry is left to the
// completer, which takes it as the box's own list does.
class TReturnPastUnpickedPopup : public QObject {
public:
    explicit TReturnPastUnpickedPopup(QCompleter *completer) : QObject(completer), FCompleter(completer) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        QAbstractItemView *popup = FCompleter->popup();
        const QModelIndex current = popup->currentIndex();
        if (current.isValid() && popup->selectionModel()->isSelected(current))
            return false; // picked: the completer takes the entry
        popup->hide();
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        quint16(key->count()));
        QCoreApplication::sendEvent(FCompleter->widget(), &again);
        return true;
    }

private:
    QCompleter *FCompleter; // owns this filter
};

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
    // The entries are single lines: sizing them by the first spares laying out every offered
    // address, which takes a third of a second for one of a megabyte.
    if (auto *list = qobject_cast<QListView *>(completer->popup()))
        list->setUniformItemSizes(true);
    // Installed after the completer's own filter of its popup, so it sees a key first.
    completer->popup()->installEventFilter(new TReturnPastUnpickedPopup(completer));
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
