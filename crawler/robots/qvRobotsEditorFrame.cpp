// The robots.txt editors' views and their synchronisation, and the element commands.

#include "qvRobotsEditorFrame.h"

#include "qvRobotsElement.h"
#include "qvRobotsTree.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace qvRobots {

// Looks up a text of the "qvRobotsEditor" table; the action names double as keys there.
QString RobotsEditorText(const char *key)
{
    return qv::qvText(QStringLiteral("qvRobotsEditor"), QString::fromLatin1(key));
}

// Builds the widgets first, then the actions, then the connections that lead to UpdateActions.
// That method reads the model, both views and the actions by name, so they must exist before it
// first runs.
TRobotsEditorFrame::TRobotsEditorFrame(bool modal, QStatusBar *statusBar, QWidget *parent)
    : QWidget(parent), FModal(modal), FStatusBar(statusBar)
{
    FModel = new TRobotsTreeModel(&FRobotsFile, this);
    vtRobots = new QTreeView;
    vtRobots->setModel(FModel);
    vtRobots->setItemsExpandable(false); // nodes are always expanded
    vtRobots->setRootIsDecorated(false);
    vtRobots->setUniformRowHeights(true);
    vtRobots->header()->setStretchLastSection(false);
    // The viewport's own resize: the tree's comes before its viewport has the new width.
    vtRobots->viewport()->installEventFilter(this);
    // Opens a node again at once if anything still collapses it.
    connect(vtRobots, &QTreeView::collapsed, vtRobots, &QTreeView::expand);
    connect(vtRobots, &QTreeView::doubleClicked, this, [this] {
        if (Action(QStringLiteral("acEditElement"))->isEnabled())
            EditElement();
    });

    meFile = new QsciScintilla;
    meFile->setUtf8(true);
    meFile->setMarginType(0, QsciScintilla::NumberMargin);
    meFile->setMarginLineNumbers(0, true);
    meFile->setMarginWidth(0, QStringLiteral("00000"));
    meFile->setWrapMode(QsciScintilla::WrapWord);
    meFile->setTabWidth(4);
    meFile->setEolMode(QsciScintilla::EolWindows);
    meFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meFile, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *popup = qv::EditPopup())
            popup->popup(meFile->mapToGlobal(pos));
    });
    // No text may be set between this line and CreateActions: TextChanged calls UpdateActions,
    // which uses the actions without checking for null.
    connect(meFile, &QsciScintilla::textChanged, this, &TRobotsEditorFrame::TextChanged);

    PageControl = new QTabWidget;
    PageControl->addTab(meFile, RobotsEditorText("tsSource"));
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(vtRobots);
    splitter->addWidget(PageControl);

    ToolBar = new QToolBar;
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter);

    // The selection model exists only since setModel above, and a later setModel would replace it
    // and lose this connection.
    connect(vtRobots->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRobotsEditorFrame::UpdateActions);
    // Reports focus changes of the whole application, so FocusChanged has to sort out the ones
    // that concern its two views.
    connect(qApp, &QApplication::focusChanged, this, &TRobotsEditorFrame::FocusChanged);
    UpdateActions();
}

TRobotsEditorFrame::~TRobotsEditorFrame()
{
    // Child widgets are destroyed after this class's own members. A focus change during that time
    // would otherwise call FocusChanged on a document that no longer exists.
    disconnect(qApp, &QApplication::focusChanged, this, &TRobotsEditorFrame::FocusChanged);
}

// The one name serves as text key, object name and key in FActions. Action() returns null for a
// name that was not registered here.
QAction *TRobotsEditorFrame::MakeAction(const char *name, const std::function<void()> &run)
{
    auto *action = new QAction(RobotsEditorText(name), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [run] { run(); });
    FActions.insert(action->objectName(), action);
    ToolBar->addAction(action);
    return action;
}

void TRobotsEditorFrame::CreateActions()
{
    // The order of these calls is the order of the buttons on the toolbar.
    MakeAction("acNewFile", [this] { NewFile(); });
    MakeAction("acOpenFile", [this] { OpenFile(); });
    MakeAction("acSaveUpload", [this] { SaveFile(); });
    MakeAction("acSaveAs", [this] { SaveFileAs(); });
    ToolBar->addSeparator();
    MakeAction("acNewElement", [this] { NewElement(); });
    MakeAction("acEditElement", [this] { EditElement(); });
    MakeAction("acDeleteElement", [this] { DeleteElement(); });
    MakeAction("acRefresh", [this] { RefreshInactiveView(); })->setToolTip(RobotsEditorText("acRefreshHint"));
    ToolBar->addSeparator();
    MakeAction("acImportFromFile", [this] { ImportFromFile(); });
    MakeAction("acExportToFile", [this] { ExportToFile(); });
    ToolBar->addSeparator();
    MakeAction("acUndo", [this] { UndoRedo(true); })->setShortcut(QKeySequence::Undo);
    MakeAction("acRedo", [this] { UndoRedo(false); })->setShortcut(QKeySequence::Redo);
    for (const char *name : {"acUndo", "acRedo"})
        FActions.value(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

bool TRobotsEditorFrame::TextHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // A child inside the editor counts too, since the focus may sit on a part of the widget rather
    // than on the widget itself.
    return focus && (focus == meFile || meFile->isAncestorOf(focus));
}

bool TRobotsEditorFrame::TreeHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == vtRobots || vtRobots->isAncestorOf(focus));
}

void TRobotsEditorFrame::FocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(now);
    // No old widget means that none of our views is being left. During a dialog of an element
    // command the views must stay as they are, because the command still holds a pointer into the
    // document.
    if (!old || FInDialog)
        return;
    // The view being left has the newest state, so it is pushed into the other one: text is parsed
    // into the tree, the tree is generated into text.
    if (old == meFile || meFile->isAncestorOf(old))
        TextToStructure();
    else if (old == vtRobots || vtRobots->isAncestorOf(old))
        StructureToText();
}

void TRobotsEditorFrame::SetText(const QString &text)
{
    // The former value is put back at the end, so that a call made during a load does not end the
    // load's protection early.
    const bool wasLoading = FLoading;
    FLoading = true;
    // Replaced as one edit, not by setText, which would empty the undo history.
    int line = 0;
    int index = 0;
    meFile->getCursorPosition(&line, &index);
    WithTextWritable([&] {
        meFile->beginUndoAction();
        meFile->selectAll();
        meFile->replaceSelectedText(text);
        meFile->endUndoAction();
    });
    meFile->setCursorPosition(qMin(line, qMax(0, meFile->lines() - 1)), 0);
    FLoading = wasLoading;
}

void TRobotsEditorFrame::WithTextWritable(const std::function<void()> &edit)
{
    // A read-only project keeps the user from typing, not the editor from showing what the
    // tree commands did: a read-only editor would drop those edits and their undo steps.
    const bool readOnly = meFile->isReadOnly();
    meFile->setReadOnly(false);
    edit();
    meFile->setReadOnly(readOnly);
}

void TRobotsEditorFrame::UndoRedo(bool undo)
{
    // FLoading is not set here, so an undo or redo marks the document as modified like typing
    // does.
    WithTextWritable([&] { undo ? meFile->undo() : meFile->redo(); });
    // The tree follows at once: leaving it later would write its old state back.
    TextToStructure();
}

void TRobotsEditorFrame::UseLineBreaks(const QString &lineBreak)
{
    FTextFormat.LineBreak = lineBreak;
    // Any value other than a lone "\n" or "\r" selects Windows breaks. The mode applies to breaks
    // typed from now on; those already in the text are unified when it is written.
    meFile->setEolMode(lineBreak == QLatin1String("\n")    ? QsciScintilla::EolUnix
                       : lineBreak == QLatin1String("\r") ? QsciScintilla::EolMac
                                                          : QsciScintilla::EolWindows);
}

// Parses the whole text anew and rebuilds the tree. Element pointers taken before this call must
// not be used after it. It leaves FModified alone, since only the view is brought up to date.
void TRobotsEditorFrame::TextToStructure()
{
    const bool wasLoading = FLoading;
    FLoading = true;
    FRobotsFile.Parse(SplitRobotsLines(meFile->text()));
    RebuildTree();
    FLoading = wasLoading;
    UpdateStatus();
}

// Writes the document out as text. SetText does not mark the change, so commands that alter
// elements set FModified themselves.
void TRobotsEditorFrame::StructureToText()
{
    QStringList lines;
    FRobotsFile.Generate(lines);
    // Only a real change replaces the text, so that the undo history is kept otherwise.
    const QString text = JoinRobotsLines(lines, FTextFormat.LineBreak);
    if (text != meFile->text())
        SetText(text);
    UpdateStatus();
    UpdateActions();
}

void TRobotsEditorFrame::RebuildTree()
{
    FModel->Reset();
    // A model reset loses the expanded state, and the user cannot open nodes by hand here.
    vtRobots->expandAll();
    FitColumns();
    UpdateActions();
}

void TRobotsEditorFrame::RefreshInactiveView()
{
    // With the focus in neither view nothing is done: FocusChanged has already synchronised them
    // when the focus left.
    if (TreeHasFocus())
        StructureToText();
    else if (TextHasFocus())
        TextToStructure();
}

void TRobotsEditorFrame::UpdateStatus()
{
    if (FModal) {
        FStatusText = qv::FormatText(RobotsEditorText("IDS_6"), {QString::number(FRobotsFile.ErrorCount())});
        if (FStatusBar)
            FStatusBar->showMessage(FStatusText);
    } else {
        // The text is kept even while the form is hidden, so that the docked form's Attach can
        // show it later.
        FStatusText = qv::FormatText(RobotsEditorText("IDS_11"), {QString::number(FRobotsFile.Count())});
        if (isVisible())
            qv::SetStatusText(1, FStatusText);
    }
}

void TRobotsEditorFrame::TextChanged()
{
    if (!FLoading)
        FModified = true;
    UpdateActions();
}

void TRobotsEditorFrame::FitColumns()
{
    // "Value" and "Comments" share what "Type" leaves of the width.
    const int typeWidth = vtRobots->columnWidth(0) > 0 ? vtRobots->columnWidth(0) : 160;
    vtRobots->setColumnWidth(0, typeWidth);
    // With a viewport of 800 and a type column of 160, the other two get (800 - 160) / 2 = 320
    // each. A viewport narrower than the type column gives 0, not a negative width.
    const int half = qMax(0, vtRobots->viewport()->width() - typeWidth) / 2;
    vtRobots->setColumnWidth(1, half);
    vtRobots->setColumnWidth(2, half);
}

bool TRobotsEditorFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vtRobots->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // The event is only observed and goes on to the viewport as usual.
    return QWidget::eventFilter(watched, event);
}

bool TRobotsEditorFrame::Writable() const
{
    // Without a project the docked editor may write and the modal one may not; with one, the
    // project's access decides for both.
    const TQVProject *project = CurrentProject();
    if (!project)
        return !FModal;
    return !project->GetNoAccess();
}

void TRobotsEditorFrame::UpdateActions()
{
    const QModelIndex current = vtRobots->currentIndex();
    const bool selected = FModel->ElementOf(current) != nullptr;
    // A record node also yields its element, so the two are told apart here. A record can be
    // edited through its element's dialog, but deleting works on whole elements only.
    const bool elementSelected = selected && !FModel->RecordOf(current);
    // The docked editor lets elements be changed even in a project without access; only saving is
    // then disabled, through Writable() below.
    const bool editable = !FModal || Writable();
    // The editor offers no undo while read-only, though the tree's edits left steps to undo.
    bool canUndo = false;
    bool canRedo = false;
    WithTextWritable([&] {
        canUndo = meFile->isUndoAvailable();
        canRedo = meFile->isRedoAvailable();
    });
    Action(QStringLiteral("acUndo"))->setEnabled(canUndo);
    Action(QStringLiteral("acRedo"))->setEnabled(canRedo);
    QAction *save = Action(QStringLiteral("acSaveUpload"));
    save->setEnabled(FModified && Writable());
    // Disabled for good while the project has no access to its source files: say why.
    const TQVProject *project = CurrentProject();
    save->setToolTip(project && project->GetNoAccess() ? RobotsEditorText("SaveNoAccess") : save->text());
    Action(QStringLiteral("acNewElement"))->setEnabled(editable);
    Action(QStringLiteral("acEditElement"))->setEnabled(selected && editable);
    Action(QStringLiteral("acDeleteElement"))->setEnabled(elementSelected && editable);
    Action(QStringLiteral("acExportToFile"))->setEnabled(!meFile->text().isEmpty());
    // Counts parsed elements, so text just typed affects this only after it has been parsed.
    Action(QStringLiteral("acSaveAs"))->setEnabled(FRobotsFile.Count() > 0);
}

// Does not synchronise the views itself. The callers parse the text before they fetch the element,
// since parsing at this point would pull the element away from the dialog.
bool TRobotsEditorFrame::RunElementDialog(TQVRobotsElement &element, bool isNew)
{
    FInDialog = true;
    const bool confirmed = EditRobotsElement(element, isNew, this);
    FInDialog = false;
    return confirmed;
}

void TRobotsEditorFrame::NewElement()
{
    // Typed text reaches the document first; the text itself stays as typed until OK.
    if (TextHasFocus())
        TextToStructure();
    // The element joins the document before the dialog opens and is taken out again on Cancel. The
    // tree is not rebuilt in that case, as the document is back to what the tree shows.
    TQVRobotsElement *element = FRobotsFile.Add();
    if (!RunElementDialog(*element, true)) {
        FRobotsFile.Delete(FRobotsFile.IndexOf(element));
        return;
    }
    FModified = true;
    RebuildTree();
    StructureToText();
}

void TRobotsEditorFrame::EditElement()
{
    if (TextHasFocus())
        TextToStructure();
    // Fetched after the parse above, which replaces the elements.
    TQVRobotsElement *element = FModel->ElementOf(vtRobots->currentIndex());
    if (!element || !RunElementDialog(*element, false))
        return;
    // The row is noted so that the rebuilt tree can select the element again. If a record was
    // current, the selection moves to the element it belongs to.
    const int row = FRobotsFile.IndexOf(element);
    FModified = true;
    RebuildTree();
    vtRobots->setCurrentIndex(FModel->IndexOfElement(row));
    StructureToText();
}

void TRobotsEditorFrame::DeleteElement()
{
    const QModelIndex current = vtRobots->currentIndex();
    TQVRobotsElement *element = FModel->ElementOf(current);
    // The same condition that enables the action, checked again for calls that come from
    // elsewhere.
    if (!element || FModel->RecordOf(current))
        return;
    // The message box takes the focus from the views; without the flag, leaving the text would
    // parse it and replace the element about to be deleted.
    FInDialog = true;
    const auto answer = QMessageBox::question(this, QApplication::applicationName(), RobotsEditorText("IDS_0"),
                                              QMessageBox::Yes | QMessageBox::No);
    FInDialog = false;
    if (answer != QMessageBox::Yes)
        return;
    FRobotsFile.Delete(FRobotsFile.IndexOf(element));
    FModified = true;
    RebuildTree();
    StructureToText();
}

void TRobotsEditorFrame::Warn(const QString &text)
{
    QMessageBox::warning(this, QApplication::applicationName(), text);
}

} // namespace qvRobots
