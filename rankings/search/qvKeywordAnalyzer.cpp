/*
 * Runs one keyword job at a time in a modal window and hands the result to the caller as a plain
 * function result. An opener fills the window's fields, sets the mode and calls exec(); showing
 * the window posts an event that starts the work, and RunWork picks the method for the mode. The
 * work shares one browser frame, PageSource and the result fields, so pages are handled strictly
 * one after another. Cancel sets only a flag while work runs; CheckAbort turns it into an
 * exception that unwinds to WMStartWork, which then closes the window.
 */
#include "qvKeywordAnalyzer.h"

#include "qvKeywordFigures.h"
#include "qvKeywordSuggest.h"

#include "app/qvInteraction.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "html/HTMLParser.h"
#include "model/qvRankEngines_v7.h"
#include "web/qvUtilsText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace qvKeywords {

namespace {

const QString kKeywordAnalyzerUnit = QStringLiteral("qvKeywordAnalyzer");
// Posted by the window to itself once it is visible: the work starts then.
const QEvent::Type kStartWorkEvent = QEvent::Type(QEvent::User + 1874);
// Pages render at a desktop size, but out of sight; the captcha window can still appear.
constexpr int kBrowserWidth = 1200;
constexpr int kBrowserHeight = 800;
// The frame's right edge lies at -2000 + 1200 = -800, so no part of it reaches x = 0. A greater
// width needs a smaller left value once it passes 2000.
constexpr int kBrowserLeft = -2000;

const char *CaptionKey(TAnalyzerMode mode)
{
    switch (mode) {
    case TAnalyzerMode::AnalyzeItems:
        return "IDS_1";
    case TAnalyzerMode::Suggest:
        return "IDS_6";
    case TAnalyzerMode::ExtractFromURLs:
        return "IDS_7";
    case TAnalyzerMode::DetectTopURLs:
        return "IDS_9";
    case TAnalyzerMode::ImportFromURL:
        return "IDS_10";
    case TAnalyzerMode::AnalyzeTopURLs:
        return "IDS_11";
    }
    // Reached only for a value outside the enumeration; it gives the same title the constructor
    // sets.
    return "Caption";
}

// With no active window either, the result is null and the dialog opens without a parent.
QWidget *DialogOwner(QWidget *owner) { return owner ? owner : QApplication::activeWindow(); }

// The keywords of a keywords META's value (KeywordsFromMetaContent), those shorter than 3
// characters left out.
QStringList MetaKeywords(const QString &content)
{
    QStringList keywords = KeywordsFromMetaContent(content);
    // size() counts UTF-16 code units: "tv" (2) goes, "car" (3) stays.
    keywords.removeIf([](const QString &keyword) { return keyword.size() < 3; });
    return keywords;
}

} // namespace

TfrmKeywordAnalyzer::TfrmKeywordAnalyzer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeywordAnalyzer"));
    setWindowTitle(Text("Caption"));
    // CustomizeWindowHint drops the default title bar buttons, which leaves the Cancel button and
    // Esc as the ways out; both end in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblStatus = new QLabel(this);
    // The status line shows addresses and keywords from outside, which must not be read as rich
    // text.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setMinimumWidth(420);
    ProgressBar1 = new QProgressBar(this);
    // A range of 0 to 0 shows a busy bar without a position. It stays so until StartLoop sets a
    // real range, and in suggestion mode for the whole work.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    btnCancel = new QPushButton(Text("btnCancel"), this);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmKeywordAnalyzer::btnCancelClick);

    frmBrowserChromium = new TfrmBrowserChromium(this);
    frmBrowserChromium->setGeometry(kBrowserLeft, 0, kBrowserWidth, kBrowserHeight);
    HTMLParser1 = new THTMLParser(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    // Must follow the layout, since the size hint is computed from the widgets already in it.
    setFixedSize(sizeHint());
}

TfrmKeywordAnalyzer::~TfrmKeywordAnalyzer() = default;

QString TfrmKeywordAnalyzer::Text(const char *key) const { return qv::qvText(kKeywordAnalyzerUnit, QString::fromLatin1(key)); }

void TfrmKeywordAnalyzer::SetMode(TAnalyzerMode mode)
{
    FMode = mode;
    setWindowTitle(Text(CaptionKey(mode)));
}

void TfrmKeywordAnalyzer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window, and must not start the work a second time. Posting instead of calling lets showEvent
    // return first; the event queue takes ownership of the event.
    if (!event->spontaneous())
        QCoreApplication::postEvent(this, new QEvent(kStartWorkEvent));
}

bool TfrmKeywordAnalyzer::event(QEvent *event)
{
    if (event->type() != kStartWorkEvent)
        return QDialog::event(event);
    WMStartWork();
    return true;
}

void TfrmKeywordAnalyzer::btnCancelClick() { reject(); }

void TfrmKeywordAnalyzer::reject()
{
    // Set even while idle, but it matters during work: closing at once would end exec() and let
    // the opener destroy the window while its methods are still on the stack.
    AbortRequested = true;
    // The work stops at its next check; the window closes once it has unwound.
    if (!FWorking)
        QDialog::reject();
}

void TfrmKeywordAnalyzer::CheckAbort()
{
    // Events come first so that a click already waiting in the queue sets AbortRequested before
    // the test below. AbortRequested is never reset, so each later call throws again.
    QCoreApplication::processEvents();
    if (AbortRequested || QCoreApplication::closingDown())
        throw qv::EAbort();
}

// The outcome is decided after the work has unwound. A Cancel wins even if the work completed;
// completion alone accepts. After an error neither holds: the window stays open, and since
// FWorking is false by then, the next Cancel closes it directly.
void TfrmKeywordAnalyzer::WMStartWork()
{
    repaint();
    FWorking = true;
    bool completed = false;
    try {
        RunWork();
        completed = true;
    } catch (const qv::EAbort &) {
    } catch (const std::exception &e) {
        // An exception with an empty message shows no box.
        if (*e.what())
            qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
    FWorking = false;
    if (AbortRequested)
        QDialog::reject();
    else if (completed)
        accept();
}

void TfrmKeywordAnalyzer::RunWork()
{
    switch (FMode) {
    case TAnalyzerMode::AnalyzeItems:
        return RunAnalyzeKeywords();
    case TAnalyzerMode::Suggest:
        return GenGoogleKeywords();
    case TAnalyzerMode::ExtractFromURLs:
        return RunExtractKeywords();
    case TAnalyzerMode::DetectTopURLs:
        return RunDetectTopURLs();
    case TAnalyzerMode::ImportFromURL:
        return StartImportKeywords();
    case TAnalyzerMode::AnalyzeTopURLs:
        return RunAnalyzeTopURLs();
    }
}

void TfrmKeywordAnalyzer::ShowStatus(const char *key, const QString &argument)
{
    lblStatus->setText(qv::FormatText(Text(key), {argument}));
}

void TfrmKeywordAnalyzer::StartLoop(int maximum, int position)
{
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(position);
}

void TfrmKeywordAnalyzer::StepLoop(int position, const char *statusKey, const QString &argument)
{
    CheckAbort();
    ProgressBar1->setValue(position);
    ShowStatus(statusKey, argument);
    repaint();
}

void TfrmKeywordAnalyzer::LoadPage(const QString &url)
{
    // Two kinds of failure end in an exception: no successful navigation, and a page that arrived
    // with a load error. The per-item methods catch it and go on; in StartImportKeywords it ends
    // the work with a warning.
    if (!frmBrowserChromium->NavigateAndWait(url, [this] { CheckAbort(); }))
        throw std::runtime_error(qv::FormatText(Text("strEmptyPage"), {url}).toStdString());
    const QString error = frmBrowserChromium->LoadError();
    if (!error.isEmpty())
        throw std::runtime_error(qv::FormatText(Text("strLoadFailed"), {url, error}).toStdString());
    CheckAbort();
}

QString TfrmKeywordAnalyzer::LoadPageSource(const QString &url)
{
    LoadPage(url);
    PageSource = frmBrowserChromium->GetDocumentSource();
    CheckAbort();
    return PageSource;
}

void TfrmKeywordAnalyzer::AnalyzeKeyword()
{
    // Declared outside the try block so that addresses gathered before a failure survive it and
    // reach PageURLs.
    TResultWalk walk;
    try {
        CheckAbort();
        PageURLs.clear();
        WalkResultPages(*ResultEngine, CurrentKeyword, ResultLimit, false,
                        [this](const QString &url) { return LoadPageSource(url); }, walk);
    } catch (const std::exception &) {
        // the pages read before the failure count
    }
    PageURLs = walk.URLs;
}

// Needs a ResultEngine, which is dereferenced unchecked; the opener turns a null one away. Unlike
// in AnalyzeKeyword, a walk broken off by an exception is dropped whole, so figures from part of
// the result pages never replace the item's old ones.
void TfrmKeywordAnalyzer::AnalyzeKeywordItem(TKeywordItem *item)
{
    try {
        CheckAbort();
        CurrentKeyword = item->GetText();
        TResultWalk walk;
        WalkResultPages(*ResultEngine, CurrentKeyword, ResultLimit, true,
                        [this](const QString &url) { return LoadPageSource(url); }, walk);
        PageURLs = walk.URLs;
        // Last chance for a Cancel to leave this item untouched before its figures are stored.
        CheckAbort();
        StoreKeywordAnalysis(*item, walk, *ResultEngine, qv::DateTimeToDayNumber(QDateTime::currentDateTime()));
    } catch (const std::exception &) {
        // the keyword keeps its figures; the next one follows
    }
}

// Title and text must be read before the link popularity query, because that query loads another
// page into the same frame. Each figure is stored as soon as it is known.
void TfrmKeywordAnalyzer::AnalyzeTopURL(TTopURLItem *item)
{
    try {
        CheckAbort();
        LoadPage(item->GetURL());
        item->SetNTitle(CountKeywordWords(frmBrowserChromium->GetDocumentTitle(), CurrentKeyword));
        CheckAbort();
        item->SetNDesc(0);
        item->SetNBody(CountKeywordWords(frmBrowserChromium->GetDocumentText(), CurrentKeyword));
        CheckAbort();
        if (!ResultEngine)
            return;
        LoadPageSource(BuildLinkPopularityURL(*ResultEngine, item->GetURL()));
        const qint64 links = ReadResultCount(PageSource, *ResultEngine, item->GetURL());
        // A count of zero or less leaves the previous link popularity in place.
        if (links > 0)
            item->SetLinkPop(LinkPopularityValue(links));
    } catch (const std::exception &) {
        // what was measured before the failure stays
    }
}

void TfrmKeywordAnalyzer::AnalyzeURL(const QString &url)
{
    try {
        CheckAbort();
        // ResultList is passed on for every page without being cleared, so in counting mode the
        // figures add up across pages.
        CollectPagePhrases(*HTMLParser1, LoadPageSource(url), ParserMode, ResultList, [this] { CheckAbort(); });
    } catch (const std::exception &) {
        // the phrases of the other pages count
    }
}

void TfrmKeywordAnalyzer::StartImportKeywords()
{
    ImportedKeywords.clear();
    StartLoop(int(PageURLs.size()) + 1);
    for (int i = 0; i < PageURLs.size(); ++i) {
        ProgressBar1->setValue(i + 1);
        ShowStatus("IDS_16", PageURLs[i]);
        LoadPage(PageURLs[i]);
        // Assigned, not appended: with several addresses the last page's keywords would remain.
        // The opener passes exactly one.
        ImportedKeywords = MetaKeywords(frmBrowserChromium->GetDocumentMetaKeywordsContent());
    }
}

void TfrmKeywordAnalyzer::GenGoogleKeywords()
{
    ShowStatus("IDS_20", SeedKeyword);
    repaint();
    TSuggestionSource source;
    source.Fetch = FetchSuggestions;
    source.ReportFailure = [this] { qv::AskUser(qv::TAskKind::Warning, windowTitle(), Text("IDS_4")); };
    source.CheckAbort = [this] { CheckAbort(); };
    // Cleared before the request, so an exception from it leaves the list empty.
    ResultList.Clear();
    for (const QString &suggestion : ExpandSuggestions(SeedKeyword, MaxSuggestions, source))
        ResultList.Add(suggestion);
}

void TfrmKeywordAnalyzer::RunAnalyzeKeywords()
{
    // One more than the number of items keeps the bar short of full while the last one is at work:
    // 3 items give a range of 0 to 4 and positions 1 to 3.
    StartLoop(int(AnalyzedItems.size()) + 1);
    for (int i = 0; i < AnalyzedItems.size(); ++i) {
        StepLoop(i + 1, "IDS_13", AnalyzedItems[i]->GetText());
        AnalyzeKeywordItem(AnalyzedItems[i]);
        // AnalyzeKeywordItem swallows standard exceptions. This check raises a Cancel made
        // meanwhile again, so the loop ends instead of moving to the next item. The other loops do
        // the same.
        CheckAbort();
    }
}

void TfrmKeywordAnalyzer::RunExtractKeywords()
{
    StartLoop(int(PageURLs.size()));
    for (int i = 0; i < PageURLs.size(); ++i) {
        StepLoop(i + 1, "IDS_12", PageURLs[i]);
        AnalyzeURL(PageURLs[i]);
        CheckAbort();
    }
}

void TfrmKeywordAnalyzer::RunDetectTopURLs()
{
    StartLoop(ResultLimit + 1, 1);
    StepLoop(1, "IDS_13", CurrentKeyword);
    AnalyzeKeyword();
    CheckAbort();
}

void TfrmKeywordAnalyzer::RunAnalyzeTopURLs()
{
    StartLoop(int(AnalyzedTopURLs.size()) + 1);
    for (int i = 0; i < AnalyzedTopURLs.size(); ++i) {
        StepLoop(i + 1, "IDS_12", AnalyzedTopURLs[i]->GetURL());
        AnalyzeTopURL(AnalyzedTopURLs[i]);
        CheckAbort();
    }
}

// --- openers ---

namespace {

// Shows the window in its mode; true when the work ran to its end.
bool RunAnalyzer(TfrmKeywordAnalyzer &window, TAnalyzerMode mode)
{
    window.SetMode(mode);
    return window.exec() == QDialog::Accepted;
}

} // namespace

// Returns false without showing a window when there is no engine. There is no result list to copy,
// as the items themselves are updated during the work.
bool RunKeywordAnalyzerOnItems(const TKeywordItemsArray &items, TEngineInfo *engine, int resultLimit)
{
    if (!engine)
        return false;
    TfrmKeywordAnalyzer window(DialogOwner(nullptr));
    window.ResultEngine = engine;
    window.AnalyzedItems = items;
    window.ResultLimit = resultLimit;
    return RunAnalyzer(window, TAnalyzerMode::AnalyzeItems);
}

bool RunKeywordAnalyzerSuggest(const QString &seedKeyword, int maxSuggestions, QStringList &suggestions)
{
    TfrmKeywordAnalyzer window(DialogOwner(nullptr));
    window.SeedKeyword = seedKeyword;
    window.MaxSuggestions = maxSuggestions;
    if (!RunAnalyzer(window, TAnalyzerMode::Suggest))
        return false;
    // Copied out before the window, a local object, is destroyed; on false the caller's list is
    // unchanged.
    suggestions = window.ResultList.Texts();
    return true;
}

bool RunKeywordAnalyzerOnURLs(const QStringList &urls, TPhraseList &phrases)
{
    TfrmKeywordAnalyzer window(DialogOwner(nullptr));
    window.PageURLs = urls;
    if (!RunAnalyzer(window, TAnalyzerMode::ExtractFromURLs))
        return false;
    phrases = window.ResultList;
    return true;
}

// True means the work ended, not that addresses were found: a failed page load still counts as an
// end, so the list can be short or empty.
bool RunKeywordAnalyzerTopURLs(const QString &keyword, TEngineInfo *engine, int resultLimit, QStringList &urls)
{
    if (!engine)
        return false;
    TfrmKeywordAnalyzer window(DialogOwner(nullptr));
    window.CurrentKeyword = keyword;
    window.ResultEngine = engine;
    window.ResultLimit = resultLimit;
    if (!RunAnalyzer(window, TAnalyzerMode::DetectTopURLs))
        return false;
    urls = window.PageURLs;
    return true;
}

bool RunKeywordAnalyzerOnURL(const QString &url, QStringList &keywords)
{
    TfrmKeywordAnalyzer window(DialogOwner(nullptr));
    window.PageURLs = QStringList{url};
    if (!RunAnalyzer(window, TAnalyzerMode::ImportFromURL))
        return false;
    keywords = window.ImportedKeywords;
    return true;
}

// Accepts a null engine, unlike the other openers that take one, because AnalyzeTopURL then stops
// after the keyword counts.
bool RunKeywordAnalyzerOnTopURLs(QWidget *owner, TEngineInfo *engine, const QString &keyword,
                                 const TTopURLItemsArray &items)
{
    TfrmKeywordAnalyzer window(DialogOwner(owner));
    window.ResultEngine = engine;
    window.CurrentKeyword = keyword;
    window.AnalyzedTopURLs = items;
    return RunAnalyzer(window, TAnalyzerMode::AnalyzeTopURLs);
}

bool ExtractKeywordsFromHTML(const QString &html, QStringList &keywords)
{
    THTMLParser parser;
    TPhraseList phrases;
    // The callback keeps the program responsive during a long parse. When the program is closing,
    // its EAbort leaves this function uncaught, so callers must be ready for it; there is no
    // Cancel here.
    CollectPagePhrases(parser, html, TPhraseMode::Collect, phrases, [] {
        QCoreApplication::processEvents();
        if (QCoreApplication::closingDown())
            throw qv::EAbort();
    });
    if (phrases.IsEmpty())
        return false;
    keywords = phrases.Texts();
    return true;
}

} // namespace qvKeywords
