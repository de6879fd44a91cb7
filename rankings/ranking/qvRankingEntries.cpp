/*
 * Pairs a shortened label with the full text kept in each item's user data, for list widgets and
 * combo boxes alike; the readers go to that data, since the label may have lost its end.
 */
#include "qvRankingEntries.h"

#include "web/qvUtilsText.h"

#include <QComboBox>
#include <QListWidget>

namespace qvRanking {

namespace {

// Same role as the default of QComboBox's addItem and currentData, so list and box entries keep
// their text alike.
constexpr int kWholeTextRole = Qt::UserRole;

// Complete before it joins the list, which then reports no change of it.
QListWidgetItem *NewEntry(const QString &text)
{
    auto *item = new QListWidgetItem(CutForDisplay(text));
    item->setData(kWholeTextRole, text);
    return item;
}

} // namespace

QListWidgetItem *AddEntry(QListWidget *list, const QString &text)
{
    QListWidgetItem *item = NewEntry(text);
    list->addItem(item);
    return item;
}

void AddEntries(QListWidget *list, const QStringList &texts)
{
    for (const QString &text : texts)
        AddEntry(list, text);
}

QListWidgetItem *AddKeywordEntry(QListWidget *list, const QString &text, bool checked)
{
    QListWidgetItem *item = NewEntry(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    list->addItem(item);
    return item;
}

// The item must not be null; one without data under this role gives an empty string.
QString EntryText(const QListWidgetItem *item) { return item->data(kWholeTextRole).toString(); }

void AddBoxEntries(QComboBox *box, const QStringList &texts)
{
    for (const QString &text : texts)
        box->addItem(CutForDisplay(text), text);
}

QString CurrentEntryText(const QComboBox *box) { return box->currentData().toString(); }

} // namespace qvRanking
