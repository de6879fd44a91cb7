/*
 * Builds the three list pages once in the constructor and refills two of them later: the accounts
 * each time the window is shown, the history when its tab is switched to. The link from an account
 * row to its account is kept in FRows, and UpdateListItem and the commands go through AccountOf to
 * follow it. A click on a row ends in the host's Navigate. Delete and Properties change the
 * accounts in memory, bring the list up to date and then save through SaveStore. The window hides
 * itself once it has been active and the focus has gone elsewhere.
 */
#include "qvFavorites.h"

#include "qvSocialAccount.h"
#include "qvSocialLogins.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace qvSocial {

namespace {

constexpr int kWidth = 460;
constexpr int kColumnPadding = 12; // beside a column's widest text

QString FavoritesText(const char *key) { return qv::qvText(QStringLiteral("qvFavorites"), QString::fromLatin1(key)); }

// Picture 0 of the lists: the desktop's small icon of web pages.
QIcon PageIcon() { return QFileIconProvider().icon(QFileInfo(QStringLiteral("page.htm"))); }

QIcon AccountIcon(const TSocialAccount &account)
{
    return account.HasFavIcon() ? QIcon(QPixmap::fromImage(account.FavIcon())) : PageIcon();
}

// A site's icon saved by an earlier capture, else the page icon.
QIcon SiteIcon(const QString &url)
{
    // An empty file name or a failed load both lead to the page icon, so callers get an icon in
    // either case.
    QImage icon;
    const QString file = IconFileNameOf(url);
    return !file.isEmpty() && LoadIconToBitmap(file, icon) ? QIcon(QPixmap::fromImage(icon)) : PageIcon();
}

QTreeWidget *NewList(const QStringList &headers)
{
    auto *list = new QTreeWidget;
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

const QList<TRecommendedSite> &RecommendedSites()
{
    static const QList<TRecommendedSite> sites{
        {"Facebook", "https://www.facebook.com/", "Facebook"},
        {"Twitter", "https://twitter.com/", "Twitter"},
        {"Delicious", "https://del.icio.us/", "Delicious"},
        {"Google+", "https://plus.google.com/", "GooglePlus"},
        {"Myspace", "https://myspace.com/", "Myspace"},
        {"LinkARENA", "https://linkarena.com/", "LinkARENA"},
    };
    return sites;
}

QString RecommendedHomePage(const TRecommendedSite &site)
{
    // The site's name doubles as the key of its setting, so renaming an entry of the table would
    // lose an address stored under the old name.
    return TRegistryIniFile().ReadString(RecommendedSection, QString::fromLatin1(site.Name),
                                         QString::fromLatin1(site.DefaultHomePage));
}

TfrmFavorites::TfrmFavorites(QWidget *owner, TFavoritesHost host) : QWidget(owner, Qt::Tool), FHost(std::move(host))
{
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(FavoritesText("Caption"));
    resize(kWidth, 480);
    PageControl = new QTabWidget;
    PageControl->addTab(CreateAccountsPage(), FavoritesText("tsAccounts"));
    PageControl->addTab(CreateRecommendedPage(), FavoritesText("tsRecommended"));
    PageControl->addTab(CreateHistoryPage(), FavoritesText("tsHistory"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // Connected after the tabs are added, so building the window does not read the history. The
    // page is recognized by its widget, not by its number, and so the tabs may be reordered.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl->widget(page) == tvHistory)
            LoadHistory();
    });
    // A tool window has no Escape of its own, as a dialog has.
    auto *close = new QShortcut(QKeySequence::Cancel, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::hide);
}

QWidget *TfrmFavorites::CreateAccountsPage()
{
    lvAccounts = NewList({FavoritesText("colTitle"), FavoritesText("colUserName"), FavoritesText("colURL")});
    lvAccounts->setRootIsDecorated(true);
    lvAccounts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAccounts->setMouseTracking(true);
    acOpen = new QAction(FavoritesText("acOpen"), this);
    acDelete = new QAction(FavoritesText("acDelete"), this);
    acProperties = new QAction(FavoritesText("acProperties"), this);
    pmAccounts = new QMenu(this);
    pmAccounts->addActions({acOpen, acDelete, acProperties});
    lvAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvAccounts, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateActions();
        pmAccounts->popup(lvAccounts->viewport()->mapToGlobal(pos));
    });
    connect(pmAccounts, &QMenu::aboutToShow, this, &TfrmFavorites::UpdateActions);
    connect(lvAccounts, &QTreeWidget::itemSelectionChanged, this, &TfrmFavorites::UpdateActions);
    // Group rows have no account, so a click on a site's header does nothing here.
    connect(lvAccounts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) {
        if (const TSocialAccount *account = AccountOf(row))
            FHost.Navigate(account->GetURL());
    });
    connect(acOpen, &QAction::triggered, this, &TfrmFavorites::acOpenExecute);
    connect(acDelete, &QAction::triggered, this, &TfrmFavorites::acDeleteExecute);
    connect(acProperties, &QAction::triggered, this, &TfrmFavorites::acPropertiesExecute);
    UpdateActions();
    return lvAccounts;
}

QWidget *TfrmFavorites::CreateRecommendedPage()
{
    lvRecommended = NewList({FavoritesText("colName"), FavoritesText("colURL"), FavoritesText("colComments")});
    for (const TRecommendedSite &site : RecommendedSites()) {
        // Read once while the page is built; a setting changed later shows only in a newly created
        // window.
        const QString home = RecommendedHomePage(site);
        auto *row = new QTreeWidgetItem(lvRecommended, {QString::fromLatin1(site.Name), home,
                                                        FavoritesText(site.CommentKey)});
        row->setIcon(0, SiteIcon(home));
    }
    connect(lvRecommended, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row) { FHost.Navigate(row->text(1)); });
    return lvRecommended;
}

QWidget *TfrmFavorites::CreateHistoryPage()
{
    tvHistory = new QTreeWidget;
    tvHistory->setHeaderHidden(true);
    connect(tvHistory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        const QVariant index = node->data(0, Qt::UserRole);
        // Day folders carry no index, which is how they are told from page nodes; a click on one
        // leaves the window open.
        if (!index.isValid())
            return;
        FHost.Navigate(FHistoryURLs.value(index.toInt()));
        hide();
    });
    return tvHistory;
}

// ---- accounts ----

QTreeWidgetItem *TfrmFavorites::AddGroup(const QString &header)
{
    auto *group = new QTreeWidgetItem(lvAccounts, {header});
    // Enabled but not selectable, so a header cannot become part of the selection the commands
    // work on.
    group->setFlags(Qt::ItemIsEnabled);
    group->setFirstColumnSpanned(true);
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    group->setExpanded(true);
    return group;
}

// Finds a group by its shown header, ignoring case; an account without a site belongs to the group
// of the text "Other". Returns nullptr if no group has that header.
QTreeWidgetItem *TfrmFavorites::GroupOf(const QString &webSite) const
{
    const QString header = webSite.isEmpty() ? FavoritesText("Other") : webSite;
    for (int i = 0; i < lvAccounts->topLevelItemCount(); ++i)
        if (lvAccounts->topLevelItem(i)->text(0).compare(header, Qt::CaseInsensitive) == 0)
            return lvAccounts->topLevelItem(i);
    return nullptr;
}

void TfrmFavorites::LoadAccounts()
{
    // Clearing the list deletes its rows, and FRows is keyed by their addresses, so both must be
    // emptied together; a new row could otherwise meet the entry of a deleted one.
    lvAccounts->clear();
    FRows.clear();
    TSocialWebSiteStorage *store = FHost.Store ? FHost.Store() : nullptr;
    if (!store) {
        UpdateActions();
        return;
    }
    // Groups come before the rows, which fixes their order as the store's order with "Other" last
    // and also shows sites that have no account.
    for (const QString &site : store->WebSites())
        AddGroup(site);
    AddGroup(FavoritesText("Other"));
    for (TSocialAccount *account : *store->GetSocialAccounts()) {
        auto *row = new QTreeWidgetItem;
        // The entry must exist before UpdateListItem runs, as that looks the account up by row.
        // The row has no parent yet; UpdateListItem places it under its group.
        FRows.insert(row, account);
        UpdateListItem(row);
    }
    // Titles and user names shown whole, as far as the window leaves room for the address.
    const std::pair<int, int> columnsAndShares[] = {{0, 60}, {1, 30}}; // percent of the window at most
    for (const auto &[column, share] : columnsAndShares) {
        lvAccounts->resizeColumnToContents(column);
        // At a window width of 460 the title column gets at most 276 pixels and the user name 138.
        // A title needing 100 gets 112 with the padding.
        lvAccounts->setColumnWidth(column, qMin(lvAccounts->columnWidth(column) + kColumnPadding, width() * share / 100));
    }
    UpdateActions();
}

// Serves new rows and edited ones alike: it rewrites the texts and then moves the row if its
// account now belongs to another group. A site without a group gets a new one at the end of the
// list.
void TfrmFavorites::UpdateListItem(QTreeWidgetItem *row)
{
    const TSocialAccount *account = AccountOf(row);
    if (!account)
        return;
    row->setIcon(0, AccountIcon(*account));
    row->setText(0, account->GetName());
    row->setText(1, account->GetUserName());
    row->setText(2, account->GetURL());
    QTreeWidgetItem *group = GroupOf(account->WebSite());
    if (!group)
        group = AddGroup(account->WebSite());
    if (row->parent() == group)
        return;
    // A tree item that still has a parent is ignored by addChild, so the row has to leave its old
    // group first.
    if (QTreeWidgetItem *old = row->parent())
        old->removeChild(row);
    group->addChild(row);
}

// An unknown row, or nullptr, finds no entry and gives a null pointer; so does an account deleted
// since, because the QPointer clears itself.
TSocialAccount *TfrmFavorites::AccountOf(const QTreeWidgetItem *row) const { return FRows.value(row).data(); }

QTreeWidgetItem *TfrmFavorites::SelectedRow() const
{
    for (QTreeWidgetItem *row : lvAccounts->selectedItems())
        if (AccountOf(row))
            return row;
    return nullptr;
}

// The row under the mouse, used when nothing is selected. itemAt expects viewport coordinates,
// hence the mapping from the screen position; empty space and headers give nullptr.
QTreeWidgetItem *TfrmFavorites::HoveredRow() const
{
    QTreeWidgetItem *row = lvAccounts->itemAt(lvAccounts->viewport()->mapFromGlobal(QCursor::pos()));
    return AccountOf(row) ? row : nullptr;
}

void TfrmFavorites::UpdateActions()
{
    const bool row = SelectedRow() || HoveredRow();
    acProperties->setEnabled(row);
    acDelete->setEnabled(row);
    acOpen->setEnabled(row);
}

void TfrmFavorites::acOpenExecute()
{
    // A selected row takes precedence over the one under the mouse. With several selected, the
    // first one that has an account is opened.
    QTreeWidgetItem *row = SelectedRow() ? SelectedRow() : HoveredRow();
    if (const TSocialAccount *account = AccountOf(row))
        FHost.Navigate(account->GetURL());
}

// A failed save is reported and returns false, but the change stays in memory and in the list;
// nothing is rolled back.
bool TfrmFavorites::SaveStore()
{
    TSocialWebSiteStorage *store = FHost.Store();
    try {
        store->SaveToFile();
        return true;
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmFavorites::acDeleteExecute()
{
    TSocialWebSiteStorage *store = FHost.Store ? FHost.Store() : nullptr;
    // The accounts are gathered before anything is deleted, as pointers and not as rows, because
    // the rebuild below destroys the rows.
    QList<TSocialAccount *> accounts;
    for (QTreeWidgetItem *row : lvAccounts->selectedItems())
        if (TSocialAccount *account = AccountOf(row))
            accounts << account;
    // The question stands last in the condition, so the user is asked only if there is a store and
    // at least one account to delete.
    if (!store || accounts.isEmpty() || !qv::AskUser(qv::TAskKind::Confirmation, QString(), FavoritesText("IDS_7")))
        return;
    // From the last to the first, so the indices of those still to go stay valid.
    std::sort(accounts.begin(), accounts.end(),
              [](const TSocialAccount *a, const TSocialAccount *b) { return a->Index() > b->Index(); });
    for (TSocialAccount *account : accounts)
        store->GetSocialAccounts()->Delete(account->Index());
    // Rebuilt before the save, so the list matches the accounts in memory even if writing the file
    // fails.
    LoadAccounts();
    SaveStore();
}

void TfrmFavorites::acPropertiesExecute()
{
    QTreeWidgetItem *row = SelectedRow() ? SelectedRow() : HoveredRow();
    TSocialAccount *account = AccountOf(row);
    // A cancelled dialog leaves the account as it was, so neither the row nor the file needs an
    // update.
    if (!account || !ShowSocialAccountDialog(*account, false, this))
        return;
    UpdateListItem(row);
    SaveStore();
}

// ---- history ----

void TfrmFavorites::LoadHistory()
{
    // The nodes hold indices into FHistoryURLs, so tree and addresses are emptied together and
    // numbered afresh from 0.
    tvHistory->clear();
    FHistoryURLs.clear();
    QWebEngineHistory *history = FHost.History ? FHost.History() : nullptr;
    if (!history)
        return;
    // One folder per day, newest first, each with the pages of that day.
    QMap<QDate, QTreeWidgetItem *> days;
    const QList<QWebEngineHistoryItem> items = history->items();
    // Walked backwards because the history lists its oldest entry first; within a day the latest
    // page thus comes on top.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (!it->isValid() || it->url().scheme() == QLatin1String("about"))
            continue;
        const QDate day = it->lastVisited().date();
        // A reference into the map: a new day starts as nullptr, and the folder assigned below is
        // stored in the map itself, ready for the next page of that day.
        QTreeWidgetItem *&folder = days[day];
        if (!folder) {
            folder = new QTreeWidgetItem({QLocale().toString(day, QLocale::LongFormat)});
            folder->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        }
        auto *page = new QTreeWidgetItem(folder, {it->title().isEmpty() ? it->url().toString() : it->title()});
        page->setToolTip(0, it->url().toString());
        page->setIcon(0, PageIcon());
        // The size before the append is the index the address is about to get: the first page
        // stores 0 and its address lands at position 0.
        page->setData(0, Qt::UserRole, int(FHistoryURLs.size()));
        FHistoryURLs << it->url().toString();
    }
    // QMap keeps the days in ascending order, so stepping back from the end adds the newest first.
    // Expanding follows the insertion, since a folder outside the tree has no expanded state.
    for (auto it = days.end(); it != days.begin();) {
        --it;
        tvHistory->addTopLevelItem(it.value());
        it.value()->setExpanded(true);
    }
}

// ---- window ----

void TfrmFavorites::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts as not yet active, so activation changes before the window first gets
    // the focus cannot hide it again.
    FWasActive = false;
    LoadAccounts();
    emit VisibilityChanged(true);
}

void TfrmFavorites::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

void TfrmFavorites::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        FWasActive = true;
    else if (FWasActive && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        hide(); // the focus went elsewhere; its own dialogs and menus do not count
}

} // namespace qvSocial
