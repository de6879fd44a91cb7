/*
 * Builds and runs a modal dialog that shows and edits the properties of one or several sitemap URL
 * items. EditURLProperties drives it in a fixed order: construct, Fill, exec, and WriteBack only
 * on acceptance. Fill loads the widgets from the items, then snapshots what they show, and
 * WriteBack compares the widgets with that snapshot so that sitemap settings the user left alone
 * stay as stored. With several items the first one supplies the displayed sitemap settings, and a
 * changed setting goes to the whole selection. The sort orders of the two link lists live outside
 * the dialog and carry over from one opening to the next.
 */
#include "qvSiteMapURLEditor.h"

#include "qvSiteMapTypes.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "web/ThisAndThatURL.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qvSiteMapURLEditor {

using qv::DM;
using qvSiteMapTypes::TXMLUrlItem;

namespace {

const QString kSiteMapURLEditorUnit = QStringLiteral("qvSiteMapURLEditor");

// Captions are looked up by unit and key. The change frequency names and the suffixes in the
// priority list bypass this lookup and are fixed text.
QString SiteMapURLEditorText(const char *key)
{
    return qv::qvText(kSiteMapURLEditorUnit, QString::fromLatin1(key));
}

constexpr int kPriorityEntries = 11; // 0.0 to 1.0 in steps of 0.1

// Rows compare by the locale's case-sensitive order of the sorted column's text.
class TLinkRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // The tree decides which column counts, so one row class serves all three. A row outside a
        // tree has no sort column and compares by its first.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

// Automatic sorting is not switched on here. The header only has to accept clicks and show an
// arrow; the sorting itself is done by SortLinks after a click and by Fill after loading.
QTreeWidget *LinkList(QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({SiteMapURLEditorText("colURL"), SiteMapURLEditorText("colAttributes"), SiteMapURLEditorText("colReferences")});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    // The address takes the width the dialog gains; the two short columns fit their texts.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    return list;
}

// Rows hold copies of the texts and no pointer to their link, so the list doesn't depend on the
// links once filled. They arrive in the order of the link collection, and Fill sorts them
// afterwards.
void FillLinks(QTreeWidget *list, TLinkItems *links)
{
    list->clear();
    for (const TLinkItem *link : *links) {
        // Constructing the row with the list as parent appends it and hands it over; clear()
        // deletes it on the next filling.
        auto *row = new TLinkRow(list);
        row->setText(0, link->GetURL());
        row->setText(1, link->IsNofollow() ? QStringLiteral("<nofollow>") : QString());
        row->setText(2, QString::number(link->GetLinkRefs()->Count()));
    }
}

QLabel *MetricRow(QFormLayout *form, const char *key)
{
    // The label is created without a parent and gets one from addRow, which requires the form to
    // be installed on its widget already.
    auto *value = new QLabel;
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(SiteMapURLEditorText(key), value);
    return value;
}

} // namespace

// Splits the one stored number into a choice and a list entry. Below 0, NaN and anything strictly
// between 1 and 2 mean no priority, 2 and above mean automatic, and 0 to 1 is a value. For
// example, 0.72 gives 7.2, rounded to entry 7, shown as 0.7. The entry is written only for
// pcValue, so a caller must preset it for the other cases; a null pointer is accepted.
TPriorityChoice PriorityChoiceOf(double priority, int *entry)
{
    if (std::isnan(priority) || priority < 0 || (priority > 1 && priority < 2))
        return pcNone;
    if (priority >= 2)
        return pcAuto;
    if (entry)
        *entry = std::clamp(RoundHalfEven(priority * 10), 0, kPriorityEntries - 1);
    return pcValue;
}

// One record for the whole process, returned by reference: a click in one dialog changes it, and
// the next dialog sorts its outbound list the same way.
TLinkListSort &OutboundSort()
{
    static TLinkListSort sort;
    return sort;
}

// Kept apart from the outbound record so that sorting one list leaves the other's order alone.
TLinkListSort &InboundSort()
{
    static TLinkListSort sort;
    return sort;
}

TfrmURLEditor::TfrmURLEditor(bool AShowSitemap, bool AShowAdditional, QWidget *parent) : QDialog(parent)
{
    PageControl = new QTabWidget(this);
    auto *general = new QWidget;
    imgIcon = new QLabel(general);
    edtURL = new QLineEdit(general);
    edtTitle = new QLineEdit(general);
    edtDescription = new QLineEdit(general);
    edtRobots = new QLineEdit(general);
    edtModified = new QLabel(general);
    auto *fields = new QFormLayout;
    fields->addRow(imgIcon, edtURL);
    fields->addRow(SiteMapURLEditorText("lblTitle"), edtTitle);
    fields->addRow(SiteMapURLEditorText("lblDescription"), edtDescription);
    fields->addRow(SiteMapURLEditorText("lblRobots"), edtRobots);
    fields->addRow(SiteMapURLEditorText("lblModified"), edtModified);

    // This box holds everything WriteBack treats as sitemap settings, and its hidden flag later
    // decides whether they are written at all.
    grGoogle = new QGroupBox(SiteMapURLEditorText("grGoogle"), general);
    cbChangeFreq = new QComboBox(grGoogle);
    // The position in this list is converted to and from TChangeFrequency by a plain cast, so the
    // entries must keep the order of that enumeration.
    cbChangeFreq->addItems({QStringLiteral("always"), QStringLiteral("hourly"), QStringLiteral("daily"), QStringLiteral("weekly"),
                            QStringLiteral("monthly"), QStringLiteral("yearly"), QStringLiteral("never"), QStringLiteral("<None>")});
    // Radio buttons exclude each other among those with the same parent. Giving priority and
    // modification date a box each lets both keep their own selection.
    auto *priority = new QGroupBox(SiteMapURLEditorText("grPriority"), grGoogle);
    rbPriorityNone = new QRadioButton(SiteMapURLEditorText("rbPriorityNone"), priority);
    rbPriorityAuto = new QRadioButton(SiteMapURLEditorText("rbPriorityAuto"), priority);
    rbPriorityValue = new QRadioButton(SiteMapURLEditorText("rbPriorityValue"), priority);
    cbPriority = new QComboBox(priority);
    for (int i = 0; i < kPriorityEntries; ++i) {
        // Only the index of an entry is read back, where entry i stands for i / 10, so the
        // suffixes are purely for display.
        QString entry = QString::number(i / 10.0, 'f', 1);
        if (i == 0)
            entry += QStringLiteral(" (lowest)");
        else if (i == 5)
            entry += QStringLiteral(" (default)");
        else if (i == 10)
            entry += QStringLiteral(" (highest)");
        cbPriority->addItem(entry);
    }
    auto *priorityRows = new QVBoxLayout(priority);
    priorityRows->addWidget(rbPriorityNone);
    priorityRows->addWidget(rbPriorityAuto);
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(rbPriorityValue);
    valueRow->addWidget(cbPriority);
    priorityRows->addLayout(valueRow);
    auto *modified = new QGroupBox(SiteMapURLEditorText("grLastModified"), grGoogle);
    rbModifiedNone = new QRadioButton(SiteMapURLEditorText("rbModifiedNone"), modified);
    rbModifiedServer = new QRadioButton(SiteMapURLEditorText("rbModifiedServer"), modified);
    rbModifiedValue = new QRadioButton(SiteMapURLEditorText("rbModifiedValue"), modified);
    dtModifiedCustom = new QDateTimeEdit(modified);
    dtModifiedCustom->setCalendarPopup(true);
    auto *modifiedRows = new QVBoxLayout(modified);
    modifiedRows->addWidget(rbModifiedNone);
    modifiedRows->addWidget(rbModifiedServer);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(rbModifiedValue);
    dateRow->addWidget(dtModifiedCustom);
    modifiedRows->addLayout(dateRow);
    auto *sitemap = new QVBoxLayout(grGoogle);
    auto *freqRow = new QFormLayout;
    freqRow->addRow(SiteMapURLEditorText("lblChangeFreq"), cbChangeFreq);
    sitemap->addLayout(freqRow);
    auto *groups = new QHBoxLayout;
    groups->addWidget(priority);
    groups->addWidget(modified);
    sitemap->addLayout(groups);
    grGoogle->setVisible(AShowSitemap);

    grAdditional = new QWidget(general);
    auto *metrics = new QFormLayout(grAdditional);
    lblPageRankValue = MetricRow(metrics, "lblPageRank");
    lblServerLocationValue = MetricRow(metrics, "lblServerLocation");
    lblIPAddressValue = MetricRow(metrics, "lblIPAddress");
    lblPageAuthorityValue = MetricRow(metrics, "lblPageAuthority");
    lblPageMozRankValue = MetricRow(metrics, "lblPageMozRank");
    lblDomainAuthorityValue = MetricRow(metrics, "lblDomainAuthority");
    lblDomainMozRankValue = MetricRow(metrics, "lblDomainMozRank");
    lblTargetsValue = MetricRow(metrics, "lblTargets");
    lblAnchorsValue = MetricRow(metrics, "lblAnchors");
    grAdditional->setVisible(AShowAdditional);

    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(fields);
    generalLayout->addWidget(grGoogle);
    generalLayout->addWidget(grAdditional);
    generalLayout->addStretch();
    // The order of adding fixes the tab numbers: general 0, outbound 1, inbound 2. Fill hides the
    // link tabs by these numbers.
    PageControl->addTab(general, SiteMapURLEditorText("tsGeneral"));
    lvOutgoingLinks = LinkList(this);
    lvIngoing = LinkList(this);
    PageControl->addTab(lvOutgoingLinks, SiteMapURLEditorText("tsOutbound"));
    PageControl->addTab(lvIngoing, SiteMapURLEditorText("tsInbound"));
    // Each header is tied to its own list and sort record. The lambda looks up the record at every
    // click, and the connection ends with the dialog.
    connect(lvOutgoingLinks->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortLinks(lvOutgoingLinks, OutboundSort(), column); });
    connect(lvIngoing->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortLinks(lvIngoing, InboundSort(), column); });

    auto *ok = new QPushButton(SiteMapURLEditorText("btnOK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(SiteMapURLEditorText("btnCancel"), this);
    // Both buttons merely end exec() with a result. No item is touched here; EditURLProperties
    // calls WriteBack after acceptance.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    PageControl->setCurrentIndex(0);
    // Room for the tabs' captions and a readable address, whichever groups are hidden.
    const QFontMetrics text(font());
    // The size hint ignores hidden groups, so with both switched off it could get very small.
    // expandedTo takes the larger of hint and minimum separately for width and height.
    resize(sizeHint().expandedTo(QSize(text.averageCharWidth() * 90, text.height() * 26)));
}

// A click on the current sort column reverses its order, and a click on another starts ascending.
// From column 0 ascending, clicking 0 gives descending, and then clicking 2 gives column 2
// ascending. The reference points to the shared record, so the choice outlives the dialog.
void TfrmURLEditor::SortLinks(QTreeWidget *list, TLinkListSort &sort, int column)
{
    if (column == sort.Column) {
        sort.Order = sort.Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        sort.Order = Qt::AscendingOrder;
        sort.Column = column;
    }
    list->sortItems(sort.Column, sort.Order);
}

// Meant to run once per dialog, before exec(): the branch for several items locks fields and hides
// tabs, and nothing here undoes that.
void TfrmURLEditor::Fill(const QList<TXMLUrlItem *> &AItems)
{
    // The pointers are kept for WriteBack, so the items must stay alive until the dialog is done.
    // For an empty list the fields stay unfilled and WriteBack finds nothing to change.
    FItems = AItems;
    if (AItems.isEmpty())
        return;
    TXMLUrlItem *first = AItems.first();
    if (AItems.size() == 1) {
        setWindowTitle(SiteMapURLEditorText("Caption").replace(QLatin1String("%s"), first->Loc));
        imgIcon->setPixmap(QFileIconProvider().icon(QFileInfo(first->Loc)).pixmap(32, 32));
        edtURL->setText(first->Loc);
        edtTitle->setText(first->ShownTitle());
        edtDescription->setText(first->Description);
        edtRobots->setText(first->Robots);
        edtModified->setText(first->Lastmod > 1
                                 ? QLocale().toString(qv::DayNumberToDateTime(first->Lastmod), QLocale::ShortFormat)
                                 : QString());
        FillLinks(lvOutgoingLinks, first->GetOutLinks());
        FillLinks(lvIngoing, first->GetInLinks());
        lvOutgoingLinks->sortItems(OutboundSort().Column, OutboundSort().Order);
        lvIngoing->sortItems(InboundSort().Column, InboundSort().Order);
        // Truncated first because formatting with no decimals would round: 3.9 is shown as 3, not
        // 4.
        lblPageRankValue->setText(QString::number(std::trunc(first->PageRank), 'f', 0));
        // Without a data module there is no name lookup, and the bare country code is shown.
        lblServerLocationValue->setText(DM ? DM->CountryAbbrToName(first->GetCountryCode()) : first->GetCountryCode());
        lblIPAddressValue->setText(first->GetIPAddress());
        lblPageAuthorityValue->setText(QString::number(first->GetPageAuthority(), 'f', 2));
        lblPageMozRankValue->setText(QString::number(first->GetmozRank(), 'f', 2));
        lblDomainAuthorityValue->setText(QString::number(first->GetDomainAuthority(), 'f', 2));
        lblDomainMozRankValue->setText(QString::number(first->GetSubDomainMozRank(), 'f', 2));
        // The stored separator is no character to show.
        const auto joined = [](QString entries) { return entries.replace(QChar(0x0001), QStringLiteral(", ")); };
        lblTargetsValue->setText(joined(first->GetTarget()));
        lblAnchorsValue->setText(joined(first->GetAncorText()));
    } else {
        // The texts put into the fields below stand for differing values. WriteBack takes address,
        // title and description from the fields only for a single item, so these texts can't end
        // up in the items.
        setWindowTitle(SiteMapURLEditorText("Caption").replace(QLatin1String("%s"), first->Loc + QStringLiteral(",...")));
        edtURL->setText(SiteMapURLEditorText("IDS_0"));
        edtTitle->setText(SiteMapURLEditorText("IDS_1"));
        edtTitle->setReadOnly(true);
        edtDescription->setText(SiteMapURLEditorText("IDS_2"));
        edtDescription->setReadOnly(true);
        edtRobots->setText(SiteMapURLEditorText("IDS_3"));
        grAdditional->setVisible(false);
        PageControl->setTabVisible(1, false);
        PageControl->setTabVisible(2, false);
    }
    // A stored frequency outside the list shows as the nearest end entry. Since the snapshot holds
    // that same entry, the odd value isn't overwritten unless the user picks another.
    cbChangeFreq->setCurrentIndex(std::clamp(int(first->Changefreq), 0, cbChangeFreq->count() - 1));
    // Entry 5, the 0.5 marked as default, is what the list offers when the item has no value of
    // its own, as PriorityChoiceOf then leaves it alone.
    int entry = 5;
    switch (PriorityChoiceOf(first->Priority, &entry)) {
    case pcNone: rbPriorityNone->setChecked(true); break;
    case pcAuto: rbPriorityAuto->setChecked(true); break;
    case pcValue: rbPriorityValue->setChecked(true); break;
    }
    cbPriority->setCurrentIndex(entry);
    // Mode 2 is a custom date, a negative mode is none, and the rest counts as the server's date.
    // The date field is loaded only for mode 2 and otherwise keeps the widget's initial value.
    if (first->LastmodMode == 2) {
        rbModifiedValue->setChecked(true);
        dtModifiedCustom->setDateTime(qv::DayNumberToDateTime(first->LastmodCustom));
    } else if (first->LastmodMode < 0) {
        rbModifiedNone->setChecked(true);
    } else {
        rbModifiedServer->setChecked(true);
    }
    // Must come after all widgets are set. Reading the state back from them, not from the item,
    // means that rounding or clamping done for display doesn't look like an edit.
    FShown = CurrentState();
    FShownURL = edtURL->text();
    FShownTitle = edtTitle->text();
    FShownDescription = edtDescription->text();
}

// Used by Fill and WriteBack alike, so both sides of the comparison are gathered in the same way.
// ModifiedChoice has its own codes, 0 none, 1 server, 2 custom, which differ from those of
// LastmodMode.
TfrmURLEditor::TSitemapState TfrmURLEditor::CurrentState() const
{
    TSitemapState s;
    s.ChangeFreq = cbChangeFreq->currentIndex();
    s.PriorityChoice = rbPriorityNone->isChecked() ? pcNone : rbPriorityAuto->isChecked() ? pcAuto : pcValue;
    s.PriorityEntry = cbPriority->currentIndex();
    s.ModifiedChoice = rbModifiedNone->isChecked() ? 0 : rbModifiedValue->isChecked() ? 2 : 1;
    s.Modified = dtModifiedCustom->dateTime();
    return s;
}

void TfrmURLEditor::WriteBack()
{
    if (FItems.size() == 1) {
        TXMLUrlItem *item = FItems.first();
        // Canonicalizing may alter an address, so it is applied only to one the user edited.
        if (edtURL->text() != FShownURL)
            item->SetLoc(CanonicalizeURL(edtURL->text(), ICU_NO_ENCODE));
        // The title is shown as a browser shows it: left as it was, it stays as the page wrote it.
        if (edtTitle->text() != FShownTitle)
            item->Title = edtTitle->text();
        item->Description = edtDescription->text();
    }
    // isHidden() reports the box's own flag. isVisible() would not do, because the dialog is
    // already closed here and its children are no longer visible in any case.
    if (grGoogle->isHidden())
        return; // values the user could not see are not the user's choice
    const TSitemapState now = CurrentState();
    // Each setting is compared with the snapshot of the first item. If that one is weekly and
    // another daily, leaving the list alone keeps both, while picking monthly sets both to
    // monthly.
    for (TXMLUrlItem *item : FItems) {
        if (now.ChangeFreq != FShown.ChangeFreq)
            item->Changefreq = TChangeFrequency(now.ChangeFreq);
        // An untouched priority keeps its full precision: a stored 0.72 shown as 0.7 stays 0.72.
        // The written -1 and 2 are values PriorityChoiceOf reads back as none and automatic, and
        // entry 7 becomes about 0.7, which rounds to entry 7 again.
        if (now.PriorityChoice != FShown.PriorityChoice || now.PriorityEntry != FShown.PriorityEntry)
            item->Priority = now.PriorityChoice == pcNone ? -1 : now.PriorityChoice == pcAuto ? 2 : now.PriorityEntry * 0.1;
        if (now.ModifiedChoice != FShown.ModifiedChoice || now.Modified != FShown.Modified) {
            // Translates the choice codes 0, 1 and 2 to the modes -1, 0 and 2 that Fill tells
            // apart. The custom date is stored only along with mode 2, so switching to none or
            // server leaves the earlier one in the item.
            item->LastmodMode = now.ModifiedChoice == 0 ? -1 : now.ModifiedChoice == 1 ? 0 : 2;
            if (now.ModifiedChoice == 2)
                item->LastmodCustom = qv::DateTimeToDayNumber(now.Modified);
        }
    }
}

// Blocks until the dialog closes. True means the user confirmed, not that something changed; after
// false the items are as they were.
bool EditURLProperties(const QList<TXMLUrlItem *> &AItems, bool AShowSitemap, bool AShowAdditional)
{
    TfrmURLEditor dialog(AShowSitemap, AShowAdditional, QApplication::activeWindow());
    dialog.Fill(AItems);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WriteBack();
    return true;
}

} // namespace qvSiteMapURLEditor
