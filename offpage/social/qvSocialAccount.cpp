/*
 * Edits one account through a modal dialog that works on copies: Fill loads the fields, the user
 * changes them, and Store writes them back only after OK. FItem is a private scratch account that
 * holds the icon and the address it is fetched for, so a new icon does not reach the real account
 * before OK. UpdateActions derives the state of the buttons from the fields and runs after the
 * changes that affect them. The bookmark edit line follows the selected list row and supplies the
 * text for Add, Replace and Open.
 */
#include "qvSocialAccount.h"

#include "qvSocialClasses.h"
#include "qvSocialFavIcon.h"

#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvTextBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qvSocial {

namespace {

constexpr int kHelpNew = 84;
constexpr int kHelpProperties = 86;

QString SocialAccountText(const char *key) { return qv::qvText(QStringLiteral("qvSocialAccount"), QString::fromLatin1(key)); }

// A field of spaces alone counts as empty.
bool Blank(const QLineEdit *edit) { return edit->text().trimmed().isEmpty(); }

} // namespace

TfrmSocialAccount::TfrmSocialAccount(QWidget *parent) : QDialog(parent), FItem(std::make_unique<TSocialAccount>())
{
    setObjectName(QStringLiteral("frmSocialAccount"));
    setWindowTitle(SocialAccountText("Caption"));
    PageControl = new QTabWidget;
    PageControl->addTab(CreateGeneralPage(), SocialAccountText("tsGeneral"));
    PageControl->addTab(CreateBookmarksPage(), SocialAccountText("tsBookmarks"));
    btnOK = new QPushButton(SocialAccountText("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(SocialAccountText("btnCancel"));
    btnHelp = new QPushButton(SocialAccountText("btnHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // There is no further check on accepting: the required fields are enforced solely by
    // UpdateActions, which disables OK while one is blank.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { qv::ShowHelpContext(HelpContext()); });
    // The edit fields are created by the two page methods, so these connections must come after
    // them. The address is left out because no button depends on it.
    for (QLineEdit *edit : {edtName, edtUserName, edtPassword, edtBookmark})
        connect(edit, &QLineEdit::textChanged, this, &TfrmSocialAccount::UpdateActions);
    // Also runs when rows are added or removed, if the current row changes with them; -1 means no
    // row and empties the edit line.
    connect(lbBookmarks, &QListWidget::currentRowChanged, this, [this](int row) {
        edtBookmark->setText(row >= 0 ? lbBookmarks->item(row)->text() : QString());
        UpdateActions();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSocialAccount::btnAddClick);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmSocialAccount::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSocialAccount::btnDeleteClick);
    connect(btnOpenURL, &QPushButton::clicked, this, [this] { qv::OpenURL(edtBookmark->text().trimmed()); });
    connect(btnUpdateIcon, &QPushButton::clicked, this, &TfrmSocialAccount::btnUpdateIconClick);
    UpdateActions();
}

TfrmSocialAccount::~TfrmSocialAccount() = default;

QWidget *TfrmSocialAccount::CreateGeneralPage()
{
    auto *page = new QWidget;
    edtName = new QLineEdit;
    edtURL = new QLineEdit;
    edtUserName = new QLineEdit;
    edtPassword = new QLineEdit;
    edtPassword->setEchoMode(QLineEdit::Password);
    reComments = new qv::TQVPlainTextEdit;
    reComments->setTabChangesFocus(true);
    Image1 = new QLabel;
    Image1->setFixedSize(TSocialAccount::kIconSize, TSocialAccount::kIconSize);
    btnUpdateIcon = new QPushButton(SocialAccountText("btnUpdateIcon"));
    auto *icon = new QHBoxLayout;
    icon->addWidget(Image1);
    icon->addWidget(btnUpdateIcon);
    icon->addStretch();
    auto *form = new QFormLayout(page);
    form->addRow(SocialAccountText("lblName"), edtName);
    form->addRow(SocialAccountText("lblURL"), edtURL);
    form->addRow(SocialAccountText("lblUserName"), edtUserName);
    form->addRow(SocialAccountText("lblPassword"), edtPassword);
    form->addRow(SocialAccountText("lblComments"), reComments);
    form->addRow(QString(), icon);
    return page;
}

QWidget *TfrmSocialAccount::CreateBookmarksPage()
{
    auto *page = new QWidget;
    lbBookmarks = new QListWidget;
    edtBookmark = new QLineEdit;
    btnAdd = new QPushButton(SocialAccountText("btnAdd"));
    btnReplace = new QPushButton(SocialAccountText("btnReplace"));
    btnDelete = new QPushButton(SocialAccountText("btnDelete"));
    btnOpenURL = new QPushButton(SocialAccountText("btnOpenURL"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnAdd, btnReplace, btnDelete, btnOpenURL})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(SocialAccountText("lblBookmarks")));
    layout->addWidget(lbBookmarks, 1);
    layout->addWidget(edtBookmark);
    layout->addLayout(buttons);
    return page;
}

int TfrmSocialAccount::HelpContext() const { return FNew ? kHelpNew : kHelpProperties; }

// Must run before the dialog is shown, as it also decides between the captions and help topics for
// a new and an existing account.
void TfrmSocialAccount::Fill(const TSocialAccount &account, bool isNew)
{
    FNew = isNew;
    setWindowTitle(isNew ? SocialAccountText("IDS_3") : SocialAccountText("IDS_4"));
    edtName->setText(account.GetName());
    edtURL->setText(account.GetURL());
    edtUserName->setText(account.GetUserName());
    edtPassword->setText(account.GetPassword());
    reComments->setPlainText(account.GetComments());
    // The scratch account gets only the address and the icon; the other values live in the fields
    // until Store reads them.
    FItem->SetURL(account.GetURL());
    FItem->SetFavIcon(account.FavIcon());
    ShowIcon();
    lbBookmarks->clear();
    lbBookmarks->addItems(account.GetBookmarks());
    lbBookmarks->setCurrentRow(lbBookmarks->count() > 0 ? 0 : -1);
    // Set directly as well, because an empty list keeps its row at -1 and then sends no change
    // signal; text left in the edit line would stay.
    edtBookmark->setText(lbBookmarks->currentItem() ? lbBookmarks->currentItem()->text() : QString());
    UpdateActions();
}

// Overwrites the account's values with the fields and replaces its bookmarks as a whole, in list
// order, so deleted ones disappear too.
void TfrmSocialAccount::Store(TSocialAccount &account) const
{
    account.SetName(edtName->text());
    account.SetURL(edtURL->text());
    account.SetUserName(edtUserName->text());
    account.SetPassword(edtPassword->text());
    account.SetComments(reComments->toPlainText());
    QStringList bookmarks;
    for (int i = 0; i < lbBookmarks->count(); ++i)
        bookmarks << lbBookmarks->item(i)->text();
    account.SetBookmarks(bookmarks);
    account.SetFavIcon(FItem->FavIcon());
}

void TfrmSocialAccount::ShowIcon() { Image1->setPixmap(QPixmap::fromImage(FItem->FavIcon())); }

// Takes a web address that is not yet in the list. MatchFixedString compares the whole text
// without regard to case, so an address differing only in capitals counts as a duplicate.
bool TfrmSocialAccount::BookmarkCanBeAdded() const
{
    const QString address = edtBookmark->text().trimmed();
    return IsWebURL(address) && lbBookmarks->findItems(address, Qt::MatchFixedString).isEmpty();
}

void TfrmSocialAccount::UpdateActions()
{
    btnOK->setEnabled(!Blank(edtName) && !Blank(edtUserName) && !Blank(edtPassword));
    btnAdd->setEnabled(BookmarkCanBeAdded());
    // Replace shares the rule of Add and reads its fresh state, so the line for Add has to come
    // first.
    btnReplace->setEnabled(btnAdd->isEnabled());
    btnDelete->setEnabled(lbBookmarks->currentRow() >= 0);
    btnOpenURL->setEnabled(IsWebURL(edtBookmark->text().trimmed()));
}

void TfrmSocialAccount::btnAddClick()
{
    if (!BookmarkCanBeAdded())
        return;
    lbBookmarks->addItem(edtBookmark->text().trimmed());
    // Selecting the new row puts its trimmed text into the edit line and updates the buttons; the
    // address is now in the list, so Add turns off.
    lbBookmarks->setCurrentRow(lbBookmarks->count() - 1);
}

void TfrmSocialAccount::btnReplaceClick()
{
    // Replacing additionally needs a current row, which the shared rule does not check.
    if (!BookmarkCanBeAdded() || !lbBookmarks->currentItem())
        return;
    lbBookmarks->currentItem()->setText(edtBookmark->text().trimmed());
    // Changing an item's text does not change the current row, so no signal updates the buttons
    // and it is done here.
    UpdateActions();
}

void TfrmSocialAccount::btnDeleteClick()
{
    // takeItem removes the row and passes its ownership to the caller, hence the delete. Without a
    // current row it returns nullptr, and deleting that does nothing.
    delete lbBookmarks->takeItem(lbBookmarks->currentRow());
    UpdateActions();
}

void TfrmSocialAccount::btnUpdateIconClick()
{
    // Uses the address as typed now, which may differ from the one the dialog was filled with. If
    // the download fails, the picture shown stays.
    FItem->SetURL(edtURL->text());
    if (DownloadFavIcon(*FItem))
        ShowIcon();
}

// Returns true only if the user pressed OK; otherwise the account is untouched. Saving it to the
// file is left to the caller.
bool ShowSocialAccountDialog(TSocialAccount &account, bool isNew, QWidget *parent)
{
    TfrmSocialAccount dialog(parent);
    dialog.Fill(account, isNew);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(account);
    return true;
}

} // namespace qvSocial
