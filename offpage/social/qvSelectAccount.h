#pragma once
// "Select Account": the small chooser the social browser shows when several saved accounts fit
// a login page. One flat button per account; a click fills that account into the page and
// closes the chooser, as do Cancel and the loss of focus. It exists only while it is shown.

#include "qvSocialClasses.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qvSocial {

using TFillAccount = std::function<void(TSocialAccount &account)>;

class TfrmSelectAccount : public QWidget
{
    Q_OBJECT
public:
    TfrmSelectAccount(QWidget *owner, TFillAccount fill);

    void AddAccounts(const TSocialAccountsArray &accounts);
    QList<QAbstractButton *> AccountButtons() const;

    QLabel *lblInstruction = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void AccountClick(QAbstractButton *button);
    // Wide enough for the longest caption (60 characters and "..."), as far as the screen is.
    void FitWidthToCaptions();

    TFillAccount FFill;
    QButtonGroup *FGroup = nullptr;
    QVBoxLayout *FButtons = nullptr;
    QScrollArea *FScroll = nullptr;
    QList<QPointer<TSocialAccount>> FAccounts; // by button id
    bool FWasActive = false;
};

// Shows a new chooser for the accounts, centred on the owner's window, and makes it the
// current one; fill runs for the account the user clicks.
TfrmSelectAccount *ShowSelectAccount(const TSocialAccountsArray &accounts, QWidget *owner, TFillAccount fill);
// The chooser shown last while it exists, else nullptr.
TfrmSelectAccount *CurrentSelectAccount();

} // namespace qvSocial
