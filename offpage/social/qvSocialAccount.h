#pragma once
// "Social Account": the properties of one saved login (name, address, user name, password,
// comments, icon) and its bookmark addresses. The dialog works on a copy; the account changes
// only on OK, and the caller saves the store.

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qvSocial {

class TSocialAccount;

class TfrmSocialAccount : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSocialAccount(QWidget *parent = nullptr);
    ~TfrmSocialAccount() override;

    // Fills the controls from the account; IsNew picks caption and help.
    void Fill(const TSocialAccount &account, bool isNew);
    // Writes the controls and the working icon to the account.
    void Store(TSocialAccount &account) const;
    void UpdateActions();
    int HelpContext() const;

    QTabWidget *PageControl = nullptr;
    QLineEdit *edtName = nullptr, *edtURL = nullptr, *edtUserName = nullptr, *edtPassword = nullptr;
    QPlainTextEdit *reComments = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *btnUpdateIcon = nullptr;
    QListWidget *lbBookmarks = nullptr;
    QLineEdit *edtBookmark = nullptr;
    QPushButton *btnAdd = nullptr, *btnReplace = nullptr, *btnDelete = nullptr, *btnOpenURL = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
    QWidget *CreateGeneralPage();
    QWidget *CreateBookmarksPage();
    void ShowIcon();
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnUpdateIconClick();
    bool BookmarkCanBeAdded() const;

    std::unique_ptr<TSocialAccount> FItem; // the working copy that holds the icon
    bool FNew = false;
};

// Shows the dialog for the account; true when the user confirmed with OK (the account then
// holds the dialog's values).
bool ShowSocialAccountDialog(TSocialAccount &account, bool isNew, QWidget *parent = nullptr);

} // namespace qvSocial
