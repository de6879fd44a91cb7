/*
 * Runs the report page of a view: a splitter with a browser and a list of earlier reports, plus
 * the tool bar and export menu that go with it. A new report is written by a callback, shown in
 * the browser and kept as FShownFile, and that path decides whether the HTML export is available.
 * The browser is either a text browser made at once or a web browser made when first needed, so
 * the page may hold the list alone for a while. The list's width is remembered across hiding, and
 * fitting it waits until the page is visible and wide enough.
 */
#include "qvReportPage.h"

#include <algorithm>

#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "browser/WebBrowser2.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

namespace {

// Narrower, the dates of the entries are cut.
constexpr int kMinHistoryWidth = 120;
// Wider, the width is no list's (a damaged settings file).
constexpr int kMaxStoredHistoryWidth = 1000;

} // namespace

TReportPage::TReportPage(QWidget *view, const TReportPageSetup &setup) : FView(view), FSetup(setup)
{
    // The key serves twice, as the key of the command's text and as its object name.
    const auto action = [this](const char *key, auto slot) {
        QAction *command = MakeCommand(this, Text(key), slot);
        command->setObjectName(QString::fromLatin1(key));
        return command;
    };
    // The list is read again after the report is written, so the new file appears in it;
    // FGenerated is told last, when both are done.
    acNewReport = action("acNewReport", [this] {
        if (FGenerate)
            FGenerate();
        LoadHistory();
        if (FGenerated)
            FGenerated();
    });
    acViewHistory = action("acViewHistory", [this](bool on) {
        SetHistoryShown(on);
        // Reports written since the list was last filled (an automatic report) are listed too.
        if (on && FProject)
            LoadHistory();
    });
    acViewHistory->setCheckable(true);
    acOpenHistory = action("acOpenHistory", [this] { ShowEntry(FHistory->currentItem()); });
    acDeleteHistory = action("acDeleteHistory", [this] {
        DeleteSelectedReports(FHistory, Folder(), FSetup.Prefix, FView->windowTitle());
    });
    acPrint = action("acPrint", [this] { Print(false); });
    acPrintPreview = action("acPrintPreview", [this] { Print(true); });
    FExports = new QMenu(this);
    // The file name is asked when the export runs, so it saves the report shown then. A failed
    // save is reported with the name of the target file.
    acExportHTML = AddExport("acExportHTML", "SaveHTML", QStringLiteral("html"), [this](const QString &file) {
        if (!SaveReportWithFiles(ShownFile(), file))
            AskUser(TAskKind::Warning, FView->windowTitle(), file);
    });

    if (FSetup.Browser == TReportPageSetup::TBrowser::Text) {
        FText = new QTextBrowser(this);
        // The browser doesn't follow links by itself, so a click can't replace the report shown.
        FText->setOpenLinks(false);
    }
    FHistory = new QListWidget(this);
    FHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FHistory->setContextMenuPolicy(Qt::ActionsContextMenu);
    FHistory->addActions({acOpenHistory, acDeleteHistory});
    if (FSetup.OpenOnClick)
        connect(FHistory, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ShowEntry(item); });
    else
        connect(FHistory, &QListWidget::itemDoubleClicked, acOpenHistory, &QAction::trigger);
    // Dragged, the list keeps a usable width; the user's width is kept for the next showing.
    setCollapsible(indexOf(FHistory), false);
    // A drag is noted at once, while the list is visible and its width is real.
    connect(this, &QSplitter::splitterMoved, this, [this] { RememberHistoryWidth(); });
    SetHistoryShown(false);

    FTools = new QToolBar(view);
    FTools->addAction(acNewReport);
    if (FSetup.HistoryCommands)
        FTools->addActions({acViewHistory, acOpenHistory});
    FTools->addActions({acDeleteHistory, acPrint, acPrintPreview});
    // The button shares the FExports menu, so exports added after construction appear in it as
    // well.
    AddExportButton(FTools);
    acTemplate = AddTemplateButton(FTools, Text("acTemplate"), [this] {
        if (FGenerate)
            FGenerate();
    });
}

QString TReportPage::Text(const char *key) const
{
    return qvText(FSetup.Unit, QString::fromLatin1(key));
}

// Puts the page into the view's tabs and stacks the view's commands, the page's tools and the
// tabs. Only one of the two bars is visible at a time, depending on the current tab.
void TReportPage::LayOutView(QToolBar *commands, QTabWidget *tabs, const QString &caption, std::function<void()> changed)
{
    FTabs = tabs;
    tabs->addTab(this, caption);
    auto *layout = new QVBoxLayout(FView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commands);
    layout->addWidget(FTools);
    layout->addWidget(tabs);
    // Connected after the tab was added, so adding it starts no report. The first state of the
    // page's tools is therefore set by hand at the end.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, commands, changed](int index) {
        const bool report = tabs->widget(index) == this;
        commands->setVisible(!report);
        FTools->setVisible(report);
        // A tab change in a view that isn't visible only switches the bars; no report is written
        // for it.
        if (report && FView->isVisible()) {
            // FShow, if set, takes the place of generating a report each time the tab is opened.
            if (const std::function<void()> &show = FShow ? FShow : FGenerate)
                show();
            if (FProject)
                LoadHistory();
        }
        UpdateCommands();
        if (changed)
            changed();
    });
    FTools->setVisible(tabs->currentWidget() == this);
}

void TReportPage::ViewAttached()
{
    if (FProject)
        LoadHistory();
    if (FTabs)
        FTabs->setCurrentIndex(0);
}

// Without a project the list is emptied at once. With a new one it isn't read here; that happens
// in ViewAttached or when the tab or the history is opened.
void TReportPage::SetProject(TQVProject *project)
{
    FProject = project;
    if (!project)
        FHistory->clear();
}

QString TReportPage::Folder() const
{
    return ReportFolderOf(FProject);
}

void TReportPage::LoadHistory()
{
    FillReportHistory(FHistory, Folder(), FSetup.Prefix);
}

// The inner function captures by reference, which holds because GenerateWith calls it before
// returning and doesn't keep it.
void TReportPage::GenerateDated(const QString &title, const std::function<QString()> &content)
{
    GenerateWith([&] { return WriteDatedReport(Folder(), FSetup.Prefix, FProject != nullptr, title, content); });
}

// Runs write and shows the file it names. An exception shows its message in the browser instead,
// and as FShownFile was cleared before, the HTML export has nothing to offer.
void TReportPage::GenerateWith(const std::function<QString()> &write)
{
    // Nothing old counts as shown (nor is exported as this report) while the new one is written.
    FShownFile.clear();
    QString file;
    try {
        file = write();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    ShowReport(file);
}

// Remembers the file before loading it, since UpdateCommands at the end derives the state of the
// HTML export from it.
void TReportPage::ShowReport(const QString &file)
{
    FShownFile = file;
    const QUrl url = QUrl::fromLocalFile(file);
    if (!FText)
        MakeWebBrowser()->load(url);
    // The plain view keeps what it read of the file it shows: a report written again in the
    // same minute is read anew.
    else if (FText->source() == url)
        FText->reload();
    else
        FText->setSource(url);
    UpdateCommands();
}

// The message is escaped, so a "<" in it appears as text and isn't read as markup.
void TReportPage::ShowError(const QString &text)
{
    FShownFile.clear();
    if (FText)
        FText->setHtml(text.toHtmlEscaped());
    else
        MakeWebBrowser()->setHtml(text.toHtmlEscaped());
    UpdateCommands();
}

bool TReportPage::ReportOnScreen() const
{
    // Hidden by its tab control (or by the view's page stack), the page shows nothing.
    return !FShownFile.isEmpty() && isVisibleTo(FView);
}

// Until a test is set, UpdateCommands leaves all commands as they are; setting one applies it at
// once.
void TReportPage::SetReportable(std::function<bool()> reportable)
{
    FReportable = std::move(reportable);
    UpdateCommands();
}

// If the view has something to report but no report is on screen, the other exports are enabled
// and the HTML export is not.
void TReportPage::UpdateCommands()
{
    if (!FReportable)
        return;
    const bool reportable = FReportable();
    acNewReport->setEnabled(reportable);
    // The HTML export saves the report shown; the others write the view's rows anew.
    for (QAction *exportAction : FExports->actions())
        exportAction->setEnabled(reportable && (exportAction != acExportHTML || ReportOnScreen()));
}

// For a fixed file name: wraps it in a function and leaves the rest to the other overload.
QAction *TReportPage::AddExport(const char *key, const char *dialogKey, const QString &defaultExt,
                                const std::function<void(const QString &)> &write)
{
    const QString name = FSetup.ExportName;
    return AddExport(key, dialogKey, defaultExt, [name] { return name; }, write);
}

// name is called on each use, so the proposed file name can follow the view's state. dialogKey is
// kept as a bare pointer and must outlive the action, as a string literal does.
QAction *TReportPage::AddExport(const char *key, const char *dialogKey, const QString &defaultExt,
                                const std::function<QString()> &name, const std::function<void(const QString &)> &write)
{
    auto *action = new QAction(Text(key), this);
    action->setObjectName(QString::fromLatin1(key));
    connect(action, &QAction::triggered, this, [this, dialogKey, defaultExt, name, write] {
        RunReportSaveDialog(FView, dialogKey, defaultExt, name(), write);
    });
    FExports->addAction(action);
    // Gives the new action the right state straight away instead of at the next change.
    UpdateCommands();
    return action;
}

// The three exports keep a pointer to the tree and read it when they run, so they write its rows
// of that moment. The tree must live as long as the actions can be triggered.
std::tuple<QAction *, QAction *, QAction *> TReportPage::AddTreeExports(const QAbstractItemModel &tree,
                                                                        const QString &title)
{
    const QAbstractItemModel *rows = &tree;
    return {AddExport("acExportCSV", "SaveCSV", QStringLiteral("csv"),
                      [rows](const QString &file) { ExportTreeToCSV(*rows, file, -1); }),
            AddExport("acExportExcel", "SaveXLS", QStringLiteral("xlsx"),
                      [rows, title](const QString &file) { ExportTreeToWorkbook(*rows, file, title, -1); }),
            AddExport("acExportWord", "SaveDOC", QStringLiteral("rtf"),
                      [rows, title](const QString &file) { ExportTreeToWorkbookFormat(*rows, file, title, -1); })};
}

void TReportPage::AddExportButton(QToolBar *bar)
{
    auto *button = new QToolButton(bar);
    button->setText(Text("acExport"));
    button->setMenu(FExports);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
}

QToolBar *TReportPage::MakeCommandBar(const QList<QAction *> &commands)
{
    auto *bar = new QToolBar(FView);
    bar->addActions(commands);
    AddExportButton(bar);
    return bar;
}

// Asks for the list's own hidden state and not for its visibility, so the answer is also right
// while the whole page lies behind another tab.
bool TReportPage::HistoryShown() const
{
    return !FHistory->isHidden();
}

void TReportPage::SetHistoryShown(bool shown)
{
    const bool wasShown = HistoryShown();
    // Must happen before the list is hidden, since RememberHistoryWidth ignores a list that isn't
    // visible.
    if (wasShown && !shown)
        RememberHistoryWidth();
    acViewHistory->setChecked(shown);
    FHistory->setVisible(shown);
    // Shown again, the splitter would give the list the width it had while hidden: none.
    if (shown && !wasShown)
        FitHistory();
}

// A width below 120 is not taken over, so a squeezed list doesn't replace the last usable width.
void TReportPage::RememberHistoryWidth()
{
    if (FHistory->isVisible() && FHistory->width() >= kMinHistoryWidth)
        FHistoryWidth = FHistory->width();
}

// Shares the room between list and browser. With 1000 pixels, no remembered width and a size hint
// of 256, the list gets a quarter, 250, and the browser 750. A remembered width of 700 is held to
// half, 500.
void TReportPage::FitHistory()
{
    // Until its browser is made, a Chromium page holds the list alone.
    if (FHistory->isHidden() || count() < 2)
        return;
    const int total = width() - handleWidth();
    // Too early or too narrow, the fitting is put off to the next show or resize. The limit also
    // keeps the clamp below valid: from 241 pixels on, half the room is at least the minimum of
    // 120.
    if (!isVisible() || total <= 2 * kMinHistoryWidth) {
        FFitPending = true;
        return;
    }
    FFitPending = false;
    const int wanted = FHistoryWidth > 0 ? FHistoryWidth : std::min(FHistory->sizeHint().width(), total / 4);
    const int history = std::clamp(wanted, kMinHistoryWidth, total / 2);
    QList<int> sizes(count(), 0);
    sizes[indexOf(FHistory)] = history;
    // The list may come before or after the browser, so the rest goes to whichever of the first
    // two places it doesn't hold.
    sizes[FHistory == widget(0) ? 1 : 0] = total - history;
    setSizes(sizes);
}

bool TReportPage::event(QEvent *event)
{
    // The splitter takes its first Show itself, without a showEvent.
    const bool result = QSplitter::event(event);
    if (event->type() == QEvent::Show) {
        if (FFitPending)
            FitHistory();
        UpdateCommands();
    } else if (event->type() == QEvent::Hide && FReportable) {
        // Nothing of the report is on screen. The view is not asked: a page is hidden too while
        // its view is being destroyed, when what the view would read is gone.
        acExportHTML->setEnabled(false);
    }
    return result;
}

// Catches up on a fitting put off because the page was too narrow; later resizes leave the user's
// division alone.
void TReportPage::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    if (FFitPending)
        FitHistory();
}

// The width is taken over before the list is shown, because showing it fits it to that width. A
// missing entry reads as 0 and fails the range test, which leaves the width unset.
void TReportPage::LoadHistorySetting(const TRegistryIniFile &registry, const QString &section, const QString &widthKey,
                                     bool shownByDefault)
{
    const int width = registry.ReadInteger(section, widthKey, 0);
    if (width >= kMinHistoryWidth && width <= kMaxStoredHistoryWidth)
        FHistoryWidth = width;
    SetHistoryShown(registry.ReadBool(section, QStringLiteral("acViewHistory"), shownByDefault));
}

// A visible list gives its present width, a hidden or squeezed one the width remembered last. If
// none was ever known, no width is written.
void TReportPage::SaveHistorySettings(TRegistryIniFile &registry, const QString &section, const QString &widthKey) const
{
    const int width = FHistory->isVisible() && FHistory->width() >= kMinHistoryWidth ? FHistory->width() : FHistoryWidth;
    if (width > 0)
        registry.WriteInteger(section, widthKey, width);
    registry.WriteBool(section, QStringLiteral("acViewHistory"), HistoryShown());
}

// Returns the one web browser of the page and makes it on the first call. It is put before the
// list, so index 0 below is the browser.
TWebBrowser2 *TReportPage::MakeWebBrowser()
{
    if (!FWeb) {
        FWeb = new TWebBrowser2;
        insertWidget(0, FWeb);
        // Made after the page was laid out: the history would keep all the room it had.
        setStretchFactor(0, 1);
        setCollapsible(0, false);
        // With the list hidden the browser takes the full width; otherwise the room is divided
        // now, as FitHistory had to skip a page with a single widget.
        if (FHistory->isHidden())
            setSizes({width(), 0});
        else
            FitHistory();
    }
    return FWeb;
}

// Opens an entry of the list. Without a current entry nothing happens, and a view that set
// FShowEntry receives the file instead of having it shown here.
void TReportPage::ShowEntry(const QListWidgetItem *item)
{
    if (!item)
        return;
    const QString file = HistoryEntryFile(item, Folder(), FSetup.Prefix);
    if (FShowEntry)
        FShowEntry(file);
    else
        ShowReport(file);
}

// Prints from whichever browser the page uses; a web browser that was not needed so far is made
// here.
void TReportPage::Print(bool preview)
{
    if (FText)
        PrintReportBrowser(FText, preview, FView);
    else
        PrintReportBrowser(MakeWebBrowser(), preview, FView);
}

} // namespace qv
