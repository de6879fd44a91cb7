// The back-link window's summary page: the statistics table, the two pyramids, the geography
// list with its pie and the follow/no-follow pie, each in a panel that an action shows.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"
#include "qvBackLinkPyramid.h"

#include "data/qvDataModule.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// A paint box that draws the image its painter gives for its current size.
class TPaintBox : public QWidget
{
public:
    using TPainter = std::function<QImage(const QSize &)>;
    TPaintBox(TPainter painter, QWidget *parent) : QWidget(parent), FPainter(std::move(painter))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // A layout would otherwise squeeze the box to nothing: it has no content of its own.
    QSize sizeHint() const override { return {360, 240}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

protected:
    // The image is asked for anew on each paint at the current size and the box keeps no copy, so
    // a resize or a plain update() is enough to show new figures.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, FPainter(size()));
    }

private:
    TPainter FPainter;
};

// "#,##0.###": thousands grouped, up to three decimals without trailing zeros.
QString ChartValue(double value)
{
    // Three decimals are written first, so the zeros cut below are decimals and the cutting stops
    // at the decimal point. In an English locale 1200 gives "1,200.000", then "1,200." and at last
    // "1,200".
    QString text = QLocale().toString(value, 'f', 3);
    const QChar point = QLocale().decimalPoint().front();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

// "##0.## %" of a share between 0 and 1.
QString ChartPercentage(double share) { return ChartValue(std::round(share * 10000) / 100) + QStringLiteral(" %"); }

// The chart owns the series and the view owns the chart, so deleting the view frees all of it. The
// legend is off because the slices carry labels.
QChartView *PieChart(QWidget *parent)
{
    auto *chart = new QChart;
    chart->addSeries(new QPieSeries(chart));
    chart->legend()->hide();
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The cast is unchecked: it holds for views made by PieChart, whose only series is a pie series.
// Callers clear and refill that series instead of replacing it.
QPieSeries *PieOf(QChartView *view) { return static_cast<QPieSeries *>(view->chart()->series().constFirst()); }

// The name serves both as text key of the title and as object name. The layout moves the content
// into the box, so hiding the box hides both.
QWidget *Panel(const char *name, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(BackLinksText(name), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

QTreeWidget *ListView(const char *name, const QStringList &captionKeys, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    QStringList captions;
    for (const QString &key : captionKeys)
        captions << BackLinksText(key.toLatin1().constData());
    list->setHeaderLabels(captions);
    return list;
}

// The geography list by name (ignoring case) or, for the other columns, by link count.
void SortGeoRows(QTreeWidget *list, int column, bool ascending)
{
    // takeTopLevelItem hands each row over to this function and addTopLevelItems gives it back to
    // the list, so the rows keep their stored data.
    QList<QTreeWidgetItem *> rows;
    while (list->topLevelItemCount() > 0)
        rows.append(list->takeTopLevelItem(0));
    const int direction = ascending ? 1 : -1;
    // Columns 1 and 2 both compare the raw count, since a share follows from its count. Descending
    // flips the sign instead of reversing the list: counts 7 and 5 give 2 * -1 < 0, so 7 goes
    // first, while equal rows keep the order they had.
    std::stable_sort(rows.begin(), rows.end(), [column, direction](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const int order = column == 0 ? a->text(0).compare(b->text(0), Qt::CaseInsensitive)
                                      : a->data(1, Qt::UserRole).toInt() - b->data(1, Qt::UserRole).toInt();
        return order * direction < 0;
    });
    list->addTopLevelItems(rows);
}

} // namespace

// The page is made without a parent, so the caller has to take it over. It must exist before
// RefreshProject runs, which uses its widgets without a null check.
QWidget *TfrmBackLinks::CreateSummaryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSummary"));
    lvStatistics = ListView("lvStatistics", {"colStatistics", "colValue"}, page);
    PaintBox = new TPaintBox(
        [this](const QSize &size) {
            return PaintPyramid(size, FStatistics.PageRanks, TPyramidKind::PageRank, FStatistics.TotalAnalized,
                                FStatistics.TotalAvailable);
        },
        page);
    PaintBox2 = new TPaintBox(
        [this](const QSize &size) {
            return PaintPyramid(size, FStatistics.DomainAuthorities, TPyramidKind::DomainAuthority,
                                FStatistics.TotalAnalized, FStatistics.TotalAvailable);
        },
        page);

    auto *geo = new QWidget(page);
    lvGeo = ListView("lvGeo", {"colCountry", "colLinks", "colShare"}, geo);
    lvGeo->header()->setSectionsClickable(true);
    connect(lvGeo->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortGeo(column); });
    Chart1 = PieChart(geo);
    auto *geoLayout = new QHBoxLayout(geo);
    geoLayout->setContentsMargins(0, 0, 0, 0);
    geoLayout->addWidget(lvGeo);
    geoLayout->addWidget(Chart1);
    Chart2 = PieChart(page);

    dockDiagramm = Panel("dockDiagramm", PaintBox, page);
    dockDiagrammDomAuth = Panel("dockDiagrammDomAuth", PaintBox2, page);
    dockGeo = Panel("dockGeo", geo, page);
    dockNoFollow = Panel("dockNoFollow", Chart2, page);
    auto *layout = new QGridLayout(page);
    layout->addWidget(lvStatistics, 0, 0);
    layout->addWidget(dockNoFollow, 0, 1);
    layout->addWidget(dockDiagramm, 1, 0);
    layout->addWidget(dockDiagrammDomAuth, 1, 1);
    layout->addWidget(dockGeo, 2, 0, 1, 2);
    for (int row = 0; row < 3; ++row)
        layout->setRowStretch(row, 1);
    return page;
}

void TfrmBackLinks::CreateSummaryActions()
{
    // The table holds the addresses of the panel members, not their values, so the actions can be
    // made before the page: the handler reads the member on each call and does nothing while it is
    // null.
    const std::pair<const char *, QWidget **> panels[] = {{"acViewDiagramm", &dockDiagramm},
                                                          {"acViewDomainAuth", &dockDiagrammDomAuth},
                                                          {"acViewGeo", &dockGeo},
                                                          {"acViewNoFollow", &dockNoFollow}};
    for (const auto &entry : panels) {
        const char *name = entry.first; // a lambda cannot capture a structured binding in clang 14
        QWidget **shown = entry.second;
        QAction *action = MakeAction(name, [this, name, shown] {
            if (*shown)
                (*shown)->setVisible(Action(QString::fromLatin1(name))->isChecked());
        });
        action->setCheckable(true);
        action->setChecked(true);
    }
}

void TfrmBackLinks::RefreshProject()
{
    // The statistics come first because the steps below read FStatistics. The report runs this
    // method before it builds its table for the same reason.
    FStatistics = ComputeStatistics(*LinkCheckManager->GetXMLUrlItems());
    PaintChart();
    PaintChart2();
    ProcessCountries();
    ProcessStatistics();
}

// This only asks for a repaint. The pyramid is drawn later from the FStatistics of that moment, so
// several requests in a row can end in one paint.
void TfrmBackLinks::PaintChart() { PaintBox->update(); }

void TfrmBackLinks::PaintChart2() { PaintBox2->update(); }

void TfrmBackLinks::ProcessStatistics()
{
    lvStatistics->clear();
    for (const auto &[caption, value] : StatisticsRows(FStatistics))
        new QTreeWidgetItem(lvStatistics, {caption, value});
    lvStatistics->resizeColumnToContents(0);

    QPieSeries *pie = PieOf(Chart2);
    pie->clear();
    const int total = FStatistics.FollowLinks + FStatistics.NoFollowLinks;
    // Without a checked link the labels of two empty slices would print over each other.
    if (total > 0) {
        for (const auto &[key, count] : {std::pair{"SliceFollow", FStatistics.FollowLinks},
                                         std::pair{"SliceNoFollow", FStatistics.NoFollowLinks}}) {
            QPieSlice *slice = pie->append(BackLinksText(key), count);
            // The cast keeps the division from being an integer one. For 1 link of 3, the share
            // 0.3333 is scaled and rounded to 3333, then divided to 33.33, and the label ends in
            // "33.33 %".
            slice->setLabel(BackLinksText(key) + QLatin1Char(' ') + ChartPercentage(double(count) / total));
            slice->setLabelVisible(true);
        }
    }

    // The figures belong to the project only while the list is the one of its address.
    TQVProject *project = CurrentProject();
    if (!project || !LinkCheckManager->IsBaseURL(project->GetURL()))
        return;
    TSummary *summary = project->GetSummary();
    summary->Backlinks = FStatistics.TotalAvailable;
    summary->UniqueIPs = FStatistics.UniqueIPs;
    summary->UniqueDomains = FStatistics.UniqueDomains;
    summary->NoFollowLinks = FStatistics.NoFollowLinks;
    summary->AverageDomainAuthority = FStatistics.AverageDomainAuthority;
}

void TfrmBackLinks::ProcessCountries()
{
    // List and pie are emptied before the zero check, so a total of zero leaves no old rows or
    // slices behind. The check also keeps zero from being the whole that the shares below are
    // taken of.
    lvGeo->clear();
    QPieSeries *pie = PieOf(Chart1);
    pie->clear();
    const int total = FStatistics.TotalAvailable;
    if (total == 0)
        return;
    const QList<TCountryShare> countries = CountCountries(*LinkCheckManager->GetXMLUrlItems());
    for (const TCountryShare &country : countries) {
        const bool unknown = country.Code == QLatin1String(kUnknownCountry);
        QString caption = unknown ? BackLinksText("IDS_74") : QString();
        int flag = 0;
        if (!unknown) {
            // The name comes from the data module; without the module, or when it gives no name,
            // the bare code is shown. The flag stays 0 for an unknown country or without the
            // module.
            caption = qv::DM ? qv::DM->CountryAbbrToName(country.Code) : QString();
            if (caption.isEmpty())
                caption = country.Code;
            flag = qv::DM ? qv::DM->CountryAbbrToID(country.Code) : 0;
        }
        auto *row = new QTreeWidgetItem(lvGeo, {caption, QLocale().toString(country.Count), FormatShare(country.Count, total)});
        row->setData(0, Qt::UserRole, flag);
        // SortGeoRows compares this number and not the text, because a grouped text such as
        // "1,200" would read as 0 when converted.
        row->setData(1, Qt::UserRole, country.Count);
    }
    for (const auto &[label, count] : CountrySlices(countries, total)) {
        QPieSlice *slice = pie->append(label, count);
        slice->setLabel(label + QLatin1Char(' ') + ChartValue(count));
        slice->setLabelVisible(true);
    }
    // Refilled rows go by name in the direction of the last column click.
    SortGeoRows(lvGeo, 0, FGeoAscending);
    lvGeo->resizeColumnToContents(0);
}

void TfrmBackLinks::SortGeo(int column)
{
    // The old column is compared before it is overwritten. Coming from another column, two clicks
    // on column 1 sort ascending and then descending, and a click on column 0 after that starts
    // ascending again.
    FGeoAscending = column == FGeoSortColumn ? !FGeoAscending : true;
    FGeoSortColumn = column;
    SortGeoRows(lvGeo, column, FGeoAscending);
}

} // namespace qvBackLinks
