/*
 * Runs a modal dialog in which the user picks a keyword list and ticks keywords in it. Choosing a
 * list refills the entries, and every change of the ticks ends in UpdateActions, which derives the
 * enabled state of the buttons from the entries themselves. No separate selection is stored:
 * CheckedKeywords reads the check boxes whenever it is asked. SelectKeywordsFromBox wraps the
 * dialog and hands the result to the caller.
 */
#include "qvSelectBox.h"

#include "app/qvSharedStores.h"
#include "data/qvTextTable.h"
#include "dialogs/qvActionButton.h"
#include "model/qvClassesTemplates.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvKeywords {

namespace {

const QString kSelectBoxUnit = QStringLiteral("qvSelectBox");
QString SelectBoxText(const char *key) { return qv::qvText(kSelectBoxUnit, QString::fromLatin1(key)); }

} // namespace

TfrmKeywordsFromBox::TfrmKeywordsFromBox(const TKeywordsTemplatesStorage *store, QWidget *parent)
    : QDialog(parent), FStore(store)
{
    setObjectName(QStringLiteral("frmKeywordsFromBox"));
    setWindowTitle(SelectBoxText("Caption"));
    cbKeybox = new QComboBox(this);
    lvKeywords = new QListWidget(this);
    acCheckAll = new QAction(SelectBoxText("acCheckAll"), this);
    acUncheckAll = new QAction(SelectBoxText("acUncheckAll"), this);
    acInvert = new QAction(SelectBoxText("acInvert"), this);
    btnOK = new QPushButton(SelectBoxText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(SelectBoxText("btnCancel"), this);

    auto *form = new QFormLayout;
    form->addRow(SelectBoxText("lblKeybox"), cbKeybox);
    auto *checks = new QHBoxLayout;
    for (QAction *action : {acCheckAll, acUncheckAll, acInvert})
        checks->addWidget(qv::ActionButton(action, this));
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lvKeywords, 1);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    resize(420, 460);

    connect(acCheckAll, &QAction::triggered, this, [this] { SetAllChecks(true); });
    connect(acUncheckAll, &QAction::triggered, this, [this] { SetAllChecks(false); });
    connect(acInvert, &QAction::triggered, this, &TfrmKeywordsFromBox::InvertChecks);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Catches the user's clicks on single check boxes. Code that changes many entries blocks this
    // signal and calls UpdateActions once itself.
    connect(lvKeywords, &QListWidget::itemChanged, this, &TfrmKeywordsFromBox::UpdateActions);
    connect(cbKeybox, &QComboBox::currentIndexChanged, this, &TfrmKeywordsFromBox::cbKeyboxChange);

    // One entry per template in store order, because cbKeyboxChange uses the combo box index as
    // the template index. Sorting the combo box would show the wrong keywords.
    for (int i = 0; FStore && i < FStore->GetTemplates()->Count(); ++i)
        cbKeybox->addItem(FStore->GetTemplates()->GetItem(i)->GetName());
    cbKeybox->setCurrentIndex(cbKeybox->count() > 0 ? 0 : -1);
    // Called directly because setCurrentIndex emits nothing when the index does not change. With
    // no lists at all, this call is what disables OK and the check actions.
    cbKeyboxChange();
}

void TfrmKeywordsFromBox::cbKeyboxChange()
{
    // Setting flags and check states would emit itemChanged for each entry, and each signal would
    // make UpdateActions scan the whole list again.
    const QSignalBlocker blocker(lvKeywords);
    lvKeywords->clear();
    const int index = cbKeybox->currentIndex();
    // A missing store, no selection or a template of another class gives null, and the list then
    // stays empty.
    const auto *list = FStore && index >= 0
                           ? qobject_cast<const TKeywordsTemplateItem *>(FStore->GetTemplates()->GetItem(index))
                           : nullptr;
    if (list) {
        for (const TKeywordItem *keyword : *list->GetKeywordItems()) {
            auto *entry = new QListWidgetItem(keyword->GetText(), lvKeywords);
            // The flag lets the user toggle the box; the check state set next makes it appear
            // ticked.
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Checked);
        }
    }
    UpdateActions();
}

void TfrmKeywordsFromBox::SetAllChecks(bool checked)
{
    const QSignalBlocker blocker(lvKeywords);
    for (int i = 0; i < lvKeywords->count(); ++i)
        lvKeywords->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    UpdateActions();
}

// Ticked, unticked, ticked becomes unticked, ticked, unticked. Inverting a fully ticked list
// leaves nothing ticked and so disables OK.
void TfrmKeywordsFromBox::InvertChecks()
{
    const QSignalBlocker blocker(lvKeywords);
    for (int i = 0; i < lvKeywords->count(); ++i) {
        QListWidgetItem *entry = lvKeywords->item(i);
        entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    UpdateActions();
}

QStringList TfrmKeywordsFromBox::CheckedKeywords() const
{
    QStringList keywords;
    for (int i = 0; i < lvKeywords->count(); ++i)
        if (lvKeywords->item(i)->checkState() == Qt::Checked)
            keywords << lvKeywords->item(i)->text();
    return keywords;
}

void TfrmKeywordsFromBox::UpdateActions()
{
    const bool anyChecked = !CheckedKeywords().isEmpty();
    const bool anyEntry = lvKeywords->count() > 0;
    acUncheckAll->setEnabled(anyChecked);
    // OK needs at least one tick, so an accepted dialog does not return an empty list.
    btnOK->setEnabled(anyChecked);
    acCheckAll->setEnabled(anyEntry);
    acInvert->setEnabled(anyEntry);
}

bool SelectKeywordsFromBox(QStringList &keywords)
{
    const qv::TSharedStores *stores = qv::SharedStores();
    // Without shared stores the dialog still opens, but it is empty and can only be cancelled.
    TfrmKeywordsFromBox dialog(stores ? stores->Keywords : nullptr, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Assigned only after OK, so cancelling leaves the caller's list untouched; former entries are
    // replaced, not extended.
    keywords = dialog.CheckedKeywords();
    return true;
}

} // namespace qvKeywords
