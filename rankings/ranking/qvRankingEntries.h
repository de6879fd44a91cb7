#pragma once
// The ranking view's entries that show the project's own texts (its addresses and keywords in
// the query lists and the Rank Status filters): each shows its text cut for display and
// carries it whole, and the view stores, queries and filters by the whole text. A keyword of
// megabytes laid out whole held the window for minutes.

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace qvRanking {

QListWidgetItem *AddEntry(QListWidget *list, const QString &text);
void AddEntries(QListWidget *list, const QStringList &texts);
// A keyword entry with its check box.
QListWidgetItem *AddKeywordEntry(QListWidget *list, const QString &text, bool checked);
QString EntryText(const QListWidgetItem *item);

// A box's items for texts, and the whole text of its current item (empty for none).
void AddBoxEntries(QComboBox *box, const QStringList &texts);
QString CurrentEntryText(const QComboBox *box);

} // namespace qvRanking
