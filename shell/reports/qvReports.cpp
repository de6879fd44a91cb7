/*
 * Fills report template tags with text and tables, and builds the widgets and dialogs that report
 * views borrow. Construction registers the form for frmReports, then creates the pages, the chart
 * and the table columns, and sets the texts last; the browser waits for its first request. The tag
 * handler reads Hint, the data module, the current project and the views at the moment a tag is
 * asked for, so these must be up to date before a template is filled.
 */
#include "qvReports.h"

#include "browser/WebBrowser2.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "qvReportBuilders.h"
#include "web/qvGlobalLists.h"
#include "web/ThisAndThatText.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

// Does not own the form: the constructor sets it and the destructor clears it.
TfrmReports *g_reports = nullptr;

QString ReportsText(const char *key) { return qvText(QStringLiteral("qvReports"), QString::fromLatin1(key)); }

void SetUpDialog(TSaveDialog &dialog, const char *key, const char *ext)
{
    dialog.Title = ReportsText(key);
    // The filter's text has the dialog's key plus "Filter" as its own key, so "SavePDF" takes its
    // title from "SavePDF" and its filter from "SavePDFFilter".
    dialog.Filter = ReportsText((QByteArray(key) + "Filter").constData());
    dialog.DefaultExt = QString::fromLatin1(ext);
}

} // namespace

TfrmReports *frmReports() { return g_reports; }

TfrmReports::TfrmReports(QWidget *parent) : TQVCustomForm(parent), FUserPositions(std::make_unique<TClientDataSet>())
{
    g_reports = this;
    setObjectName(QStringLiteral("frmReports"));
    FormCreate();
}

TfrmReports::~TfrmReports()
{
    // If a second form has registered itself since, destroying this one must leave that
    // registration in place.
    if (g_reports == this)
        g_reports = nullptr;
}

void TfrmReports::FormCreate()
{
    QFont font = this->font();
    font.setPointSize(9);
    setFont(font);
    auto *layout = new QVBoxLayout(this);
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    for (const char *name : {"tsAnalysis", "tsErrors", "tsRanking", "tsSubmission"}) {
        auto *page = new QWidget(FPageControl);
        page->setObjectName(QString::fromLatin1(name));
        // Added without a caption, which SetStrings supplies later by index.
        FPageControl->addTab(page, QString());
    }
    FPageControl->tabBar()->hide(); // the pages are never chosen by the user
    FPageControl->setCurrentIndex(0);
    layout->addWidget(FPageControl);

    auto *chart = new QChart();
    for (const QString &family : EngineFamilyNames) {
        auto *series = new QLineSeries(chart);
        series->setName(family);
        chart->addSeries(series);
    }
    // Index 2 is tsRanking; a page inserted before it in the list above would put the chart on
    // another page.
    FChart = new QChartView(chart, FPageControl->widget(2));
    FChart->setObjectName(QStringLiteral("Chart"));
    FChart->move(-2000, FChart->y()); // off screen, behind the other controls
    FChart->lower();

    FUserPositions->AddField(QStringLiteral("QDATE"), TFieldType::ftInteger);
    FUserPositions->AddField(QStringLiteral("POS"), TFieldType::ftInteger);
    FUserPositions->AddField(QStringLiteral("URL"), TFieldType::ftString, 100);
    FUserPositions->AddField(QStringLiteral("DOMAIN"), TFieldType::ftString, 100);
    FUserPositions->AddField(QStringLiteral("KEYWORD"), TFieldType::ftString, 200);
    FUserPositions->AddField(QStringLiteral("ENGINE"), TFieldType::ftString, 100);
    FUserPositions->CreateDataSet();
    // Has to follow the creation of the pages, since it writes their tab captions.
    SetStrings();
}

void TfrmReports::SetStrings()
{
    setWindowTitle(ReportsText("Caption"));
    // Must keep the order of the page names in FormCreate, because caption i goes to tab i.
    const char *tabs[] = {"tsAnalysis", "tsErrors", "tsRanking", "tsSubmission"};
    for (int i = 0; i < 4; ++i)
        FPageControl->setTabText(i, ReportsText(tabs[i]));
    SetUpDialog(SavePDF, "SavePDF", "pdf");
    SetUpDialog(SaveCSV, "SaveCSV", "csv");
    SetUpDialog(SaveHTML, "SaveHTML", "html");
    SetUpDialog(SaveDOC, "SaveDOC", "rtf");
    SetUpDialog(SaveXLS, "SaveXLS", "xlsx"); // the workbook writer writes the current format
    SetUpDialog(SaveTXT, "SaveTXT", "txt");
    for (TSaveDialog *dialog : {&SavePDF, &SaveCSV, &SaveHTML, &SaveDOC, &SaveXLS, &SaveTXT})
        dialog->Parent = this;
}

TWebBrowser2 *TfrmReports::WebBrowser()
{
    // Later calls return the same browser, which as a child of the form is destroyed with it.
    if (!FWebBrowser) {
        FWebBrowser = new TWebBrowser2(this);
        FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
        FWebBrowser->resize(1024, 768);
        // Needs the size set just before: at a width of 1024 the browser sits at x = -1024, its
        // right edge on the form's left edge, so none of it shows.
        FWebBrowser->move(-FWebBrowser->width(), 0);
    }
    return FWebBrowser;
}

void TfrmReports::CloseProject()
{
    // The name belongs to the project being closed and must not carry over to the next one.
    FCurrentFileName.clear();
    TQVCustomForm::CloseProject();
}

// Hint is plain text and gets encoded here, whereas the data module's strings and the built tables
// are inserted as they come. Without a data module its four tags turn empty. The analysis and
// ranking tables also draw on what the views hold, while the errors and submission tables are
// given the project alone.
void TfrmReports::OnHTMLReporterTag(QObject *, const QByteArray &tagString, QByteArray &replaceText)
{
    const QByteArray tag = tagString.toUpper();
    TQVProject *project = CurrentProject();
    if (tag == "TEMPLATECSS")
        replaceText = DM ? DM->GetCSSString().toUtf8() : QByteArray();
    else if (tag == "TITLE")
        replaceText = HTMLEncode(Hint).toUtf8();
    else if (tag == "LOGO")
        replaceText = DM ? DM->GetLogoString().toUtf8() : QByteArray();
    else if (tag == "REPORTDESC")
        replaceText = DM ? DM->GetHeaderString().toUtf8() : QByteArray();
    else if (tag == "FOOTER")
        replaceText = DM ? DM->GetFooterString().toUtf8() : QByteArray();
    else if (tag == "ANALYZECONTENT")
        replaceText = BuildAnalysisTable2(project, TReportSources::FromViews());
    else if (tag == "ERRORSCONTENT")
        replaceText = BuildErrorsTable(project);
    else if (tag == "RANKINGCONTENT")
        replaceText = BuildRankingTable2(project, TReportSources::FromViews().Ranking);
    else if (tag == "SUBMISSIONCONTENT")
        replaceText = BuildSubmissionTable(project);
    else
        replaceText.clear();
}

} // namespace qv
