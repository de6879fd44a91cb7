/*
 * Shows one button per account and hands the clicked one to the caller's fill function. A button's
 * group id is its account's position in FAccounts, which ties the click back to the account. A
 * click, Cancel and the loss of focus all end in close(), which also deletes the window. A guarded
 * global pointer remembers the latest chooser and becomes null when that is gone.
 */
#include "qvSelectAccount.h"

#include "qvSocialLogins.h"

#include "data/qvTextTable.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace qvSocial {

namespace {

constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 2;
constexpr int kPictureMargin = 4;

QPointer<TfrmSelectAccount> g_chooser; // main thread

QString SelectAccountText(const char *key) { return qv::qvText(QStringLiteral("qvSelectAccount"), QString::fromLatin1(key)); }

} // namespace

TfrmSelectAccount::TfrmSelectAccount(QWidget *owner, TFillAccount fill)
    : QWidget(owner, Qt::Tool), FFill(std::move(fill))
{
    setObjectName(QStringLiteral("frmSelectAccount"));
    // close() thereby ends the object's life, so holders of the pointer should go through
    // CurrentSelectAccount or a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SelectAccountText("Caption"));
    lblInstruction = new QLabel(SelectAccountText("lblInstruction"));
    FGroup = new QButtonGroup(this);
    FGroup->setExclusive(true);
    auto *panel = new QWidget;
    FButtons = new QVBoxLayout(panel);
    FButtons->setContentsMargins(0, 0, 0, 0);
    FButtons->setSpacing(kButtonGap);
    // The stretch takes the spare height and keeps the buttons at the top; AddAccounts relies on
    // it being the last item.
    FButtons->addStretch();
    FScroll = new QScrollArea;
    FScroll->setWidgetResizable(true);
    FScroll->setWidget(panel);
    btnCancel = new QPushButton(SelectAccountText("btnCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstruction);
    layout->addWidget(FScroll, 1);
    layout->addLayout(bottom);
    resize(420, 240);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(FGroup, &QButtonGroup::buttonClicked, this, &TfrmSelectAccount::AccountClick);
}

void TfrmSelectAccount::AddAccounts(const TSocialAccountsArray &accounts)
{
    for (TSocialAccount *account : accounts) {
        // A flat push button: unlike a tool button it puts its caption at its left edge.
        auto *button = new QPushButton;
        button->setFlat(true);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(kButtonHeight);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: %1px; padding-right: %1px; }")
                                  .arg(kPictureMargin));
        button->setText(AccountButtonCaption(*account));
        button->setToolTip(AccountButtonHint(*account));
        if (account->HasFavIcon())
            button->setIcon(QPixmap::fromImage(account->FavIcon()));
        // The id is the list's size before the append, so the third account gets id 2 and sits at
        // FAccounts[2]. The two statements must stay in this order.
        FGroup->addButton(button, int(FAccounts.size()));
        FAccounts << account;
        FButtons->insertWidget(FButtons->count() - 1, button); // above the closing stretch
    }
    FitWidthToCaptions();
}

// Widens the window but does not narrow it, except to the screen's width. With a widest button of
// 500 and 40 for frame, bar and margins, a window of 420 grows to 540.
void TfrmSelectAccount::FitWidthToCaptions()
{
    int widest = 0;
    for (QAbstractButton *button : FGroup->buttons())
        widest = qMax(widest, button->sizeHint().width());
    // The scroll area's frame and bar, the window's margins.
    const int chrome = 2 * FScroll->frameWidth() + FScroll->verticalScrollBar()->sizeHint().width()
                       + layout()->contentsMargins().left() + layout()->contentsMargins().right();
    int width = qMax(this->width(), widest + chrome);
    if (const QScreen *screen = this->screen())
        width = qMin(width, screen->availableGeometry().width());
    resize(width, height());
}

QList<QAbstractButton *> TfrmSelectAccount::AccountButtons() const { return FGroup->buttons(); }

void TfrmSelectAccount::AccountClick(QAbstractButton *button)
{
    // Gives null for an id outside the list and for an account deleted while the chooser was open;
    // the click then merely closes the window.
    const QPointer<TSocialAccount> account = FAccounts.value(FGroup->id(button));
    try {
        if (account && FFill)
            FFill(*account);
    } catch (const std::exception &) {
        // the page may be gone: nothing to fill
    }
    // Reached after a failed fill too. The deletion waits for the event loop, so the object
    // remains valid until this handler has returned.
    close();
}

void TfrmSelectAccount::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing the focus counts only after having had it; otherwise a change during opening could
    // close the chooser before it is usable.
    if (isActiveWindow())
        FWasActive = true;
    else if (FWasActive)
        close(); // the focus went elsewhere
}

TfrmSelectAccount *ShowSelectAccount(const TSocialAccountsArray &accounts, QWidget *owner, TFillAccount fill)
{
    auto *chooser = new TfrmSelectAccount(owner, std::move(fill));
    chooser->AddAccounts(accounts);
    if (owner) {
        const QWidget *window = owner->window();
        // Placed after AddAccounts, which may have widened the window. For an owner centred at
        // (500, 400) and a chooser of 420 by 240, whose centre is (209, 119), the top left corner
        // becomes (291, 281).
        chooser->move(window->geometry().center() - chooser->rect().center());
    }
    // An earlier chooser is not closed here; it merely stops being the current one.
    g_chooser = chooser;
    chooser->show();
    chooser->activateWindow();
    return chooser;
}

TfrmSelectAccount *CurrentSelectAccount() { return g_chooser.data(); }

} // namespace qvSocial
