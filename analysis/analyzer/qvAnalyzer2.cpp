// The window's construction, its life cycle with the main window, the page change, the
// enabling of its actions and the status line.

#include "qvAnalyzer2.h"

#include "qvAnalyzer2Browser.h"
#include "qvAnalyzer2Checks.h"

#include "shared/qvViewMemory.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "data/qvClientDataSet.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportViewTools.h"
#include "web/ThisAndThatURL.h"
#include "webrobot/qvWebRobotAddresses.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace qvAnalyzer {

namespace {

const QString kSection = QStringLiteral("SEO Analyzer");
// Help contexts of the four pages.
constexpr int kHelpContexts[4] = {87, 93, 94, 95};

QString Analyzer2Text(const char *key) { return WindowText(key); }

QComboBox *Combo(bool editable, const QString &hint = {})
{
    auto *box = new QComboBox;
    if (editable)
        qv::MakeEditable(box);
    box->setMinimumContentsLength(20);
    if (editable && !hint.isEmpty())
        box->lineEdit()->setPlaceholderText(hint);
    return box;
}

QWidget *Bar(const QList<QPair<QString, QComboBox *>> &fields)
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    for (const auto &field : fields) {
        layout->addWidget(new QLabel(field.first));
        layout->addWidget(field.second, 1);
    }
    return bar;
}

} // namespace

TfrmAnalyzer2::TfrmAnalyzer2(QWidget *parent)
    : TQVCustomForm(parent), FRun(new TAnalyzerRun(this)), FReleaseTimer(new QTimer(this))
{
    FReleaseTimer->setSingleShot(true);
    FReleaseTimer->setInterval(qvAnalysis::kFreedMemoryDelayMs);
    connect(FReleaseTimer, &QTimer::timeout, this, &TfrmAnalyzer2::ReleaseHiddenPages);
    setObjectName(QStringLiteral("frmAnalyzer2"));
    setWindowTitle(Analyzer2Text("Caption"));
    CreateActions();
    pcMain = new QStackedWidget(this);
    pcMain->addWidget(CreateWebsitePage());
    pcMain->addWidget(CreateReportPage());
    pcMain->addWidget(CreateComparePage());
    pcMain->addWidget(CreateTop10Page());
    CreateToolBars();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBars);
    layout->addWidget(pcMain, 1);
    BindRun();
    FLoading = false;
    pcMainChange();
    UpdateActions();
}

TfrmAnalyzer2::~TfrmAnalyzer2()
{
    FRun->SetViewHooks({});
}

void TfrmAnalyzer2::CreateActions()
{
    auto make = [this](QAction *&target, const char *key, auto run) {
        target = new QAction(Analyzer2Text(key), this);
        target->setObjectName(QString::fromLatin1(key));
        const QString hint = qv::TextTable::Text(QLatin1String(kAnalyzerTexts), QString::fromLatin1(key) + QStringLiteral(".Hint"));
        if (!hint.isEmpty() && hint != QString::fromLatin1(key) + QStringLiteral(".Hint"))
            target->setToolTip(hint);
        if constexpr (!std::is_same_v<decltype(run), std::nullptr_t>)
            connect(target, &QAction::triggered, this, [this, run] { RunCommand([this, run] { (this->*run)(); }); });
    };
    make(acAnalyze, "acAnalyze", &TfrmAnalyzer2::acAnalyzeRun);
    make(acStop, "acStop", nullptr);
    make(acOpenURL, "acOpenURL", &TfrmAnalyzer2::acOpenURLExecute);
    make(acEdit, "acEdit", &TfrmAnalyzer2::acEditExecute);
    make(acReanalyze, "acReanalyze", nullptr);
    make(acNewAnalysis, "acNewAnalysis", nullptr);
    make(acStartCustomScan, "acStartCustomScan", nullptr);
    make(acResetKeywords, "acResetKeywords", &TfrmAnalyzer2::acResetKeywordsExecute);
    make(acCompareDocs, "acCompareDocs", &TfrmAnalyzer2::acCompareDocsExecute);
    make(acHideDecsription, "acHideDecsription", nullptr);
    make(acAnalyseTop10, "acAnalyseTop10", nullptr);
    make(acSERP, "acSERP", &TfrmAnalyzer2::acSERPExecute);
    make(acCompetitors, "acCompetitors", &TfrmAnalyzer2::acCompetitorsExecute);
    make(acLinkCopy, "acLinkCopy", &TfrmAnalyzer2::acCopyURLExecute);
    make(acLinkNavigate, "acLinkNavigate", &TfrmAnalyzer2::acOpenURLExecute);
    make(acCopyURL, "acCopyURL", &TfrmAnalyzer2::acCopyURLExecute);
    make(acFindURL, "acFindURL", nullptr);
    make(acNewReport, "acNewReport", &TfrmAnalyzer2::acNewReportExecute);
    make(acPrint, "acPrint", nullptr);
    make(acPrintPreview, "acPrintPreview", nullptr);
    make(acOpenHistory, "acOpenHistory", &TfrmAnalyzer2::acOpenHistoryExecute);
    make(acDeleteHistory, "acDeleteHistory", &TfrmAnalyzer2::acDeleteHistoryExecute);
    make(acViewHistory, "acViewHistory", nullptr);
    make(acExportHTML, "acExportHTML", nullptr);
    make(acExportPDF, "acExportPDF", nullptr);
    make(acExportCSV, "acExportCSV", nullptr);
    make(acExportWord, "acExportWord", nullptr);
    make(acExportExcel, "acExportExcel", nullptr);
    make(acTemplate, "acTemplate", nullptr);
    make(acLinkProps, "acLinkProps", nullptr);
    acHideDecsription->setCheckable(true);
    acViewHistory->setCheckable(true);
    connect(acStop, &QAction::triggered, this, [this] { FRun->acStopExecute(); });
    connect(acReanalyze, &QAction::triggered, this, [this] { RunCommand([this] { FRun->acReanalyzeExecute(); }); });
    connect(acNewAnalysis, &QAction::triggered, this, [this] { RunCommand([this] { FRun->acNewAnalysisExecute(); }); });
    connect(acStartCustomScan, &QAction::triggered, this,
            [this] { RunCommand([this] { FRun->acStartCustomScanExecute(); }); });
    connect(acAnalyseTop10, &QAction::triggered, this, [this] { RunCommand([this] { acSERPExecute(); }); });
    connect(acHideDecsription, &QAction::triggered, this, [this] {
        if (acNewReport->isEnabled())
            RunCommand([this] { acNewReportExecute(); });
    });
    connect(acViewHistory, &QAction::toggled, this, [this](bool shown) { pnlHistory->setVisible(shown); });
    connect(acFindURL, &QAction::triggered, this, [this] {
        qv::RunFindDialog(this, {Analyzer2Text("FindDialog"), Analyzer2Text("FindMatchCase"), Analyzer2Text("FindUp")},
                          [this](const QString &text, bool forward, bool matchCase) { FindURL(text, matchCase, forward); });
        FindDialogClose();
    });
    connect(acPrint, &QAction::triggered, this, [this] {
        if (TReportBrowser *browser = ActiveBrowser())
            qv::PrintReportBrowser(browser->View(), false, this);
    });
    connect(acPrintPreview, &QAction::triggered, this, [this] {
        if (TReportBrowser *browser = ActiveBrowser())
            qv::PrintReportBrowser(browser->View(), true, this);
    });
    ConnectExports();
}

void TfrmAnalyzer2::acAnalyzeRun() { FRun->acAnalyzeExecute(); }

QWidget *TfrmAnalyzer2::CreateWebsitePage()
{
    vtLinkChecker = new QTreeView;
    vtLinkChecker->setObjectName(QStringLiteral("vtLinkChecker"));
    FRun->vtLinkChecker->SetColumns(PageTreeHeaders(), [](const TTreeNode *node, int column, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return PageCellText(node, column);
        if (role == Qt::TextAlignmentRole && PageColumnRightAligned(column))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    });
    Sorter = new TPageTreeSorter(FRun->vtLinkChecker, this);
    vtLinkChecker->setModel(Sorter);
    vtLinkChecker->setUniformRowHeights(true);
    vtLinkChecker->setContextMenuPolicy(Qt::CustomContextMenu);
    vtLinkChecker->header()->setSectionsClickable(true);
    for (int i = 0; i < kPageColumns; ++i)
        vtLinkChecker->header()->resizeSection(i, PageTreeColumnWidth(i));
    connect(vtLinkChecker->header(), &QHeaderView::sectionClicked, this, &TfrmAnalyzer2::vtLinkCheckerHeaderClick);
    connect(vtLinkChecker->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmAnalyzer2::FocusChanged);
    connect(vtLinkChecker, &QTreeView::customContextMenuRequested, this, [this](const QPoint &at) {
        FillOpenWithMenu();
        pmTree->popup(vtLinkChecker->viewport()->mapToGlobal(at));
    });
    pmTree = new QMenu(this);
    pmTree->addActions({acLinkNavigate, acLinkCopy, acFindURL, acEdit});
    miOpenWith = pmTree->addMenu(Analyzer2Text("miOpenWith"));
    pmTree->addAction(acReanalyze);
    pmTree->addSeparator();
    pmTree->addAction(acLinkProps);

    WebBrowserTOC = new TReportBrowser;
    WebBrowser = new TReportBrowser;
    WebBrowserTOC->OnBeforeNavigate = [this](const QUrl &target) {
        const QUrl anchor = ReportAnchorTarget(WebBrowser->Address(), target);
        if (anchor.isEmpty())
            return true;
        WebBrowser->Navigate(anchor);
        return false;
    };
    auto *seo = new QSplitter(Qt::Horizontal);
    seo->addWidget(WebBrowserTOC);
    seo->addWidget(WebBrowser);
    seo->setStretchFactor(1, 3);
    meFile = new QsciScintilla;
    meFile->setLexer(new QsciLexerHTML(meFile));
    meFile->setReadOnly(true);
    meFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meFile, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QMenu *popup = qv::EditPopup())
            popup->popup(meFile->mapToGlobal(at));
    });
    WebBrowserPreview = new TReportBrowser;
    pnlDetails = new QTabWidget;
    pnlDetails->addTab(seo, Analyzer2Text("tsSEO"));
    pnlDetails->addTab(meFile, Analyzer2Text("tsPageSource"));
    pnlDetails->addTab(WebBrowserPreview, Analyzer2Text("tsPagePreview"));
    connect(pnlDetails, &QTabWidget::currentChanged, this, [this] { LoadNodeData(SelectedNode()); });

    auto *keywords = new QGroupBox(Analyzer2Text("gbKeywords"));
    auto *keywordLayout = new QVBoxLayout(keywords);
    cbPrimaryKeyword = Combo(true);
    memKeywords = new qv::TQVPlainTextEdit;
    qv::WrapLongRunsAnywhere(memKeywords); // a page's keywords may be a megabyte without a blank
    btnReset = new QPushButton(Analyzer2Text("btnReset"));
    btnLOadKeyword = new QPushButton(Analyzer2Text("btnLOadKeyword"));
    btnSaveKeywords = new QPushButton(Analyzer2Text("btnSaveKeywords"));
    keywordLayout->addWidget(new QLabel(Analyzer2Text("lblPrimaryKeyword")));
    keywordLayout->addWidget(cbPrimaryKeyword);
    keywordLayout->addWidget(new QLabel(Analyzer2Text("lblKeywords")));
    keywordLayout->addWidget(memKeywords, 1);
    for (QPushButton *button : {btnReset, btnLOadKeyword, btnSaveKeywords}) {
        keywordLayout->addWidget(button);
        button->setEnabled(false);
    }
    connect(cbPrimaryKeyword, &QComboBox::editTextChanged, this, [this] {
        if (!FLoadingKeywords)
            FKeywordsEdited = true;
    });
    connect(memKeywords, &QPlainTextEdit::textChanged, this, [this] {
        if (!FLoadingKeywords)
            FKeywordsEdited = true;
    });
    connect(btnReset, &QPushButton::clicked, this, [this] { RunCommand([this] { btnResetClick(); }); });
    connect(btnLOadKeyword, &QPushButton::clicked, this, [this] { RunCommand([this] { btnLoadKeywordClick(); }); });
    connect(btnSaveKeywords, &QPushButton::clicked, this, [this] { RunCommand([this] { btnSaveKeywordsClick(); }); });

    auto *lower = new QSplitter(Qt::Horizontal);
    lower->addWidget(pnlDetails);
    lower->addWidget(keywords);
    lower->setStretchFactor(0, 4);
    WebsiteSplitter = new QSplitter(Qt::Vertical);
    WebsiteSplitter->addWidget(vtLinkChecker);
    WebsiteSplitter->addWidget(lower);
    return WebsiteSplitter;
}

QWidget *TfrmAnalyzer2::CreateReportPage()
{
    wbAnalysis = new TReportBrowser;
    pnlHistory = new QWidget;
    auto *history = new QVBoxLayout(pnlHistory);
    history->setContentsMargins(0, 0, 0, 0);
    history->addWidget(new QLabel(Analyzer2Text("pnlHistory")));
    lvAnalysis = new QListWidget;
    lvAnalysis->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAnalysis->setContextMenuPolicy(Qt::CustomContextMenu);
    history->addWidget(lvAnalysis);
    pmHistory = new QMenu(this);
    pmHistory->addActions({acOpenHistory, acDeleteHistory});
    connect(lvAnalysis, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmHistory->popup(lvAnalysis->viewport()->mapToGlobal(at)); });
    connect(lvAnalysis, &QListWidget::itemDoubleClicked, this, [this] { RunCommand([this] { acOpenHistoryExecute(); }); });
    auto *page = new QSplitter(Qt::Horizontal);
    page->addWidget(pnlHistory);
    page->addWidget(wbAnalysis);
    page->setStretchFactor(1, 1);
    pnlHistory->setVisible(false);
    return page;
}

QWidget *TfrmAnalyzer2::CreateComparePage()
{
    cbURL1 = Combo(false);
    cbURL2 = Combo(true, Analyzer2Text("hintURL"));
    edtKeywords = Combo(true, Analyzer2Text("hintKeyword"));
    wbCompare = new TReportBrowser;
    connect(cbURL1, &QComboBox::activated, this, [this](int index) {
        auto *record = qobject_cast<TXMLUrlItem *>(cbURL1->itemData(index).value<QObject *>());
        if (!record)
            return;
        edtKeywords->clear();
        edtKeywords->addItems(record->OptimKeywords);
        qv::ShowKeywordInBox(edtKeywords, record->PrimaryKeyword.isEmpty() ? edtKeywords->itemText(0) : record->PrimaryKeyword);
        UpdateActions();
    });
    for (QComboBox *box : {cbURL2, edtKeywords})
        connect(box, &QComboBox::editTextChanged, this, &TfrmAnalyzer2::UpdateActions);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Bar({{Analyzer2Text("lblURL"), cbURL1}, {Analyzer2Text("lblCompareTo"), cbURL2}, {Analyzer2Text("lblKeyword"), edtKeywords}}));
    layout->addWidget(wbCompare, 1);
    return page;
}

QWidget *TfrmAnalyzer2::CreateTop10Page()
{
    cbURL = Combo(false);
    cbEngines = Combo(false);
    cbKeyword = Combo(true, Analyzer2Text("hintKeyword"));
    connect(cbURL, &QComboBox::activated, this, [this](int index) {
        auto *record = qobject_cast<TXMLUrlItem *>(cbURL->itemData(index).value<QObject *>());
        if (!record)
            return;
        const QString text = cbKeyword->currentText();
        cbKeyword->clear();
        cbKeyword->addItems(record->OptimKeywords);
        qv::ShowKeywordInBox(cbKeyword, text.isEmpty() ? cbKeyword->itemText(0) : text);
        UpdateActions();
    });
    connect(cbKeyword, &QComboBox::editTextChanged, this, &TfrmAnalyzer2::UpdateActions);
    connect(cbEngines, &QComboBox::currentIndexChanged, this, &TfrmAnalyzer2::UpdateActions);
    vtTop10 = new QTreeWidget;
    vtTop10->setObjectName(QStringLiteral("vtTop10"));
    vtTop10->setRootIsDecorated(false);
    vtTop10->setHeaderLabels({Analyzer2Text("colElement")});
    vtTop10->header()->resizeSection(0, 200);
    vtTop10->header()->setTextElideMode(Qt::ElideMiddle);
    vtTop10->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vtTop10->header(), &QWidget::customContextMenuRequested, this, &TfrmAnalyzer2::ShowTop10HeaderMenu);
    pmTop10 = new QMenu(this);
    connect(pmTop10->addAction(Analyzer2Text("miTop10OpenURL")), &QAction::triggered, this,
            [this] { qv::OpenURL(Top10Address(FTop10Column)); });
    connect(pmTop10->addAction(Analyzer2Text("miTop10CopyURL")), &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(Top10Address(FTop10Column)); });
    wbTop10Compare = new TReportBrowser;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Bar({{Analyzer2Text("lblURL"), cbURL}, {Analyzer2Text("lblEngine"), cbEngines}, {Analyzer2Text("lblKeyword"), cbKeyword}}));
    layout->addWidget(vtTop10, 1);
    // Kept off-screen: it only renders the report for printing and saving.
    wbTop10Compare->setParent(page);
    wbTop10Compare->setGeometry(-20, 0, 10, 10);
    return page;
}

void TfrmAnalyzer2::CreateToolBars()
{
    ToolBars = new QStackedWidget(this);
    auto bar = [this] {
        auto *toolBar = new QToolBar;
        toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ToolBars->addWidget(toolBar);
        return toolBar;
    };
    auto dropDown = [](QToolBar *toolBar, QAction *main, const QList<QAction *> &items) {
        auto *menu = new QMenu(toolBar);
        menu->addActions(items);
        main->setMenu(menu);
        toolBar->addAction(main);
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(main)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    };
    auto *exportMenu = new QMenu(this);
    exportMenu->addActions({acExportHTML, acExportPDF, acExportCSV, acExportWord, acExportExcel});
    auto addExport = [exportMenu](QToolBar *toolBar) {
        auto *button = new QToolButton(toolBar);
        button->setText(Analyzer2Text("btnExport"));
        button->setMenu(exportMenu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolBar->addWidget(button);
    };
    const auto generate = [this] { RunCommand([this] { acNewReportExecute(); }); };
    QToolBar *website = bar();
    dropDown(website, acAnalyze, {acAnalyze, acStartCustomScan});
    website->addAction(acStop);
    website->addAction(acResetKeywords);
    addExport(website);
    website->addActions({acOpenURL, acEdit});
    QToolBar *report = bar();
    report->addAction(acNewReport);
    qv::AddTemplateButton(report, Analyzer2Text("acTemplate"), generate);
    report->addActions({acPrintPreview, acPrint});
    addExport(report);
    report->addAction(acViewHistory);
    QToolBar *compare = bar();
    compare->addActions({acCompareDocs, acHideDecsription, acNewReport});
    qv::AddTemplateButton(compare, Analyzer2Text("acTemplate"), generate);
    compare->addActions({acPrintPreview, acPrint});
    addExport(compare);
    QToolBar *top10 = bar();
    dropDown(top10, acAnalyseTop10, {acSERP, acCompetitors});
    addExport(top10);
}

void TfrmAnalyzer2::BindRun()
{
    TViewHooks hooks;
    hooks.SelectedNode = [this] { return SelectedNode(); };
    hooks.SelectNode = [this](TTreeNode *node) { SelectNode(node); };
    hooks.StorePageKeywords = [this] {
        if (FKeywordsEdited)
            StorePageKeywords(LastSelectedNode());
    };
    hooks.RefreshActions = [this] { UpdateActions(); };
    hooks.RefreshDetails = [this] {
        LoadNodeData(SelectedNode());
        UpdateStatusLine();
    };
    hooks.PopulateURLs = [this] { PopulateURLs(); };
    hooks.SortTree = [this] { SortTree(); };
    hooks.ShowWebsitePage = [this] { qv::SelectNavItem(2, 0); };
    hooks.GenerateCompareReport = [this] { GenerateCompareReport(); };
    hooks.ClearTop10Grid = [this] {
        vtTop10->clear();
        vtTop10->setColumnCount(1);
    };
    hooks.AddTop10Column = [this](int index, const QString &address) {
        vtTop10->setColumnCount(index + 2);
        QTreeWidgetItem *header = vtTop10->headerItem();
        header->setData(index + 1, Qt::UserRole, address);
        header->setToolTip(index + 1, address);
        QStringList addresses;
        for (int c = 1; c < vtTop10->columnCount(); ++c)
            addresses << Top10Address(c);
        const QStringList captions = Top10ColumnCaptions(addresses);
        for (int c = 1; c < vtTop10->columnCount(); ++c)
            header->setText(c, captions.value(c - 1));
    };
    hooks.SetTop10RowCount = [this](int rows) { FillTop10Rows(rows); };
    hooks.ClearViews = [this] { ClearViews(); };
    FRun->SetViewHooks(hooks);
    qvWebRobot::SetPageAddressesProvider([run = QPointer<TAnalyzerRun>(FRun)] {
        return run ? run->PageAddresses() : QStringList();
    });
}

int TfrmAnalyzer2::GetActiveView() const { return pcMain->currentIndex(); }

void TfrmAnalyzer2::SetActiveView(int AValue)
{
    TQVCustomForm::SetActiveView(AValue);
    if (AValue < 0 || AValue >= pcMain->count())
        return;
    pcMain->setCurrentIndex(AValue);
    pcMainChange();
    UpdateStatusLine();
}

void TfrmAnalyzer2::pcMainChange()
{
    if (FLoading)
        return;
    setUpdatesEnabled(false);
    const int page = pcMain->currentIndex();
    ToolBars->setCurrentIndex(page);
    if (isVisible())
        RunCommand([&] {
            if (page == 1) {
                wbAnalysis->Blank();
                wbAnalysis->Navigate(QUrl::fromLocalFile(GenerateAnalysisReport()));
            } else if (page == 2) {
                PopulateURLs();
            } else if (page == 3) {
                PopulateURLs();
                PopulateEngines();
            }
        });
    acViewHistory->setVisible(page == 1);
    SetHelpContext(kHelpContexts[page]);
    setEnabled(true);
    setUpdatesEnabled(true);
    UpdateActions();
}

void TfrmAnalyzer2::LoadSettings()
{
    const TRegistryIniFile store;
    pnlHistory->resize(store.ReadInteger(kSection, QStringLiteral("pnlHistory"), pnlHistory->width()),
                       pnlHistory->height());
    acViewHistory->setChecked(store.ReadBool(kSection, QStringLiteral("acViewHistory"), acViewHistory->isChecked()));
    pnlHistory->setVisible(acViewHistory->isChecked());
    const int details = store.ReadInteger(kSection, QStringLiteral("pnlDetails"), 0);
    if (details > 0)
        WebsiteSplitter->setSizes({qMax(100, WebsiteSplitter->height() - details), details});
    for (int i = 0; i < kPageColumns; ++i)
        vtLinkChecker->header()->resizeSection(
            i, qv::StoredColumnWidth(store.ReadInteger(kSection, QStringLiteral("Col_%1").arg(i),
                                                       vtLinkChecker->header()->sectionSize(i))));
    for (int i = 0; i < vtTop10->columnCount(); ++i)
        vtTop10->header()->resizeSection(
            i, qv::StoredColumnWidth(
                   store.ReadInteger(kSection, QStringLiteral("ColT_%1").arg(i), vtTop10->header()->sectionSize(i))));
}

void TfrmAnalyzer2::SaveSettings()
{
    TRegistryIniFile store;
    store.WriteInteger(kSection, QStringLiteral("pnlHistory"), pnlHistory->width());
    store.WriteBool(kSection, QStringLiteral("acViewHistory"), acViewHistory->isChecked());
    if (WebsiteSplitter->sizes().size() > 1)
        store.WriteInteger(kSection, QStringLiteral("pnlDetails"), WebsiteSplitter->sizes().at(1));
    for (int i = 0; i < kPageColumns; ++i)
        store.WriteInteger(kSection, QStringLiteral("Col_%1").arg(i), vtLinkChecker->header()->sectionSize(i));
    for (int i = 0; i < vtTop10->columnCount(); ++i)
        store.WriteInteger(kSection, QStringLiteral("ColT_%1").arg(i), vtTop10->header()->sectionSize(i));
    store.UpdateFile();
}

bool TfrmAnalyzer2::Attach(int /*AView*/)
{
    if (!CurrentProject()) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                    Analyzer2Text("IDS_NoProject"));
        return false;
    }
    return true;
}

bool TfrmAnalyzer2::Deattach() { return !FRun->FRunning; }

void TfrmAnalyzer2::CloseProject()
{
    // The project closes while the view still shows, or after the hidden view kept pages a save
    // refused: what was typed is saved as on leaving the view, or the user is told it was not.
    if (isVisible() || FPagesUnsaved)
        FRun->FormHide();
    FPagesUnsaved = false;
    FReleaseTimer->stop();
    FPagesPending = false;
    FLastSelected = nullptr;
    FXMLItem = nullptr;
    FRun->CloseProject();
    TQVCustomForm::CloseProject();
}

void TfrmAnalyzer2::InitProject(TQVProject *AProject)
{
    TQVCustomForm::InitProject(AProject);
    FReleaseTimer->stop();
    if (!isVisible() && !FRun->FRunning) {
        ReleasePages();
        FPagesPending = AProject != nullptr;
        return;
    }
    // The reports window asks for the state when the engine is empty; the project it names is
    // the open one.
    FPagesPending = false;
    FRun->InitProject();
    FRun->FCurrentFileName = AProject ? AProject->GetFileName() : QString();
}

void TfrmAnalyzer2::ReadPendingPages() const
{
    if (!FPagesPending)
        return;
    FPagesPending = false;
    FRun->InitProject();
    TQVProject *project = CurrentProject();
    FRun->FCurrentFileName = project ? project->GetFileName() : QString();
}

void TfrmAnalyzer2::ReleasePages()
{
    FLastSelected = nullptr;
    FXMLItem = nullptr;
    FRun->SiteCheckManager->ClearList();
    FRun->vtLinkChecker->Clear();
    FRun->FCurrentFileName.clear();
    // What shows a page goes with it; the comparisons stay.
    for (TReportBrowser *browser : {WebBrowser, WebBrowserTOC, WebBrowserPreview, wbAnalysis})
        browser->Blank();
    meFile->clear();
}

void TfrmAnalyzer2::AnalyseURL(const QString &AURL, const QString &AKeyword)
{
    RunCommand([&] { FRun->AnalyseURL(AURL, AKeyword); });
}

int TfrmAnalyzer2::PageCount() const
{
    ReadPendingPages();
    return FRun->SiteCheckManager->GetXMLUrlItems()->Count();
}

qv::TAnalyzerPageFacts TfrmAnalyzer2::Page(int AIndex) const
{
    ReadPendingPages();
    qv::TAnalyzerPageFacts facts;
    TXMLUrlItems *records = FRun->SiteCheckManager->GetXMLUrlItems();
    if (AIndex < 0 || AIndex >= records->Count())
        return facts;
    const TXMLUrlItem *r = records->GetItem(AIndex);
    facts.Address = r->Loc;
    facts.StatusName = PageStatusText(*r);
    facts.Title = r->ShownTitle();
    facts.Keywords = r->OptimKeywordsUsed;
    facts.ContentType = r->ContentType;
    facts.Size = r->DocSize;
    facts.Modified = r->Lastmod;
    facts.Rating = r->Rating;
    return facts;
}

void TfrmAnalyzer2::SaveUnsavedWork()
{
    if (FPagesUnsaved && !isVisible())
        FPagesUnsaved = !FRun->FormHide();
}

void TfrmAnalyzer2::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    FReleaseTimer->stop(); // the pages are still here when the view shows again soon
    FPagesUnsaved = false; // leaving the view saves them again
    RunCommand([this] {
        FPagesPending = false;
        FRun->FormShow();
        LoadHistory();
        UpdateStatusLine();
        if (!SelectedNode() && FRun->vtLinkChecker->TopLevelCount() > 0)
            SelectNode(FRun->vtLinkChecker->TopLevel(0));
        pcMainChange();
    });
}

void TfrmAnalyzer2::hideEvent(QHideEvent *event)
{
    // Pages that could not be saved stay in memory: read back from the file, they would lack
    // what was typed since.
    const bool saved = FRun->FormHide();
    FPagesUnsaved = !saved;
    TQVCustomForm::hideEvent(event);
    if (!saved || FRun->FRunning || !CurrentProject() || FPagesPending)
        return;
    FReleaseTimer->start();
}

void TfrmAnalyzer2::ReleaseHiddenPages()
{
    if (isVisible() || FRun->FRunning || !CurrentProject() || FPagesPending)
        return;
    ReleasePages();
    FPagesPending = true;
    qvAnalysis::ReturnFreedMemorySoon(); // once the trees' parts freed aside are gone too
}

void TfrmAnalyzer2::UpdateActions()
{
    if (FLoading)
        return;
    const bool running = FRun->FRunning;
    TQVProject *project = CurrentProject();
    acAnalyze->setEnabled(!running);
    acStop->setEnabled(running);
    acOpenURL->setEnabled(!running && SelectedNode());
    acEdit->setEnabled(acOpenURL->isEnabled() && project && !project->GetNoAccess());
    miOpenWith->setEnabled(acEdit->isEnabled());
    const int page = pcMain->currentIndex();
    const auto shows = [](TReportBrowser *browser) {
        return browser->Address() != QUrl(QStringLiteral("about:blank")) && !browser->Address().isEmpty();
    };
    bool html = false, tables = false;
    switch (page) {
    case 0: html = shows(WebBrowser); break;
    case 1: html = tables = FRun->vtLinkChecker->TopLevelCount() > 0; break;
    case 2: html = shows(wbCompare) && FRun->SiteCheckManagerExt->GetXMLUrlItems()->Count() > 0; break;
    case 3: html = tables = FRun->SiteCheckManagerTop10->GetXMLUrlItems()->Count() > 0; break;
    default: break;
    }
    acExportHTML->setEnabled(html);
    acExportPDF->setEnabled(html);
    for (QAction *action : {acExportCSV, acExportExcel, acExportWord})
        action->setEnabled(tables);
    acCompareDocs->setEnabled(IsWebURL(cbURL1->currentText()) && !cbURL2->currentText().isEmpty()
                              && cbURL2->currentText() != cbURL1->currentText() && !edtKeywords->currentText().isEmpty());
    for (QAction *action : {acNewReport, acPrintPreview, acPrint})
        action->setEnabled(acExportHTML->isEnabled());
    acSERP->setEnabled(IsWebURL(cbURL->currentText()) && cbEngines->currentIndex() >= 0
                       && !cbKeyword->currentText().isEmpty());
    acCompetitors->setEnabled(IsWebURL(cbURL->currentText()) && project && !cbKeyword->currentText().isEmpty()
                              && (!project->GetSummary()->Top10.isEmpty() || !project->GetCompetitorURLs().isEmpty()));
    acAnalyseTop10->setEnabled(acSERP->isEnabled());
}

void TfrmAnalyzer2::UpdateStatusLine()
{
    const QString na = Analyzer2Text("NA");
    const auto when = [&](double day) {
        return day > 1 ? QLocale().toString(qv::DayNumberToDateTime(day), QLocale::ShortFormat) : na;
    };
    QString text;
    switch (pcMain->currentIndex()) {
    case 0:
        text = qv::FormatText(Analyzer2Text("IDS_305"), {QString::number(PageCount()), when(FRun->SiteCheckManager->LastAnalyzed)});
        break;
    case 1:
    case 2: {
        const QUrl shown = (pcMain->currentIndex() == 1 ? wbAnalysis : wbCompare)->Address();
        const QFileInfo file(shown.isLocalFile() ? shown.toLocalFile() : QString());
        text = qv::FormatText(Analyzer2Text("IDS_307"), {file.isFile() ? QLocale().toString(file.lastModified(), QLocale::ShortFormat)
                                                           : na});
        break;
    }
    case 3: text = qv::FormatText(Analyzer2Text("IDS_307"), {when(FRun->FTop10Date)}); break;
    default: break;
    }
    qv::SetStatusText(1, text);
}

void TfrmAnalyzer2::RunCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const qv::EAbort &) {
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    UpdateActions();
}

} // namespace qvAnalyzer
