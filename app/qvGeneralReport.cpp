/*
 * Builds and runs the view in which reports are put together from a history tree and a report
 * list, with a browser beside them. The two lists are plain drag widgets that forward mouse, focus
 * and drag events through callbacks; the form decides what a drag means and keeps the dragged node
 * or row itself. Actions are created first and then looked up by name when toolbar and context
 * menus are built. Builder width and visibility travel between the registry, FBuilderWidth and the
 * splitter. Loading a page is made to look synchronous by pumping events until the browser reports
 * the end or time runs out.
 */
#include "qvGeneralReport.h"

#include "qvGeneralReport_p.h"

#include "app/qvInteraction.h"
#include "browser/qvBrowserChromium.h"
#include "browser/WebBrowser2.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Loading and saving must use the same section, or the stored layout is not found again.
const QString kSection = QStringLiteral("General Reports");

} // namespace

// --- the tree and the list

TReportDragView::TReportDragView(const QString &source, QWidget *parent) : QTreeWidget(parent), FSource(source)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// Hides the selection by painting it in the normal background and text colours; the items stay
// selected. The colours come from the application's palette, not from the widget's own, which an
// earlier call may already have changed, so that showing it again restores the real highlight.
void TReportDragView::SetShowSelection(bool show)
{
    QPalette colors = palette();
    const QPalette normal = QApplication::palette(this);
    colors.setColor(QPalette::Highlight, show ? normal.color(QPalette::Highlight) : normal.color(QPalette::Base));
    colors.setColor(QPalette::HighlightedText, show ? normal.color(QPalette::HighlightedText) : normal.color(QPalette::Text));
    setPalette(colors);
}

void TReportDragView::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, so the selection already reflects the click when the callback
    // runs. A click below the last item passes a null item.
    QTreeWidget::mousePressEvent(event);
    if (OnMouseDown)
        OnMouseDown(itemAt(event->position().toPoint()));
}

void TReportDragView::startDrag(Qt::DropActions)
{
    // The drag says only where it comes from; the view knows what is being dragged.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kReportDragFormat), FSource.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // exec() returns only when the drag has been dropped or cancelled. A drop on one of the lists
    // is therefore handled while the form still knows the dragged node or row, and OnEndDrag
    // resets it afterwards in both cases. Qt frees the drag object and its data.
    drag->exec(Qt::CopyAction);
    if (OnEndDrag)
        OnEndDrag();
}

// A drag from elsewhere lacks this format and yields an empty source name, which OnDragOver gets
// to judge like the others.
QString TReportDragView::SourceOf(const QMimeData *data) const
{
    return data ? QString::fromUtf8(data->data(QString::fromLatin1(kReportDragFormat))) : QString();
}

void TReportDragView::dragEnterEvent(QDragEnterEvent *event) { dragMoveEvent(event); }

// The item view's own handler is not called, so OnDragOver alone decides; without that callback
// every drag is refused.
void TReportDragView::dragMoveEvent(QDragMoveEvent *event)
{
    if (OnDragOver && OnDragOver(SourceOf(event->mimeData()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TReportDragView::dropEvent(QDropEvent *event)
{
    const QString source = SourceOf(event->mimeData());
    // The question is asked again at the drop, so nothing reaches OnDragDrop that the form would
    // refuse at this moment. The target passed on is null when the drop lands on empty space.
    if (!OnDragOver || !OnDragOver(source)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction); // a move would make the item view delete its rows
    event->accept();
    if (OnDragDrop)
        OnDragDrop(source, itemAt(event->position().toPoint()));
}

void TReportDragView::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

// --- the view

TfrmGeneralReport::TfrmGeneralReport(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmGeneralReport"));
    setWindowTitle(T("Caption")); // the main window's header shows it
    SetHelpContext(89);
    // BuildUi fetches the actions by name while filling toolbar and menus, so they must exist
    // before it runs.
    BuildActions();
    BuildUi();
    UpdateActions();
}

TfrmGeneralReport::~TfrmGeneralReport()
{
    // The browser still reports its last address while it is being destroyed after the lists.
    disconnect(wbReport, nullptr, this, nullptr);
}

QString TfrmGeneralReport::T(const char *key) const
{
    return qvText(QStringLiteral("qvGeneralReport"), QString::fromLatin1(key));
}

QTreeWidget *TfrmGeneralReport::HistoryTree() const { return tvHistory; }
QTreeWidget *TfrmGeneralReport::ReportList() const { return lvReport; }

// One name serves as text key, object name and key in FActions. A new action therefore needs a
// text under the same name, and renaming one means changing every lookup by that string.
QAction *TfrmGeneralReport::MakeAction(const char *name, void (TfrmGeneralReport::*handler)())
{
    auto *action = new QAction(T(name), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    FActions.insert(action->objectName(), action);
    return action;
}

void TfrmGeneralReport::BuildActions()
{
    MakeAction("acNewReport", &TfrmGeneralReport::acNewReportExecute);
    MakeAction("acTemplate", &TfrmGeneralReport::acTemplateExecute);
    MakeAction("acPrintPreview", &TfrmGeneralReport::acPrintPreviewExecute);
    MakeAction("acPrint", &TfrmGeneralReport::acPrintExecute);
    MakeAction("acExportHTML", &TfrmGeneralReport::acExportHTMLExecute);
    MakeAction("acExportPDF", &TfrmGeneralReport::acExportPDFExecute);
    QAction *builder = MakeAction("acViewReportBuilder", &TfrmGeneralReport::acViewReportBuilderExecute);
    builder->setCheckable(true);
    // This state is also the default that LoadSettings uses when the registry holds no value.
    builder->setChecked(true);
    MakeAction("acAddNode", &TfrmGeneralReport::acAddNodeExecute);
    MakeAction("acRemoveItem", &TfrmGeneralReport::acRemoveItemExecute);
    MakeAction("acMoveUp", &TfrmGeneralReport::acMoveUpExecute);
    MakeAction("acMoveDown", &TfrmGeneralReport::acMoveDownExecute);
    MakeAction("acOpenHistory", &TfrmGeneralReport::acOpenHistoryExecute);
    MakeAction("acDeleteHistory", &TfrmGeneralReport::acDeleteHistoryExecute);
}

void TfrmGeneralReport::BuildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbMain"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(Action(QStringLiteral("acNewReport")));
    toolBar->addSeparator();
    pmReportTemplates = new QMenu(this);
    pmReportTemplates->setObjectName(QStringLiteral("pmReportTemplates"));
    // The menu is filled each time it is about to open, so it shows the templates as they are
    // then.
    connect(pmReportTemplates, &QMenu::aboutToShow, this, [this] { FillReportTemplateMenu(pmReportTemplates); });
    Action(QStringLiteral("acTemplate"))->setMenu(pmReportTemplates);
    toolBar->addAction(Action(QStringLiteral("acTemplate")));
    // The tool button exists only after the action was added to the toolbar. In this mode a click
    // on the button runs acTemplate and only its arrow opens the menu, while the export button
    // below has no action of its own and opens its menu at once.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(Action(QStringLiteral("acTemplate")))))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar->addSeparator();
    toolBar->addAction(Action(QStringLiteral("acPrintPreview")));
    toolBar->addAction(Action(QStringLiteral("acPrint")));
    toolBar->addSeparator();
    pmReportExport = new QMenu(this);
    pmReportExport->setObjectName(QStringLiteral("pmReportExport"));
    pmReportExport->addAction(Action(QStringLiteral("acExportHTML")));
    pmReportExport->addAction(Action(QStringLiteral("acExportPDF")));
    tbReportExport = new QToolButton(toolBar);
    tbReportExport->setObjectName(QStringLiteral("tbReportExport"));
    tbReportExport->setText(T("tbReportExport"));
    tbReportExport->setMenu(pmReportExport);
    tbReportExport->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(tbReportExport);
    toolBar->addSeparator();
    toolBar->addAction(Action(QStringLiteral("acViewReportBuilder")));
    for (QAction *action : toolBar->actions())
        if (QWidget *button = toolBar->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumWidth(96);
    layout->addWidget(toolBar);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    dockBuilder = new QWidget(Splitter1);
    dockBuilder->setObjectName(QStringLiteral("dockBuilder"));
    // Resizes of the panel reach dockBuilderResize through eventFilter; without this line the
    // arrow button would not follow the panel's height.
    dockBuilder->installEventFilter(this);
    auto *builderLayout = new QHBoxLayout(dockBuilder);
    builderLayout->setContentsMargins(0, 0, 0, 0);
    builderLayout->setSpacing(0);

    // Wraps a list with its label; adding the list to the layout makes the box its parent in place
    // of dockBuilder.
    const auto panel = [this](const char *name, const char *label, QWidget *list) {
        auto *box = new QWidget(dockBuilder);
        box->setObjectName(QString::fromLatin1(name));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(2, 2, 2, 2);
        boxLayout->addWidget(new QLabel(T(label), box));
        boxLayout->addWidget(list, 1);
        return box;
    };
    tvHistory = new TReportDragView(QStringLiteral("tree"), dockBuilder);
    tvHistory->setObjectName(QStringLiteral("tvHistory"));
    tvHistory->setHeaderHidden(true);
    // With this policy the widget's own action list is the context menu, in the order added, so
    // the separators have to be actions too.
    tvHistory->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvHistory->addAction(Action(QStringLiteral("acAddNode")));
    tvHistory->addAction(new QAction(this));
    tvHistory->actions().last()->setSeparator(true);
    tvHistory->addAction(Action(QStringLiteral("acOpenHistory")));
    tvHistory->addAction(new QAction(this));
    tvHistory->actions().last()->setSeparator(true);
    tvHistory->addAction(Action(QStringLiteral("acDeleteHistory")));

    lvReport = new TReportDragView(QStringLiteral("list"), dockBuilder);
    lvReport->setObjectName(QStringLiteral("lvReport"));
    lvReport->setColumnCount(2);
    lvReport->setHeaderLabels({T("colType"), T("colDate")});
    lvReport->setRootIsDecorated(false);
    // The type column takes the spare width; the date column is kept from stretching and stays at
    // its 100 pixels.
    lvReport->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvReport->header()->setStretchLastSection(false);
    lvReport->setColumnWidth(1, 100);
    lvReport->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvReport->addAction(Action(QStringLiteral("acRemoveItem")));
    lvReport->addAction(new QAction(this));
    lvReport->actions().last()->setSeparator(true);
    lvReport->addAction(Action(QStringLiteral("acMoveUp")));
    lvReport->addAction(Action(QStringLiteral("acMoveDown")));

    dockMiddle = new QWidget(dockBuilder);
    dockMiddle->setObjectName(QStringLiteral("dockMiddle"));
    dockMiddle->setFixedWidth(32);
    auto *middleLayout = new QVBoxLayout(dockMiddle);
    middleLayout->setContentsMargins(2, 0, 2, 0);
    Button1 = new QToolButton(dockMiddle);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral(">"));
    middleLayout->addWidget(Button1);
    middleLayout->addStretch(1);
    // The button has one handler for both directions and reads FArrowRemoves at the click, so
    // whatever changes the flag takes effect without reconnecting.
    connect(Button1, &QToolButton::clicked, this, [this] {
        if (FArrowRemoves)
            acRemoveItemExecute();
        else
            acAddNodeExecute();
    });

    // Equal stretch keeps the tree at half of what the arrow column leaves.
    builderLayout->addWidget(panel("dockAvailable", "lblAvailable", tvHistory), 1);
    builderLayout->addWidget(dockMiddle);
    builderLayout->addWidget(panel("dockSelected", "lblSelected", lvReport), 1);

    wbReport = new TWebBrowser2(Splitter1);
    wbReport->setObjectName(QStringLiteral("wbReport"));
    // Adding both again in this order makes the builder index 0 and the browser index 1. The
    // stretch factor, the collapse rule and the sizes set or read elsewhere depend on it.
    Splitter1->addWidget(dockBuilder);
    Splitter1->addWidget(wbReport);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, false);
    // Remembers the width the user drags to. setSizes() does not emit this signal, so sizes set by
    // the program leave FBuilderWidth as it was.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { FBuilderWidth = Splitter1->sizes().value(0); });
    layout->addWidget(Splitter1, 1);

    tvHistory->OnMouseDown = [this](QTreeWidgetItem *node) { tvHistoryMouseDown(node); };
    tvHistory->OnEndDrag = [this] { FDraggingNode = nullptr; };
    tvHistory->OnDragOver = [this](const QString &source) { return tvHistoryDragOver(source); };
    tvHistory->OnDragDrop = [this](const QString &source, QTreeWidgetItem *) { tvHistoryDragDrop(source); };
    tvHistory->OnEnter = [this] { tvHistoryEnter(); };
    lvReport->OnMouseDown = [this](QTreeWidgetItem *entry) { lvReportMouseDown(entry); };
    // -1 stands for no dragged row, as the null node does for the tree.
    lvReport->OnEndDrag = [this] { FDraggingItem = -1; };
    lvReport->OnDragOver = [this](const QString &source) { return lvReportDragOver(source); };
    lvReport->OnDragDrop = [this](const QString &source, QTreeWidgetItem *target) { lvReportDragDrop(source, target); };
    lvReport->OnEnter = [this] { lvReportEnter(); };
    connect(tvHistory, &QTreeWidget::itemSelectionChanged, this, &TfrmGeneralReport::UpdateActions);
    connect(tvHistory, &QTreeWidget::itemDoubleClicked, this, [this] { acAddNodeExecute(); });
    connect(lvReport, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Changes made while FUpdating is set must not write back into FSelection. Otherwise the
        // selected row goes there by index, the third row as 2 and an empty selection as -1.
        if (FUpdating)
            return;
        const QList<QTreeWidgetItem *> selected = lvReport->selectedItems();
        FSelection.Select(selected.isEmpty() ? -1 : lvReport->indexOfTopLevelItem(selected.first()));
        UpdateActions();
    });
    connect(wbReport, &QWebEngineView::urlChanged, this, &TfrmGeneralReport::UpdateActions);
}

// --- life cycle

bool TfrmGeneralReport::Attach(int)
{
    // Without a current project the view refuses to attach, after telling the user why.
    if (CurrentProject())
        return true;
    AskUser(TAskKind::Warning, QApplication::applicationDisplayName(), T("IDS_0"));
    return false;
}

void TfrmGeneralReport::CloseProject()
{
    // The selection is emptied before the list is filled again. WMShowHelp waits for its page, so
    // UpdateActions runs after that wait has ended, whether the page arrived or not.
    FSelection.Clear();
    FillReportList();
    if (isVisible())
        WMShowHelp();
    UpdateActions();
}

void TfrmGeneralReport::LoadSettings()
{
    const TRegistryIniFile settings;
    // The present values are passed as defaults, so a setting missing from the registry changes
    // nothing.
    FBuilderWidth = settings.ReadInteger(kSection, QStringLiteral("dockBuilder"), FBuilderWidth);
    QAction *builder = Action(QStringLiteral("acViewReportBuilder"));
    builder->setChecked(settings.ReadBool(kSection, QStringLiteral("acViewReportBuilder"), builder->isChecked()));
    dockBuilder->setVisible(builder->isChecked());
    // These sizes are provisional: a builder width of 300 gives 300 and 818. FormShow sets them
    // again from the splitter's real width.
    Splitter1->setSizes({FBuilderWidth, 1118 - FBuilderWidth});
}

void TfrmGeneralReport::SaveSettings()
{
    TRegistryIniFile settings;
    // Stores the remembered width and not the splitter's current size, which is 0 while the panel
    // is hidden.
    settings.WriteInteger(kSection, QStringLiteral("dockBuilder"), FBuilderWidth);
    settings.WriteBool(kSection, QStringLiteral("acViewReportBuilder"), Action(QStringLiteral("acViewReportBuilder"))->isChecked());
}

void TfrmGeneralReport::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not load the history again.
    if (!event->spontaneous())
        FormShow();
}

bool TfrmGeneralReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dockBuilder && event->type() == QEvent::Resize)
        dockBuilderResize();
    // The event is passed on, so the panel still handles its own resize.
    return TQVCustomForm::eventFilter(watched, event);
}

// Runs on each showing by the program. The help text is queued rather than called, so its wait for
// the browser starts after the show event has been handled.
void TfrmGeneralReport::FormShow()
{
    LoadHistory();
    // The browser gets what the builder leaves: a splitter 1200 wide with a builder of 300 gives
    // 900. The lower bound of 1 keeps the size positive when the splitter is narrower than the
    // builder.
    if (dockBuilder->isVisible())
        Splitter1->setSizes({FBuilderWidth, std::max(1, Splitter1->width() - FBuilderWidth)});
    dockBuilderResize();
    // The first showing: the browser holds nothing yet, so it explains the view.
    if (wbReport->url().isEmpty())
        QMetaObject::invokeMethod(this, &TfrmGeneralReport::WMShowHelp, Qt::QueuedConnection);
}

void TfrmGeneralReport::dockBuilderResize()
{
    // Puts the arrow button a quarter of the way down its column: a height of 400 gives a top
    // margin of 100.
    dockMiddle->layout()->setContentsMargins(2, dockMiddle->height() / 4, 2, 0);
}

void TfrmGeneralReport::WMShowHelp()
{
    // Only EAbort is swallowed, which LoadAndWait throws on a timeout or when another wait is
    // running; other exceptions still reach the caller.
    try {
        ShowHelpText();
    } catch (const EAbort &) {
        // the browser was not ready in time: the view stays usable without its help
    }
}

// Runs start and returns once the browser reports a finished load, or throws EAbort after limit
// milliseconds. Events are handled during the wait, so other code of the program can run before
// this returns, and callers must expect changed state.
void TfrmGeneralReport::LoadAndWait(const std::function<void()> &start, int limit)
{
    static bool waiting = false; // a second wait inside the first would never see its page
    if (waiting)
        throw EAbort();
    waiting = true;
    bool done = false;
    // Connected before start() so that a quick load is not missed. The signal's success value is
    // not looked at, so a failed load ends the wait too.
    const QMetaObject::Connection loaded = connect(wbReport, &QWebEngineView::loadFinished, this, [&done] { done = true; });
    // Runs on return and on every exception. The connection must go, because its lambda refers to
    // the local done, and a flag left set would make every later wait abort.
    const auto cleanUp = qScopeGuard([&] {
        disconnect(loaded);
        waiting = false;
    });
    QElapsedTimer clock;
    clock.start();
    start();
    while (!done) {
        // The time is checked between rounds of about 10 milliseconds, so the wait may run
        // somewhat past the limit.
        if (clock.elapsed() >= limit)
            throw EAbort();
        PumpEventsFor(10);
    }
}

void TfrmGeneralReport::ShowHelpText()
{
    // setHtml() returns before the page is loaded, hence the wait; its EAbort is left to
    // WMShowHelp.
    LoadAndWait([this] { wbReport->setHtml(T("IDS_68"), QUrl(QStringLiteral("about:blank"))); }, HelpTextTimeout);
}

} // namespace qv
