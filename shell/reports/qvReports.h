#pragma once
// TfrmReports: the program's shared report builder. It is created at start with the views
// but never docked or shown. Views use it as the tag handler of the standard report
// templates (set Hint to the report's title, point the reporter's OnTag at
// OnHTMLReporterTag), as the holder of the export dialogs, and for the ranking chart and
// the ranking table layout, which their views fill. The table builders are in
// qvReportBuilders.h.

#include "app/qvBaseForm.h"
#include "qvSaveDialog.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QChart;
class QChartView;
class QTabWidget;
class TWebBrowser2;

namespace qv {

class TClientDataSet;

class TfrmReports : public TQVCustomForm {
    Q_OBJECT

public:
    explicit TfrmReports(QWidget *parent = nullptr);
    ~TfrmReports() override;

    // The title of the report being generated (the TITLE tag).
    QString Hint;

    // The replacement of one template tag; tag names are compared without case and an
    // unknown tag gives nothing. Reads the open project and the registered views.
    void OnHTMLReporterTag(QObject *sender, const QByteArray &tagString, QByteArray &replaceText);

    void CloseProject() override;
    QString CurrentFileName() const { return FCurrentFileName; }
    void SetCurrentFileName(const QString &value) { FCurrentFileName = value; }

    QTabWidget *PageControl() const { return FPageControl; }
    // Four line series, one per engine family, off screen.
    QChartView *Chart() const { return FChart; }
    // Rows in the layout of the ranking table (QDATE, POS, URL, DOMAIN, KEYWORD, ENGINE).
    TClientDataSet &cdUserPositions() { return *FUserPositions; }
    // Made on first use: Chromium starts only when a view needs the browser.
    TWebBrowser2 *WebBrowser();

    TSaveDialog SavePDF, SaveCSV, SaveHTML, SaveDOC, SaveXLS, SaveTXT;

private:
    void FormCreate();
    void SetStrings();

    QTabWidget *FPageControl = nullptr;
    QChartView *FChart = nullptr;
    std::unique_ptr<TClientDataSet> FUserPositions;
    TWebBrowser2 *FWebBrowser = nullptr; // child, made on first use
    QString FCurrentFileName;
};

// The program's report window; nullptr before it is created and after it ends.
TfrmReports *frmReports();

} // namespace qv
