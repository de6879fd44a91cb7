#pragma once
// "Favorites": the social browser's tool window at the browser's right edge with three pages:
// the saved accounts grouped by site (open, delete, properties), six recommended sites, and
// the pages this browser visited. It hides when it loses the focus.

#include "qvSocialClasses.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineHistory;

namespace qvSocial {

// One recommended site; its home page is the setting of its name in RecommendedSection.
struct TRecommendedSite {
    const char *Name;
    const char *DefaultHomePage;
    const char *CommentKey; // text key of the Comments column
};
inline const QString RecommendedSection = QStringLiteral("Tools\\Social Websites");
const QList<TRecommendedSite> &RecommendedSites();
// The home page of a recommended site: its setting, else the default.
QString RecommendedHomePage(const TRecommendedSite &site);

// What the window needs of the social browser.
struct TFavoritesHost {
    std::function<TSocialWebSiteStorage *()> Store;
    std::function<void(const QString &url)> Navigate;
    std::function<QWebEngineHistory *()> History;
};

class TfrmFavorites : public QWidget
{
    Q_OBJECT
public:
    TfrmFavorites(QWidget *owner, TFavoritesHost host);

    // Rebuilds the account list: one group per site, then "(Other)".
    void LoadAccounts();
    // Fills the history page from the browser's history.
    void LoadHistory();
    // Row (a list item below a group) from its account.
    void UpdateListItem(QTreeWidgetItem *row);

    // The account of a list row; nullptr for a group or a row whose account is gone.
    TSocialAccount *AccountOf(const QTreeWidgetItem *row) const;
    QTreeWidgetItem *GroupOf(const QString &webSite) const;
    void UpdateActions();

    // The list commands: Open the selected row's account, Delete the selected rows (after the
    // question), Properties of the selected row.
    void acOpenExecute();
    void acDeleteExecute();
    void acPropertiesExecute();

    QTabWidget *PageControl = nullptr;
    QTreeWidget *lvAccounts = nullptr;
    QTreeWidget *lvRecommended = nullptr;
    QTreeWidget *tvHistory = nullptr;
    QMenu *pmAccounts = nullptr;
    QAction *acOpen = nullptr, *acDelete = nullptr, *acProperties = nullptr;
    QStringList FHistoryURLs;

signals:
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *CreateAccountsPage();
    QWidget *CreateRecommendedPage();
    QWidget *CreateHistoryPage();
    QTreeWidgetItem *AddGroup(const QString &header);
    QTreeWidgetItem *SelectedRow() const;
    QTreeWidgetItem *HoveredRow() const;
    bool SaveStore();

    TFavoritesHost FHost;
    QHash<const QTreeWidgetItem *, QPointer<TSocialAccount>> FRows;
    bool FWasActive = false;
};

} // namespace qvSocial
