#pragma once
// The keyword analyzer ("Keyword Analyzer"): the small modal work window through which the
// keyword tools, the keyword manager, the keyword properties and the template editor learn
// what they learn about keywords from the web. Each opener shows it in one of six modes; it
// works in the main thread once it is visible, loads pages through its own Chromium frame
// (1200 x 800, out of sight), shows a status line and a bar, and closes with OK when the work
// has run to its end. Cancel (or Esc) stops the work at its next check and closes it.
//
// Failures: a keyword, URL or suggestion request that fails is passed over and the work goes
// on with the next one. What escapes the work is shown in a warning box (a Cancel is not) and
// the window stays until the user cancels it; the opener then returns false. Modes 1 and 6
// update the caller's items one by one: after a Cancel the items done before keep their new
// figures.
//
// A page Chromium could not load (its own error page, or an error answer of the server) counts
// as a failed load, like a time-out: it leaves the keyword or address as it was.

#include "qvKeywordPhrases.h"

#include "model/qvClassesCollections.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TEngineInfo;
class TTagNode;
class THTMLParser;
class TfrmBrowserChromium;

namespace qvKeywords {

// The work of each opener; the window's Tag.
enum class TAnalyzerMode {
    AnalyzeItems = 1,    // RunKeywordAnalyzerOnItems: results, KEI and top URLs of keyword items
    Suggest = 2,         // RunKeywordAnalyzerSuggest
    ExtractFromURLs = 3, // RunKeywordAnalyzerOnURLs: phrases of pages with their counts
    DetectTopURLs = 4,   // RunKeywordAnalyzerTopURLs
    ImportFromURL = 5,   // RunKeywordAnalyzerOnURL: a page's keywords meta tag
    AnalyzeTopURLs = 6,  // RunKeywordAnalyzerOnTopURLs: keyword counts and link popularity
};

class TfrmKeywordAnalyzer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKeywordAnalyzer(QWidget *parent = nullptr);
    ~TfrmKeywordAnalyzer() override;

    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnCancel = nullptr;
    TfrmBrowserChromium *frmBrowserChromium = nullptr; // owned by the window
    THTMLParser *HTMLParser1 = nullptr;                // owned by the window

    // Sets the mode and the caption of its work.
    void SetMode(TAnalyzerMode mode);
    TAnalyzerMode Mode() const { return FMode; }

    bool AbortRequested = false;
    TEngineInfo *ResultEngine = nullptr;  // modes 1, 4 and 6; not owned
    QString CurrentKeyword;               // modes 4 and 6, and the keyword of mode 1 at work
    TKeywordItemsArray AnalyzedItems;     // mode 1; the caller's items
    TTopURLItemsArray AnalyzedTopURLs;    // mode 6; the caller's items
    TPhraseList ResultList;               // suggestions (mode 2), phrases with counts (mode 3)
    QStringList ImportedKeywords;         // mode 5, in the order of the meta tag
    QStringList PageURLs;                 // input of modes 3 and 5, result of mode 4
    QString SeedKeyword;                  // mode 2
    int MaxSuggestions = 0;               // mode 2
    int ResultLimit = 0;                  // the most result addresses per keyword
    QString PageSource;                   // source of the page loaded last
    TPhraseMode ParserMode = TPhraseMode::Count; // what AnalyzeURL does with phrases

    // The work methods (main thread).
    void AnalyzeKeyword();
    void AnalyzeKeywordItem(TKeywordItem *item);
    void AnalyzeTopURL(TTopURLItem *item);
    void AnalyzeURL(const QString &url);
    void StartImportKeywords();
    void GenGoogleKeywords();
    void RunAnalyzeKeywords();
    void RunExtractKeywords();
    void RunDetectTopURLs();
    void RunAnalyzeTopURLs();

    // Lets the window repaint and take input; throws qv::EAbort after Cancel or while the
    // program ends.
    void CheckAbort();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override;

private:
    void WMStartWork();
    void RunWork();
    // Loads a page; throws when it could not be loaded.
    void LoadPage(const QString &url);
    // Loads a page and keeps its source in PageSource.
    QString LoadPageSource(const QString &url);
    void ShowStatus(const char *key, const QString &argument);
    void StartLoop(int maximum, int position = 0);
    void StepLoop(int position, const char *statusKey, const QString &argument);
    QString Text(const char *key) const;

    TAnalyzerMode FMode = TAnalyzerMode::AnalyzeItems;
    bool FWorking = false; // WMStartWork runs: a Cancel closes the window when it ends
};

// The openers: each shows the window in its mode and returns true when the work ran to its
// end. Only then do the results reach the caller's list (replacing what it held).
bool RunKeywordAnalyzerOnItems(const TKeywordItemsArray &items, TEngineInfo *engine, int resultLimit);
bool RunKeywordAnalyzerSuggest(const QString &seedKeyword, int maxSuggestions, QStringList &suggestions);
// Each phrase carries the number of times it occurs on the pages together.
bool RunKeywordAnalyzerOnURLs(const QStringList &urls, TPhraseList &phrases);
bool RunKeywordAnalyzerTopURLs(const QString &keyword, TEngineInfo *engine, int resultLimit, QStringList &urls);
bool RunKeywordAnalyzerOnURL(const QString &url, QStringList &keywords);
// Without an engine the link popularity stays unmeasured.
bool RunKeywordAnalyzerOnTopURLs(QWidget *owner, TEngineInfo *engine, const QString &keyword,
                                 const TTopURLItemsArray &items);
// The candidate phrases of an HTML text, without a window: true when there were any.
bool ExtractKeywordsFromHTML(const QString &html, QStringList &keywords);

} // namespace qvKeywords
