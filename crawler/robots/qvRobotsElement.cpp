/*
 * Edits one element of a robots.txt document in a dialog with a page for each kind of element.
 * Load copies the element into FElement, the pages and the record list work on that copy, and
 * Store writes it back after OK, so Cancel leaves the caller's element unchanged. The records of
 * an exclusion block are changed in FElement at once, while the plain fields are read only by
 * Store. UpdateButtons keeps OK disabled until the chosen kind has what it needs.
 */
#include "qvRobotsElement.h"

#include "qvRobotsItemEdit.h"

#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace qvRobots {

namespace {

// The help topic of the element dialog.
constexpr int kElementHelpContext = 42;
QString RobotsElementText(const char *key) { return qv::qvText(QStringLiteral("qvRobotsElement"), QString::fromLatin1(key)); }
// The record list borrows its column titles from the main editor's texts.
QString EditorText(const char *key) { return qv::qvText(QStringLiteral("qvRobotsEditor"), QString::fromLatin1(key)); }
} // namespace

TfrmRobotsElement::TfrmRobotsElement(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(RobotsElementText("Caption"));
    cbElementType = new QComboBox;
    // This order has to match both the values of TRobotsElementType and the order of the pages
    // below: the combo index is cast to the type and also selects the page. A new kind must go to
    // the same position in all three.
    for (TRobotsElementType kind : {reExclusion, reSitemap, reComment, reCustom})
        cbElementType->addItem(RobotsElementTypeName(kind));
    pcPages = new QStackedWidget;
    pcPages->addWidget(CreateExclusionPage());
    pcPages->addWidget(CreateSitemapPage());
    pcPages->addWidget(CreateCommentPage());
    pcPages->addWidget(CreateCustomPage());
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Buttons, &QDialogButtonBox::helpRequested, this, [] { qv::ShowHelpContext(kElementHelpContext); });

    auto *top = new QFormLayout;
    top->addRow(RobotsElementText("lblElementType"), cbElementType);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pcPages);
    layout->addWidget(Buttons);

    // Connected only after the items were added and the pages and buttons built, since adding the
    // first item already changes the index and UpdateButtons needs those widgets.
    connect(cbElementType, &QComboBox::currentIndexChanged, this, [this](int index) {
        pcPages->setCurrentIndex(index);
        UpdateButtons();
    });
    // Just the fields that decide whether OK is allowed are watched; the others may stay empty.
    for (QLineEdit *edit : {edtURL, edtCommentComments, edtCustomName})
        connect(edit, &QLineEdit::textChanged, this, &TfrmRobotsElement::UpdateButtons);
    resize(560, 380);
}

QWidget *TfrmRobotsElement::CreateExclusionPage()
{
    auto *page = new QWidget;
    // Row i of this list stands for record i of FElement.Records. Each method that adds or removes
    // one has to do the same to the other, because rows are used directly as record indexes.
    lvSubItems = new QTreeWidget;
    lvSubItems->setRootIsDecorated(false);
    // Several rows can be deleted together, while EditRecord works on the current row alone.
    lvSubItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvSubItems->setHeaderLabels({EditorText("colType"), EditorText("colValue"), EditorText("colComments")});
    btnAddRobot = new QPushButton(RobotsElementText("btnAddRobot"));
    btnAddPath = new QPushButton(RobotsElementText("btnAddPath"));
    btnEdit = new QPushButton(RobotsElementText("btnEdit"));
    btnDelete = new QPushButton(RobotsElementText("btnDelete"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAddRobot, btnAddPath, btnEdit, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvSubItems);
    layout->addLayout(buttons);
    connect(btnAddRobot, &QPushButton::clicked, this, &TfrmRobotsElement::AddRobot);
    connect(btnAddPath, &QPushButton::clicked, this, &TfrmRobotsElement::AddPath);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmRobotsElement::EditRecord);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmRobotsElement::DeleteRecords);
    connect(lvSubItems, &QTreeWidget::itemDoubleClicked, this, &TfrmRobotsElement::EditRecord);
    connect(lvSubItems, &QTreeWidget::itemSelectionChanged, this, &TfrmRobotsElement::UpdateButtons);
    return page;
}

QWidget *TfrmRobotsElement::CreateSitemapPage()
{
    auto *page = new QWidget;
    edtURL = new QLineEdit;
    FBrowse = edtURL->addAction(QIcon(), QLineEdit::TrailingPosition);
    FBrowse->setText(QStringLiteral("..."));
    FBrowse->setIconText(QStringLiteral("..."));
    // UpdateButtons enables this action only while the trimmed text passes IsWebURL.
    connect(FBrowse, &QAction::triggered, this, [this] { qv::OpenURL(edtURL->text().trimmed()); });
    edtSitemapComments = new QLineEdit;
    auto *form = new QFormLayout(page);
    form->addRow(RobotsElementText("lblURL"), edtURL);
    form->addRow(new QLabel(RobotsElementText("lblHint") + QStringLiteral(" http://www.example.com/sitemap.xml")));
    form->addRow(RobotsElementText("lblComments"), edtSitemapComments);
    return page;
}

QWidget *TfrmRobotsElement::CreateCommentPage()
{
    auto *page = new QWidget;
    edtCommentComments = new QLineEdit;
    auto *form = new QFormLayout(page);
    form->addRow(RobotsElementText("lblComments"), edtCommentComments);
    return page;
}

QWidget *TfrmRobotsElement::CreateCustomPage()
{
    auto *page = new QWidget;
    edtCustomName = new QLineEdit;
    edtCustomValue = new QLineEdit;
    edtCustomComments = new QLineEdit;
    auto *form = new QFormLayout(page);
    form->addRow(RobotsElementText("lblCustomName"), edtCustomName);
    form->addRow(RobotsElementText("lblCustomValue"), edtCustomValue);
    form->addRow(RobotsElementText("lblComments"), edtCustomComments);
    return page;
}

void TfrmRobotsElement::Load(const TQVRobotsElement &element, bool isNew)
{
    // AssignTo copies from the object it is called on into its argument, so FElement becomes the
    // working copy here; Store uses it the other way round.
    element.AssignTo(FElement);
    cbElementType->setCurrentIndex(int(FElement.ElementType));
    pcPages->setCurrentIndex(int(FElement.ElementType));
    // The kind can be chosen for a new element only.
    cbElementType->setEnabled(isNew);
    // Fields of the other kinds are emptied, so that a custom line's value, for instance, does not
    // turn up as a sitemap URL.
    edtURL->setText(FElement.ElementType == reSitemap ? FElement.Value : QString());
    edtSitemapComments->setText(FElement.ElementType == reSitemap ? FElement.Comment : QString());
    edtCommentComments->setText(FElement.ElementType == reComment ? FElement.Comment : QString());
    const bool custom = FElement.ElementType == reCustom;
    edtCustomName->setText(custom ? FElement.Name : QString());
    edtCustomValue->setText(custom ? FElement.Value : QString());
    edtCustomComments->setText(custom ? FElement.Comment : QString());
    lvSubItems->clear();
    for (int i = 0; i < FElement.Records.Count(); ++i)
        InsertRow(i);
    // The type change above may have run UpdateButtons on fields not yet filled, so the state is
    // worked out again from the final contents.
    UpdateButtons();
}

void TfrmRobotsElement::Store(TQVRobotsElement &element)
{
    // Reads back only the fields of the chosen kind, trimmed, into the working copy, then copies
    // the whole of it to the caller's element.
    FElement.ElementType = TRobotsElementType(cbElementType->currentIndex());
    switch (FElement.ElementType) {
    // Nothing to collect: the records were already changed in FElement while the user worked on
    // the list.
    case reExclusion:
        break;
    case reSitemap:
        FElement.Value = edtURL->text().trimmed();
        FElement.Comment = edtSitemapComments->text().trimmed();
        break;
    case reComment:
        FElement.Comment = edtCommentComments->text().trimmed();
        break;
    case reCustom:
        FElement.Name = edtCustomName->text().trimmed();
        FElement.Value = edtCustomValue->text().trimmed();
        FElement.Comment = edtCustomComments->text().trimmed();
        break;
    }
    // Only a block has records; a block changed into another kind drops them.
    if (FElement.ElementType != reExclusion)
        FElement.Records.Clear();
    FElement.AssignTo(element);
}

// The record must already be at this index in FElement.Records, since FillRow reads it from there.
void TfrmRobotsElement::InsertRow(int row)
{
    lvSubItems->insertTopLevelItem(row, new QTreeWidgetItem);
    FillRow(row);
}

void TfrmRobotsElement::FillRow(int row)
{
    const TQVRobotsRecord *record = FElement.Records.GetItem(row);
    QTreeWidgetItem *item = lvSubItems->topLevelItem(row);
    item->setText(0, record->ItemType);
    item->setText(1, record->Name);
    item->setText(2, record->Comments);
}

void TfrmRobotsElement::AddRobot()
{
    AddRecord(FElement.Records.AddAgent());
}

void TfrmRobotsElement::AddPath()
{
    AddRecord(FElement.Records.AddDisallow());
}

// Takes a record that is already in the list and keeps it only if its dialog is confirmed. Its
// index is looked up rather than assumed: a record at index 2 gets row 2, and the rows from there
// on move down by one, as the records did.
void TfrmRobotsElement::AddRecord(TQVRobotsRecord *record)
{
    // The row goes where the record went: a robot after the leading robots, a path last.
    if (EditRobotsRecord(*record, true, this))
        InsertRow(FElement.Records.IndexOf(record));
    else
        FElement.Records.Delete(FElement.Records.IndexOf(record));
    UpdateButtons();
}

void TfrmRobotsElement::EditRecord()
{
    const int row = lvSubItems->indexOfTopLevelItem(lvSubItems->currentItem());
    // Without a current item the index is -1. A double click and the button both arrive here.
    if (row < 0 || row >= FElement.Records.Count())
        return;
    // Changes the record of the working copy in place, so cancelling the outer dialog still
    // discards the edit.
    if (EditRobotsRecord(*FElement.Records.GetItem(row), false, this))
        FillRow(row);
}

void TfrmRobotsElement::DeleteRecords()
{
    QList<int> rows;
    for (QTreeWidgetItem *item : lvSubItems->selectedItems())
        rows << lvSubItems->indexOfTopLevelItem(item);
    if (rows.isEmpty()
        || QMessageBox::question(this, windowTitle(), RobotsElementText("IDS_0"), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Deletes from the bottom up, so that the remaining indexes stay valid. With rows 1 and 3
    // selected, removing 1 first would move the old row 4 to index 3, and the wrong record would
    // go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        // takeTopLevelItem hands the item over to the caller, which therefore has to delete it.
        delete lvSubItems->takeTopLevelItem(row);
        FElement.Records.Delete(row);
    }
    // Removing a selected row can trigger an update while its record is still in the list, so the
    // count is checked once more after the last deletion.
    UpdateButtons();
}

void TfrmRobotsElement::UpdateButtons()
{
    const bool selected = !lvSubItems->selectedItems().isEmpty();
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
    // Stays false for an index that matches none of the kinds. A block needs at least one record,
    // a sitemap a web URL, a comment some text and a custom line a name.
    bool ok = false;
    switch (TRobotsElementType(cbElementType->currentIndex())) {
    case reExclusion: ok = FElement.Records.Count() > 0; break;
    case reSitemap: ok = IsWebURL(edtURL->text().trimmed()); break;
    case reComment: ok = !edtCommentComments->text().trimmed().isEmpty(); break;
    case reCustom: ok = !edtCustomName->text().trimmed().isEmpty(); break;
    }
    // For a sitemap, ok already means a usable URL, so the same result decides whether it can be
    // opened.
    FBrowse->setEnabled(cbElementType->currentIndex() == reSitemap && ok);
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

// The caller's element is written only after OK. A false result therefore means it is unchanged,
// which lets the editor frame drop a new element or leave an existing one alone.
bool EditRobotsElement(TQVRobotsElement &Element, bool IsNew, QWidget *parent)
{
    TfrmRobotsElement dialog(parent);
    dialog.Load(Element, IsNew);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(Element);
    return true;
}

} // namespace qvRobots
