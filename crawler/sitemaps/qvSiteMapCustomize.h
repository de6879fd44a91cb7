#pragma once
// What the HTML site map shows: options shared by every sitemap window for as long as the
// program runs (each start begins with the defaults), and the dialog "Customize HTML Site Map"
// that sets them.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace qvSiteMapCustomize {

struct THtmlSiteMapOptions {
    bool Relative = false;  // links relative to the crawl's base address
    QString HtmlTemplate;   // external template file; empty: the built-in page
    QString StyleSheet;     // external style sheet file; empty: none
    bool DisplayTitle = true;
    bool DisplayDesc = true;
    bool DisplayURL = true;
    bool DisplayContent = false;
    int ContentLength = 200; // 0 to 1000
    bool HrefTitle = true;
    bool HrefDesc = false;
    bool HrefURL = false;
    bool HrefContent = false;
};

// The process-wide options.
THtmlSiteMapOptions &HtmlSiteMapOptions();

class TfrmSiteMapSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSiteMapSettings(QWidget *parent = nullptr);

    void Fill(const THtmlSiteMapOptions &options);
    THtmlSiteMapOptions Options() const;

    QCheckBox *chkRelative;
    QLineEdit *edHTML, *edCSS;
    QCheckBox *chkDisplayTitle, *chkDisplayDesc, *chkDisplayTURL, *chkDisplayContent;
    QLabel *lblContentLength;
    QSpinBox *seContentLenght;
    QCheckBox *chkHREFTitle, *chkHREFDesc, *chkHREFURL, *chkHREFContent;

private:
    // A hidden element is no link either; the sample length only matters with the sample.
    void ApplyDisplayRule();
    void Browse(QLineEdit *edit, const char *filterKey);
};

// The dialog filled from the options; OK stores every control back. True on OK.
bool ShowSiteMapSettings(QWidget *parent = nullptr);

} // namespace qvSiteMapCustomize
