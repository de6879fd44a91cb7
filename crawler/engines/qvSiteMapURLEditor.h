#pragma once
// "Properties" of one or several page records: address, title, description, sitemap values,
// the page's links in and out and, for back-link checks, its link metrics.
//
// Deliberate deviations from the classic dialog: OK writes only the sitemap values the user
// changed (so a priority of 0.3 stays 0.3, and several records keep their own values), and
// none while the sitemap group is hidden.

#include <QDateTime>
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace qvSiteMapTypes {
class TXMLUrlItem;
}

namespace qvSiteMapURLEditor {

// The priority choice a stored value shows: 2 or more is automatic; below 0, above 1 and
// below 2 (or not a number) is none; anything else a value with the entry nearest to it.
enum TPriorityChoice { pcNone, pcAuto, pcValue };
TPriorityChoice PriorityChoiceOf(double priority, int *entry = nullptr);

// Sort column and direction of a link list, remembered while the program runs.
struct TLinkListSort {
    int Column = 0;
    Qt::SortOrder Order = Qt::AscendingOrder;
};
TLinkListSort &OutboundSort();
TLinkListSort &InboundSort();

class TfrmURLEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmURLEditor(bool AShowSitemap, bool AShowAdditional, QWidget *parent = nullptr);

    void Fill(const QList<qvSiteMapTypes::TXMLUrlItem *> &AItems);
    // Writes the values back into the records (OK).
    void WriteBack();
    // A header click on a link list.
    void SortLinks(QTreeWidget *list, TLinkListSort &sort, int column);

    QTabWidget *PageControl;
    QLabel *imgIcon;
    QLineEdit *edtURL, *edtTitle, *edtDescription, *edtRobots;
    QLabel *edtModified;
    QGroupBox *grGoogle;
    QComboBox *cbChangeFreq;
    QRadioButton *rbPriorityNone, *rbPriorityAuto, *rbPriorityValue;
    QComboBox *cbPriority;
    QRadioButton *rbModifiedNone, *rbModifiedServer, *rbModifiedValue;
    QDateTimeEdit *dtModifiedCustom;
    QWidget *grAdditional;
    QLabel *lblPageRankValue, *lblServerLocationValue, *lblIPAddressValue, *lblPageAuthorityValue,
        *lblPageMozRankValue, *lblDomainAuthorityValue, *lblDomainMozRankValue, *lblTargetsValue, *lblAnchorsValue;
    QTreeWidget *lvOutgoingLinks, *lvIngoing;

private:
    struct TSitemapState {
        int ChangeFreq = 0;
        int PriorityChoice = pcValue;
        int PriorityEntry = 5;
        int ModifiedChoice = 1; // 0 none, 1 server response, 2 value
        QDateTime Modified;
        bool operator==(const TSitemapState &) const = default;
    };
    TSitemapState CurrentState() const;

    QList<qvSiteMapTypes::TXMLUrlItem *> FItems;
    TSitemapState FShown; // as filled, to tell what the user changed
    QString FShownURL, FShownTitle, FShownDescription;
};

// Shows the sitemap group only with AShowSitemap and the metrics only with AShowAdditional;
// writes the user's changes into the records and returns true on OK.
bool EditURLProperties(const QList<qvSiteMapTypes::TXMLUrlItem *> &AItems, bool AShowSitemap, bool AShowAdditional);

} // namespace qvSiteMapURLEditor
