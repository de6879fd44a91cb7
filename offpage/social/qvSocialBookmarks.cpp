// The social browser's window: tool bar, browser, offer bars, favourites, registration.

#include "qvSocialBookmarks.h"

#include "qvFavorites.h"
#include "qvSocialPageScripts.h"
#include "qvSocialSeal.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "app/qvViewRegistry.h"
#include "browser/WebBrowser2.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "widgets/qvEditableBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace qvSocial {

namespace {

constexpr int kLoadFormDelayMs = 1000;  // after the last load: a page's scripts build forms late
constexpr int kOfferTimeoutMs = 15000; // an unanswered offer goes away

QString SocialBookmarksText(const char *key) { return qv::qvText(QStringLiteral("qvSocialBookmarks"), QString::fromLatin1(key)); }

// Single shot, so each start() gives one timeout. Calling start() on a running timer begins the
// full interval again: with loads ending at 0 ms and 600 ms, the form delay runs out once, at 1600
// ms.
QTimer *NewTimer(QObject *owner, int milliseconds)
{
    auto *timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(milliseconds);
    return timer;
}

// False for an empty address and for about: pages such as about:blank, where there is nothing to
// reload.
bool HoldsDocument(const TWebBrowser2 *browser)
{
    const QUrl url = browser->url();
    return !url.isEmpty() && url.scheme() != QLatin1String("about");
}

} // namespace

TfrmSocialBookmarks::TfrmSocialBookmarks(QWidget *parent) : TQVCustomForm(parent) { FormCreate(); }

TfrmSocialBookmarks::~TfrmSocialBookmarks()
{
    // Raised before anything is torn down, because the script answers that arrive while the page
    // is deleted test it and return before they touch a member.
    FDestroying = true;
    // The browser outlives the timers and bars among the children: it must not call back.
    wbBrowser->disconnect(this);
    wbBrowser->page()->disconnect(this);
    // A page answers its pending scripts as it goes; it goes here, while this is still the
    // window the answers expect, not later among the children of a half destroyed widget.
    delete wbBrowser;
    wbBrowser = nullptr;
}

// Builds the widgets first, then the connections, and calls UpdateActions last, since that reads
// the browser's history and sets actions that must exist by then.
void TfrmSocialBookmarks::FormCreate()
{
    setObjectName(QStringLiteral("frmSocialBookmarks"));
    setWindowTitle(SocialBookmarksText("Caption"));
    // The key does double duty: it picks the text and becomes the action's object name, so
    // renaming one changes the other.
    const auto action = [this](const char *key, QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), SocialBookmarksText(key), this);
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    acBack = action("acBack", QStyle::SP_ArrowBack);
    acForward = action("acForward", QStyle::SP_ArrowForward);
    acRefresh = action("acRefresh", QStyle::SP_BrowserReload);
    acGo = action("acGo", QStyle::SP_CommandLink);
    acStop = action("acStop", QStyle::SP_BrowserStop);
    acFavorites = action("acFavorites", QStyle::SP_DirHomeIcon);
    // Being checkable, the action passes its new state to acFavoritesExecute as the show argument.
    // VisibilityChanged feeds the real state back through setChecked, which does not emit
    // triggered, so the two cannot chase each other.
    acFavorites->setCheckable(true);

    cbURL = new QComboBox;
    cbURL->setObjectName(QStringLiteral("cbURL"));
    qv::MakeEditable(cbURL);
    // Typed text does not enter the list by itself; UrlChanged puts in the addresses the browser
    // has gone to.
    cbURL->setInsertPolicy(QComboBox::NoInsert);
    cbURL->setDuplicatesEnabled(true); // Enter is Go alone, not also a choice from the list
    cbURL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({acBack, acForward, acRefresh});
    toolBar->addWidget(cbURL);
    toolBar->addActions({acGo, acStop, acFavorites});

    wbBrowser = new TWebBrowser2;
    wbBrowser->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DownloadVideos | DownloadBGSounds
                                  | DownloadInSilentMode);
    TimerLoadForm = NewTimer(this, kLoadFormDelayMs);
    // Each bar has its own timer, because both offers can be open at once and run out at different
    // moments.
    TimerCreatePassword = NewTimer(this, kOfferTimeoutMs);
    TimerUpdatePassword = NewTimer(this, kOfferTimeoutMs);

    // The bars sit between tool bar and page. A hidden one takes no space, so the page moves down
    // while an offer shows; the stretch of 1 gives the browser the remaining height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(CreateCreateBar());
    layout->addWidget(CreateUpdateBar());
    layout->addWidget(wbBrowser, 1);

    // The favourites window reaches the store and the browser through these callbacks. Store() is
    // asked at each call, so a store set later with SetStore is picked up.
    Favorites = new TfrmFavorites(this, TFavoritesHost{[this] { return Store(); },
                                                       [this](const QString &url) { Navigate(url); },
                                                       [this] { return wbBrowser->history(); }});
    connect(Favorites, &TfrmFavorites::VisibilityChanged, acFavorites, &QAction::setChecked);
    connect(acFavorites, &QAction::triggered, this, &TfrmSocialBookmarks::acFavoritesExecute);
    connect(acGo, &QAction::triggered, this, &TfrmSocialBookmarks::acGoExecute);
    connect(cbURL->lineEdit(), &QLineEdit::returnPressed, this, &TfrmSocialBookmarks::acGoExecute);
    // Choosing an entry from the list navigates at once with that entry's text, without passing
    // through acGoExecute.
    connect(cbURL, &QComboBox::textActivated, this, &TfrmSocialBookmarks::Navigate);
    connect(acBack, &QAction::triggered, wbBrowser, &QWebEngineView::back);
    connect(acForward, &QAction::triggered, wbBrowser, &QWebEngineView::forward);
    connect(acRefresh, &QAction::triggered, wbBrowser, &QWebEngineView::reload);
    connect(acStop, &QAction::triggered, wbBrowser, &TWebBrowser2::Stop);
    connect(TimerLoadForm, &QTimer::timeout, this, &TfrmSocialBookmarks::HookLoginForms);
    // A timeout runs the same handler as the Not now button: the offer is dropped, nothing is
    // saved and the host is not put on the ignore list.
    connect(TimerCreatePassword, &QTimer::timeout, this, &TfrmSocialBookmarks::btnCreateNotNowClick);
    connect(TimerUpdatePassword, &QTimer::timeout, this, &TfrmSocialBookmarks::btnUpdateNotNowClick);
    ConnectBrowser();
    UpdateActions();
}

QFrame *TfrmSocialBookmarks::CreateCreateBar()
{
    pnlCreatePassword = new QFrame;
    pnlCreatePassword->setObjectName(QStringLiteral("pnlCreatePassword"));
    pnlCreatePassword->setFrameShape(QFrame::StyledPanel);
    lblCreatePassword = new QLabel;
    // Takes the name of the new account, not a password: OfferCreateAccount puts the captured name
    // in and btnCreatePasswordClick reads the edited text back.
    edtCreatePassword = new QLineEdit;
    btnCreatePassword = new QPushButton(SocialBookmarksText("btnCreatePassword"));
    btnCreateNotNow = new QPushButton(SocialBookmarksText("btnNotNow"));
    btnNever = new QPushButton(SocialBookmarksText("btnNever"));
    auto *bar = new QHBoxLayout(pnlCreatePassword);
    bar->addWidget(lblCreatePassword, 1);
    bar->addWidget(new QLabel(SocialBookmarksText("lblName")));
    bar->addWidget(edtCreatePassword);
    bar->addWidget(btnCreatePassword);
    bar->addWidget(btnCreateNotNow);
    bar->addWidget(btnNever);
    connect(btnCreatePassword, &QPushButton::clicked, this, &TfrmSocialBookmarks::btnCreatePasswordClick);
    connect(btnCreateNotNow, &QPushButton::clicked, this, &TfrmSocialBookmarks::btnCreateNotNowClick);
    connect(btnNever, &QPushButton::clicked, this, &TfrmSocialBookmarks::btnNeverClick);
    // Hidden explicitly, since a child that was not would appear together with the window.
    // OfferCreateAccount shows it.
    pnlCreatePassword->hide();
    return pnlCreatePassword;
}

// Has neither a name field nor a Never button, because this offer concerns an account that is
// already in the store.
QFrame *TfrmSocialBookmarks::CreateUpdateBar()
{
    pnlUpdatePassword = new QFrame;
    pnlUpdatePassword->setObjectName(QStringLiteral("pnlUpdatePassword"));
    pnlUpdatePassword->setFrameShape(QFrame::StyledPanel);
    lblUpdatePassword = new QLabel;
    btnUpdatePassword = new QPushButton(SocialBookmarksText("btnUpdatePassword"));
    btnUpdateNotNow = new QPushButton(SocialBookmarksText("btnNotNow"));
    auto *bar = new QHBoxLayout(pnlUpdatePassword);
    bar->addWidget(lblUpdatePassword, 1);
    bar->addWidget(btnUpdatePassword);
    bar->addWidget(btnUpdateNotNow);
    connect(btnUpdatePassword, &QPushButton::clicked, this, &TfrmSocialBookmarks::btnUpdatePasswordClick);
    connect(btnUpdateNotNow, &QPushButton::clicked, this, &TfrmSocialBookmarks::btnUpdateNotNowClick);
    pnlUpdatePassword->hide();
    return pnlUpdatePassword;
}

// Wires the page to the window. A submitted form travels from the page's script through the bridge
// as JSON to FormSubmitted, which parses it and hands it to CaptureLogin.
void TfrmSocialBookmarks::ConnectBrowser()
{
    TLoginCaptureBridge *bridge = InstallLoginScript(wbBrowser->page());
    connect(bridge, &TLoginCaptureBridge::FormSubmitted, this, &TfrmSocialBookmarks::FormSubmitted);
    connect(wbBrowser, &QWebEngineView::loadStarted, this, [this] {
        FBusy = true;
        UpdateActions();
    });
    // The success flag of loadFinished is not taken, so a stopped or failed load also ends the
    // busy state and starts the form delay.
    connect(wbBrowser, &QWebEngineView::loadFinished, this, [this] {
        FBusy = false;
        TimerLoadForm->start(); // restarted by every load: the forms are hooked after the last
        UpdateActions();
    });
    connect(wbBrowser, &QWebEngineView::urlChanged, this, &TfrmSocialBookmarks::UrlChanged);
    // The address is empty when the pointer leaves a link, which clears the status text again.
    connect(wbBrowser->page(), &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        if (!FDestroying)
            qv::SetStatusText(0, url);
    });
}

void TfrmSocialBookmarks::UrlChanged(const QUrl &url)
{
    // Blank pages stay out of the recent list, and the address box keeps what it showed before.
    if (url.isEmpty() || url.scheme() == QLatin1String("about"))
        return;
    const QString address = url.toString();
    qv::PutOnTopOfRecent(cbURL, address);
    // Index 0 is the address just put on top. Setting it from code does not emit textActivated, so
    // the page is not loaded a second time.
    cbURL->setCurrentIndex(0);
    UpdateActions();
}

// Has to run after every change of load state or address, as nothing else refreshes these four
// actions. Stop and Refresh exclude each other: Stop needs a running load, Refresh an idle browser
// with a document.
void TfrmSocialBookmarks::UpdateActions()
{
    acBack->setEnabled(wbBrowser->history()->canGoBack());
    acForward->setEnabled(wbBrowser->history()->canGoForward());
    acRefresh->setEnabled(HoldsDocument(wbBrowser) && !FBusy);
    acStop->setEnabled(FBusy);
}

void TfrmSocialBookmarks::acGoExecute() { Navigate(cbURL->currentText().trimmed()); }

void TfrmSocialBookmarks::Navigate(const QString &url)
{
    if (url.trimmed().isEmpty())
        return;
    const QUrl address = QUrl::fromUserInput(url.trimmed());
    if (address.isValid())
        wbBrowser->Navigate(address.toString());
}

// Works in screen coordinates, as the favourites are a window of their own. If the browser's top
// right corner is at x = 1200 and the favourites are 300 wide, their left edge goes to 900; their
// height follows the browser's.
void TfrmSocialBookmarks::PlaceFavorites()
{
    const QPoint topRight = wbBrowser->mapToGlobal(QPoint(wbBrowser->width(), 0));
    Favorites->setGeometry(topRight.x() - Favorites->width(), topRight.y(), Favorites->width(), wbBrowser->height());
}

void TfrmSocialBookmarks::acFavoritesExecute(bool show)
{
    if (!show) {
        Favorites->hide();
        return;
    }
    // Placed before it is shown, so it does not first appear at its former position.
    PlaceFavorites();
    Favorites->show();
    Favorites->raise();
    Favorites->activateWindow();
}

void TfrmSocialBookmarks::resizeEvent(QResizeEvent *event)
{
    TQVCustomForm::resizeEvent(event);
    // A hidden favourites window needs no care here, because acFavoritesExecute places it anew
    // before showing it.
    if (Favorites->isVisible())
        PlaceFavorites();
}

bool TfrmSocialBookmarks::Attach(int AView)
{
    TQVCustomForm::Attach(AView);
    // Read again at each attach, so the list matches the store as it is now.
    Favorites->LoadAccounts();
    TellLockedPasswords();
    return true;
}

bool TfrmSocialBookmarks::Deattach()
{
    // The favourites are a separate window and would stay on the screen after the docked form has
    // gone.
    Favorites->hide();
    return true;
}

// A store given to SetStore wins over the shared one. The result is nullptr when there are no
// shared stores or the shared object has another type, so callers must test it.
TSocialWebSiteStorage *TfrmSocialBookmarks::Store() const
{
    if (FStore)
        return FStore;
    const qv::TSharedStores *stores = qv::SharedStores();
    return stores ? qobject_cast<TSocialWebSiteStorage *>(stores->SocialAccounts) : nullptr;
}

// Returns false without a store or when saving throws, and in the second case shows the
// exception's text. The change stays in the store in memory, so a later successful save still
// writes it.
bool TfrmSocialBookmarks::SaveStore()
{
    TSocialWebSiteStorage *store = Store();
    if (!store)
        return false;
    try {
        store->SaveToFile();
        return true;
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Error, SocialBookmarksText("Caption"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Told once per run: the passwords stay in the file, so nothing is lost. A damaged or missing
// key file is named by the seal's own notice, which says the same for every stored password.
void TfrmSocialBookmarks::TellLockedPasswords()
{
    const TSocialWebSiteStorage *store = Store();
    // With no locked password the flag stays down, so a later attach checks again.
    if (FToldLocked || !store || store->LockedPasswords() == 0)
        return;
    FToldLocked = true;
    if (qv::TellSealKeyProblem())
        return;
    qv::AskUser(qv::TAskKind::Warning, SocialBookmarksText("Caption"), qv::FormatText(SocialBookmarksText("IDS_12"), {QString::number(store->LockedPasswords())}));
}

void RegisterSocialBookmarks(qv::ViewRegistry &registry)
{
    // Both registrations pass factories. Store() relies on this one yielding a
    // TSocialWebSiteStorage, since it casts the shared object to that type.
    qv::RegisterSocialAccountsStore([] { return new TSocialWebSiteStorage; });
    registry.Register(QString::fromLatin1(qv::kViewSocialBookmarks),
                      [] { return TQVCustomForm::Create<TfrmSocialBookmarks>(); });
}

} // namespace qvSocial
