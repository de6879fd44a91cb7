/*
 * Builds and runs the window that edits a page's source, title and metatags and lists what the
 * analysis tools find. EditHTMLFile creates the form, sets its fields, loads the file and runs it
 * modally; the first showEvent then restores the position and starts the requested mode or tool.
 * Commands are QActions kept by name in FActions and shared by menus, toolbars and shortcuts.
 * Source edits go through FieldChanged and metatag edits through MetatagEdited; both end in
 * SetModified unless FLoading is set. UpdateActions runs on a timer to enable the commands, and
 * closing asks CanCloseFile.
 */
#include "qvHTMLEditor.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "browser/WebBrowser2.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "platform/qvRegistry.h"
#include "qvEditorSearch.h"
#include "qvHTMLEditorText.h"
#include "qvMetatagTextField.h"
#include "qvPageSourceEdit.h"
#include "qvSourcePrinter.h"
#include "qvToolListModel.h"
#include "widgets/qvClipboardText.h"
#include "widgets/qvTextBoxes.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

namespace qv {

namespace {
// Holds the word wrap setting and the window position: the destructor writes them, the constructor
// and the first showEvent read them back.
const QString kSection = QStringLiteral("Tools\\HTML Editor");

QTreeView *NewToolList(QWidget *page, const QStringList &headers)
{
    auto *list = new QTreeView(page);
    // The list is the model's parent and frees it. Rows relies on this model type.
    list->setModel(new TToolListModel(headers, list));
    list->setRootIsDecorated(false);
    // Lets the view measure one row instead of all, which holds as long as no row is taller than
    // another.
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(true);
    // Kept on the view itself, so that the four lists have separate values.
    list->setProperty("sortSign", 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

// The standard edit commands of whatever field has the focus (the Metatags page).
void EditFocused(const char *slot)
{
    // The slot is looked up by name at run time: a focused widget without such a slot is left
    // unchanged.
    if (QWidget *focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}
} // namespace

TfrmHTMLEditor::TfrmHTMLEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHTMLEditor"));
    setWindowTitle(EditorText("Caption"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 680);
    // The order matters: the tool lists add acEditTag and the toolbars look up their actions, so
    // the actions come first; the metatag page is added to the PageControl that CreateSourcePage
    // makes.
    CreateActions();
    CreateSourcePage();
    CreateMetatagsPage();
    CreateToolsPanel();
    CreateDetailsPanel();

    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->addWidget(PageControl);
    FSplitter->addWidget(PageControl1);
    FSplitter->setStretchFactor(0, 3);
    FSplitter->setStretchFactor(1, 1);
    auto *sides = new QSplitter(Qt::Horizontal, this);
    sides->addWidget(FSplitter);
    sides->addWidget(pnlRecommendations);
    sides->setStretchFactor(0, 1);

    StatusBar = new QStatusBar(this);
    auto *position = new QLabel(StatusBar);
    StatusBar->addWidget(position);
    connect(meFile, &QsciScintilla::cursorPositionChanged, this, [position](int line, int index) {
        position->setText(EditorText("IDS_16").arg(line + 1).arg(index + 1));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Needs the layout above to be installed already, as it hangs the menu bar on layout().
    CreateToolBars();
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    layout->addWidget(sides, 1);
    layout->addWidget(StatusBar);

    FSearch = new TEditorSearch(PageSource(), this);
    connect(FSearch, &TEditorSearch::Replaced, this, [this] { SetModified(); });
    Action(QStringLiteral("acWordWrap"))->setChecked(TRegistryIniFile().ReadBool(kSection, QStringLiteral("WordWrap"), true));
    // Set by hand: acWordWrap is already checked, so a stored true changes nothing and sends no
    // toggled signal.
    meFile->setWrapMode(Action(QStringLiteral("acWordWrap"))->isChecked() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    FTool = 0;
    UpdateTool();
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmHTMLEditor::PageChanged);
    // The first tab became current before the connection was made, so its setup is called
    // directly.
    PageChanged(0);

    // Some states, such as the clipboard's content and the selection, have no signal connected
    // here, so the actions are checked again four times a second.
    auto *idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &TfrmHTMLEditor::UpdateActions);
    idle->start(250);
    // Watches the events of the whole application; eventFilter has to pick out those of this
    // window.
    qApp->installEventFilter(this);
    // Last, so that values set while building the window are not taken for edits: FieldChanged and
    // MetatagEdited do nothing while FLoading is set.
    FLoading = false;
}

TfrmHTMLEditor::~TfrmHTMLEditor()
{
    // First, so that no event reaches eventFilter while the window is being taken down.
    qApp->removeEventFilter(this);
    TRegistryIniFile registry;
    registry.WriteBool(kSection, QStringLiteral("WordWrap"), Action(QStringLiteral("acWordWrap"))->isChecked());
    registry.UpdateFile();
    SaveFormPosition(this, kSection);
}

QAction *TfrmHTMLEditor::MakeAction(const QString &name, const QString &shortcut)
{
    // One name serves as the text key, the object name and the key in FActions, so renaming an
    // action means changing all three uses and the lookups.
    auto *action = new QAction(EditorText(name), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    // Adding the action to the window makes its shortcut work even if no menu or toolbar shows it.
    addAction(action);
    FActions.insert(name, action);
    return action;
}

void TfrmHTMLEditor::CreateActions()
{
    // Name and shortcut; an empty shortcut is left unset by MakeAction.
    const std::pair<const char *, const char *> actions[] = {
        {"acOpen", "Ctrl+O"}, {"acSaveUpload", "Ctrl+S"}, {"acSaveAs", ""}, {"acPreviewBrowser", ""},
        {"acPrint", "Ctrl+P"}, {"acPrintPreview", ""}, {"acPageSetup", ""}, {"acProperties", ""},
        {"acFind", "Ctrl+F"}, {"acFindNext", "F3"}, {"acReplace", "Ctrl+R"}, {"acCut", "Ctrl+X"},
        {"acCopy", "Ctrl+C"}, {"acPaste", "Ctrl+V"}, {"acDelete", ""}, {"acSelectAll", "Ctrl+A"},
        {"acUndo", "Ctrl+Z"}, {"acRedo", "Ctrl+Y"}, {"acEditTag", ""}, {"acRefreshPreview", ""},
        {"acHeadings", ""}, {"acLinks", ""}, {"acImages", ""}, {"acValidator", ""}, {"acPreview", ""},
        {"acExternalEditor", ""}, {"acWordWrap", ""}, {"acLineNumbers", ""}, {"acStatusBar", ""},
        {"acWindowClose", ""}};
    for (const auto &[name, shortcut] : actions)
        MakeAction(QString::fromLatin1(name), QString::fromLatin1(shortcut));
    // The editor keeps its own keys; these shortcuts serve the Metatags fields.
    for (const char *name : {"acCut", "acCopy", "acPaste", "acSelectAll", "acUndo", "acRedo"})
        Action(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Action(QStringLiteral("acProperties"))->setVisible(false); // the preview has no property sheet
    Action(QStringLiteral("acPreview"))->setVisible(false); // offered by the modes that preview

    auto *tools = new QActionGroup(this);
    // A click on the checked tool unchecks it and leaves none checked; the handler below then gets
    // false and sets toolNone.
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<const char *, int> toolActions[] = {
        {"acHeadings", toolHeadings}, {"acLinks", toolLinks}, {"acImages", toolImages},
        {"acValidator", toolValidator}, {"acPreview", toolBrowser}};
    for (const auto &[name, toolNumber] : toolActions) {
        const int tool = toolNumber; // a lambda may not capture a structured binding (C++20 before clang 16)
        QAction *action = Action(QString::fromLatin1(name));
        action->setCheckable(true);
        tools->addAction(action);
        // Uses triggered and not toggled: on a change from links to images, toggled would also
        // fire for the unchecked acLinks and could set FTool back to toolNone.
        connect(action, &QAction::triggered, this, [this, tool](bool checked) {
            FTool = checked ? tool : toolNone;
            UpdateTool();
        });
    }
    for (const char *name : {"acWordWrap", "acLineNumbers", "acStatusBar"}) {
        Action(QString::fromLatin1(name))->setCheckable(true);
        // Done before the toggled handlers are connected below, because these use meFile and
        // StatusBar, which do not exist yet.
        Action(QString::fromLatin1(name))->setChecked(true);
    }

    connect(Action(QStringLiteral("acOpen")), &QAction::triggered, this, &TfrmHTMLEditor::OpenFile);
    connect(Action(QStringLiteral("acSaveUpload")), &QAction::triggered, this, &TfrmHTMLEditor::SaveFile);
    connect(Action(QStringLiteral("acSaveAs")), &QAction::triggered, this, &TfrmHTMLEditor::SaveFileAs);
    connect(Action(QStringLiteral("acPreviewBrowser")), &QAction::triggered, this, &TfrmHTMLEditor::PreviewInBrowser);
    connect(Action(QStringLiteral("acPrint")), &QAction::triggered, this, [this] { Print(false); });
    connect(Action(QStringLiteral("acPrintPreview")), &QAction::triggered, this, [this] { Print(true); });
    connect(Action(QStringLiteral("acPageSetup")), &QAction::triggered, this, &TfrmHTMLEditor::PageSetup);
    connect(Action(QStringLiteral("acFind")), &QAction::triggered, this, [this] { FSearch->ShowFind(); });
    connect(Action(QStringLiteral("acFindNext")), &QAction::triggered, this, [this] { FSearch->FindNext(); });
    connect(Action(QStringLiteral("acReplace")), &QAction::triggered, this, [this] { FSearch->ShowReplace(); });
    const std::pair<const char *, const char *> editCommands[] = {
        {"acCut", "cut"}, {"acCopy", "copy"}, {"acPaste", "paste"}, {"acSelectAll", "selectAll"},
        {"acUndo", "undo"}, {"acRedo", "redo"}};
    // The source page sends the command to the editor, whichever widget has the focus; the metatag
    // page sends it to the focused field.
    for (const auto &[name, slotName] : editCommands)
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, slot = slotName] {
            if (PageControl->currentIndex() == 0)
                QMetaObject::invokeMethod(meFile, slot);
            else
                EditFocused(slot);
        });
    connect(Action(QStringLiteral("acDelete")), &QAction::triggered, this, [this] {
        // Without a selection the source and the multi-line fields stay as they are, while a line
        // edit deletes the character to the right of the caret. textCursor returns a copy, but
        // removing through it still changes the document.
        if (PageControl->currentIndex() == 0)
            meFile->removeSelectedText();
        else if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            line->del();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
            memo->textCursor().removeSelectedText();
    });
    connect(Action(QStringLiteral("acEditTag")), &QAction::triggered, this, &TfrmHTMLEditor::LocateProblem);
    connect(Action(QStringLiteral("acRefreshPreview")), &QAction::triggered, this, &TfrmHTMLEditor::RunTool);
    connect(Action(QStringLiteral("acExternalEditor")), &QAction::triggered, this, &TfrmHTMLEditor::StartExternalEditor);
    connect(Action(QStringLiteral("acWordWrap")), &QAction::toggled, this, [this](bool on) {
        meFile->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    connect(Action(QStringLiteral("acLineNumbers")), &QAction::toggled, this, [this](bool on) {
        // The width is that of the sample text, six digits; an empty text gives width 0 and hides
        // the margin.
        meFile->setMarginWidth(0, on ? QStringLiteral("000000") : QString());
    });
    connect(Action(QStringLiteral("acStatusBar")), &QAction::toggled, this, [this](bool on) { StatusBar->setVisible(on); });
    // Goes through closeEvent, so CanCloseFile is asked here as well.
    connect(Action(QStringLiteral("acWindowClose")), &QAction::triggered, this, &QWidget::close);
}

// Valid because CreateSourcePage creates meFile as a TPageSourceEdit; an object of another class
// there would make the cast undefined.
TPageSourceEdit *TfrmHTMLEditor::PageSource() const { return static_cast<TPageSourceEdit *>(meFile); }

void TfrmHTMLEditor::CreateSourcePage()
{
    PageControl = new QTabWidget(this);
    auto *page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheet2"));
    meFile = new TPageSourceEdit(page);
    meFile->setObjectName(QStringLiteral("meFile"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    meFile->setFont(font);
    meFile->setMarginsFont(font);
    meFile->setMarginType(0, QsciScintilla::NumberMargin);
    meFile->setMarginWidth(0, QStringLiteral("000000"));
    meFile->setTabWidth(4);
    // With this policy the editor shows no menu of its own; the signal below brings up EditPopup,
    // or nothing when that returns null.
    meFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meFile, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *popup = EditPopup())
            popup->popup(meFile->mapToGlobal(pos));
    });
    connect(meFile, &QsciScintilla::textChanged, this, &TfrmHTMLEditor::FieldChanged);
    // The page's copies of its source stand for its stray bytes as the editor does.
    connect(PageSource(), &TPageSourceEdit::StraysMoved, this, [this](const TStrayBytes &from, const TStrayBytes &to) {
        // The copies move together: one left with the old characters would differ from the
        // editor's text at a stray byte, although nothing was edited.
        FEncoding.Strays = to;
        FSource = from.MovedTo(FSource, to);
        for (std::optional<QString> &element : FElementsRead)
            if (element)
                *element = from.MovedTo(*element, to);
    });
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(meFile);
    PageControl->addTab(page, EditorText("TabSheet2"));
}

void TfrmHTMLEditor::CreateMetatagsPage()
{
    auto *page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheet3"));
    edtTitle = new QLineEdit(page);
    memKeywords = new TQVPlainTextEdit(page);
    memDescription = new TQVPlainTextEdit(page);
    cbRobots = new QComboBox(page);
    cbRobots->addItems({QStringLiteral("INDEX,FOLLOW"), QStringLiteral("NOINDEX,FOLLOW"), QStringLiteral("INDEX,NOFOLLOW"),
                        QStringLiteral("NOINDEX,NOFOLLOW"), QStringLiteral("ALL"), QStringLiteral("NONE")});
    // Leaves the box blank; filling the empty box has selected its first entry.
    cbRobots->setCurrentIndex(-1);
    gbRefresh = new QGroupBox(EditorText("gbRefresh"), page);
    edtRefreshURL = new QLineEdit(gbRefresh);
    seRefreshDelay = new QSpinBox(gbRefresh);
    seRefreshDelay->setRange(0, 86400);
    auto *refresh = new QFormLayout(gbRefresh);
    refresh->addRow(EditorText("lblRefreshURL"), edtRefreshURL);
    refresh->addRow(EditorText("lblRefreshDelay"), seRefreshDelay);
    auto *form = new QFormLayout(page);
    form->addRow(EditorText("lblTitle"), edtTitle);
    form->addRow(EditorText("lblKeywords"), memKeywords);
    form->addRow(EditorText("lblDescription"), memDescription);
    form->addRow(EditorText("lblRobots"), cbRobots);
    form->addRow(gbRefresh);
    lblServerFields = new QLabel(EditorText("lblServerFields"), page);
    lblServerFields->setWordWrap(true);
    lblServerFields->hide();
    form->addRow(lblServerFields);
    PageControl->addTab(page, EditorText("TabSheet3"));

    FTitleText = new TMetatagTextField(edtTitle);
    FKeywordsText = new TMetatagTextField(memKeywords);
    FDescriptionText = new TMetatagTextField(memDescription);
    FRefreshURLText = new TMetatagTextField(edtRefreshURL);
    // Ties a field's signal to its mf bit, which MetatagEdited sets or clears in FEdited.
    const std::pair<TMetatagTextField *, int> textFields[] = {
        {FTitleText, mfTitle}, {FKeywordsText, mfKeywords}, {FDescriptionText, mfDescription}, {FRefreshURLText, mfRefresh}};
    for (const auto &textField : textFields)
        connect(textField.first, &TMetatagTextField::Edited, this, [this, field = textField.second] { MetatagEdited(field); });
    connect(cbRobots, &QComboBox::currentIndexChanged, this, [this] { MetatagEdited(mfRobots); });
    // The address and the delay share one bit, so a change of either marks the refresh as a whole.
    // A delay of 0 locks the address.
    connect(seRefreshDelay, &QSpinBox::valueChanged, this, [this](int delay) {
        edtRefreshURL->setEnabled(delay > 0);
        MetatagEdited(mfRefresh);
    });
    // The delay starts at 0 without a valueChanged signal, so the matching state is set by hand.
    edtRefreshURL->setEnabled(false);
}

void TfrmHTMLEditor::CreateToolsPanel()
{
    PageControl1 = new QTabWidget(this);
    // Gives the four lists five columns alike: two of their own, then ID, line and column.
    const QStringList tail{EditorText("colID"), EditorText("colLine"), EditorText("colCol")};
    // Makes a tab whose name is both the object name and the key of its title.
    auto page = [this](const char *name) {
        auto *widget = new QWidget(PageControl1);
        widget->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(widget, EditorText(name));
        return widget;
    };
    tsHeadings = page("tsHeadings");
    lvHeadings = NewToolList(tsHeadings, QStringList{EditorText("colType"), EditorText("colText")} + tail);
    tsLinks = page("tsLinks");
    lvLinks = NewToolList(tsLinks, QStringList{EditorText("colURL"), EditorText("colText")} + tail);
    tsImages = page("tsImages");
    lvAlts = NewToolList(tsImages, QStringList{EditorText("colImage"), EditorText("colText")} + tail);
    tsValidator = page("tsValidator");
    lvValidator = NewToolList(tsValidator, QStringList{EditorText("colType"), EditorText("colMessage")} + tail);
    tsPreview = page("tsPreview");
    new QVBoxLayout(tsPreview);
    tsPreview->layout()->setContentsMargins(0, 0, 0, 0);
    for (QTreeView *list : {lvHeadings, lvLinks, lvAlts, lvValidator}) {
        connect(list->header(), &QHeaderView::sectionClicked, this, [this, list](int column) { SortList(list, column); });
        connect(list, &QTreeView::doubleClicked, this, &TfrmHTMLEditor::LocateProblem);
        // This policy builds the context menu from the list's own actions, so acEditTag has to be
        // added to the list.
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addAction(Action(QStringLiteral("acEditTag")));
    }
}

void TfrmHTMLEditor::CreateDetailsPanel()
{
    pnlRecommendations = new QGroupBox(EditorText("pnlRecommendations"), this);
    lblElement = new QLabel(pnlRecommendations);
    lblDescription = new QLabel(pnlRecommendations);
    lblDetails = new QLabel(pnlRecommendations);
    // The link leads nowhere: a click just raises linkActivated. The text to copy travels in the
    // tooltip, which ShowDetails fills.
    lblCopyToClipboard = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(EditorText("lblCopyToClipboard")), pnlRecommendations);
    auto *layout = new QVBoxLayout(pnlRecommendations);
    for (QLabel *label : {lblElement, lblDescription, lblDetails}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    layout->addWidget(lblElement);
    layout->addWidget(lblDescription);
    layout->addWidget(new QLabel(EditorText("lblAdditional"), pnlRecommendations));
    layout->addWidget(lblDetails);
    layout->addSpacing(16);
    layout->addWidget(lblCopyToClipboard);
    layout->addStretch();
    connect(lblCopyToClipboard, &QLabel::linkActivated, this,
            [this] { QApplication::clipboard()->setText(lblCopyToClipboard->toolTip()); });
    lblCopyToClipboard->hide();
    pnlRecommendations->hide();
}

void TfrmHTMLEditor::CreateToolBars()
{
    ToolBar1 = new QToolBar(this);
    ToolBar2 = new QToolBar(this);
    // An empty name puts in a separator.
    for (const char *name : {"acOpen", "acSaveUpload", "acSaveAs", "acPreviewBrowser", "acPrint", "", "acUndo", "acRedo",
                             "acCut", "acCopy", "acPaste", "", "acFind", "acReplace", "", "acHeadings", "acLinks",
                             "acImages", "acValidator", "acPreview", "acRefreshPreview", "acEditTag", "",
                             "acExternalEditor", "acWindowClose"}) {
        if (*name)
            ToolBar1->addAction(Action(QString::fromLatin1(name)));
        else
            ToolBar1->addSeparator();
    }
    for (const char *name : {"acOpen", "acSaveUpload", "acSaveAs", "acPreviewBrowser", "acWindowClose"})
        ToolBar2->addAction(Action(QString::fromLatin1(name)));
    // The menus hold every command, also those without a button.
    auto *menus = new QMenuBar(this);
    const std::pair<const char *, std::vector<const char *>> groups[] = {
        {"mnuFile", {"acOpen", "acSaveUpload", "acSaveAs", "acPreviewBrowser", "acPrint", "acPrintPreview", "acPageSetup",
                     "acExternalEditor", "acWindowClose"}},
        {"mnuEdit", {"acUndo", "acRedo", "acCut", "acCopy", "acPaste", "acDelete", "acSelectAll", "acFind", "acFindNext",
                     "acReplace"}},
        {"mnuView", {"acWordWrap", "acLineNumbers", "acStatusBar", "acHeadings", "acLinks", "acImages", "acValidator",
                     "acPreview", "acRefreshPreview", "acEditTag", "acProperties"}}};
    for (const auto &[menu, names] : groups) {
        QMenu *m = menus->addMenu(EditorText(menu));
        for (const char *name : names)
            m->addAction(Action(QString::fromLatin1(name)));
    }
    // The constructor installs a QVBoxLayout before calling this; with another layout type the
    // cast would not be valid.
    static_cast<QVBoxLayout *>(layout())->setMenuBar(menus);
}

void TfrmHTMLEditor::FieldChanged()
{
    if (!FLoading)
        SetModified();
}

void TfrmHTMLEditor::MetatagEdited(int field)
{
    if (FLoading)
        return;
    // A field back at what the last save wrote (its edits undone) writes nothing: its title or
    // META keeps its bytes.
    if (FieldHolds(field, TFieldValue::AsSaved)) {
        // FEdited is a set of bits, so this takes out one field and keeps the others: with title
        // and keywords edited, undoing the title's edit leaves the keywords marked.
        FEdited &= ~field;
        FUnplaced &= ~field;
    } else {
        FEdited |= field;
    }
    // Runs after both branches: FModified stays set even when no field differs any more.
    SetModified();
}

// Compares the field's present content with what was read or with what the last save wrote, as
// `value` asks. An unknown field number gives false, which MetatagEdited treats as edited.
bool TfrmHTMLEditor::FieldHolds(int field, TFieldValue value) const
{
    const bool read = value == TFieldValue::AsRead;
    const auto text = [read](const TMetatagTextField *box) { return read ? box->AsRead() : box->AsSaved(); };
    switch (field) {
    case mfTitle:
        return text(FTitleText);
    case mfDescription:
        return text(FDescriptionText);
    case mfKeywords:
        return text(FKeywordsText);
    case mfRobots: {
        // A value the list does not offer (-1) is never picked again.
        const int robots = read ? FRobotsShown : FRobotsSaved;
        // With -1 shown and -1 current, AsRead gives false, but AsSaved with -1 saved gives true:
        // the box then counts as unedited.
        return cbRobots->currentIndex() == robots && (!read || robots >= 0);
    }
    case mfRefresh:
        // Both halves have to match: a changed delay alone makes the field differ.
        return text(FRefreshURLText) && seRefreshDelay->value() == (read ? FRefreshDelayShown : FRefreshDelaySaved);
    default:
        return false;
    }
}

void TfrmHTMLEditor::SetModified()
{
    FModified = true;
    // At once, not at the next look at the actions: Ctrl+S right behind a key saves it.
    UpdateSaveActions();
}

void TfrmHTMLEditor::UpdateSaveActions()
{
    // Depends on FModified alone, so code that clears it has to call this or wait for the timer.
    Action(QStringLiteral("acSaveAs"))->setEnabled(FModified);
    Action(QStringLiteral("acSaveUpload"))->setEnabled(FModified);
}

void TfrmHTMLEditor::UpdateActions()
{
    // Page 0 is the source. In the lines below, `!source ||` leaves a command on for the Metatags
    // page, where the focused field decides what it does; `source &&` turns it off there.
    const bool source = PageControl->currentIndex() == 0;
    const bool hasText = !meFile->text().isEmpty();
    const bool selection = meFile->hasSelectedText();
    const bool writable = !meFile->isReadOnly();
    auto enable = [this](const char *name, bool on) { Action(QString::fromLatin1(name))->setEnabled(on); };
    enable("acPrint", !source || hasText);
    enable("acPrintPreview", !source || hasText);
    enable("acFind", source && hasText);
    enable("acFindNext", source && hasText);
    enable("acReplace", source && hasText && writable);
    enable("acSelectAll", !source || hasText);
    enable("acCopy", !source || selection);
    enable("acCut", !source || (selection && writable));
    enable("acDelete", !source || (selection && writable));
    // Scintilla tells only that the text may change; what there is to paste, the clipboard's formats.
    enable("acPaste", !source || (meFile->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0 && ClipboardHoldsText()));
    enable("acUndo", source && meFile->isUndoAvailable());
    enable("acRedo", source && meFile->isRedoAvailable());
    enable("acExternalEditor", !g_HTMLEditor.trimmed().isEmpty());
    // Null for a tool without a list; acEditTag is then off.
    QTreeView *list = ToolList(FTool);
    enable("acEditTag", list && list->selectionModel()->hasSelection());
    enable("acRefreshPreview", FTool != toolNone);
    UpdateSaveActions();
}

TToolListModel *TfrmHTMLEditor::Rows(const QTreeView *list) { return static_cast<TToolListModel *>(list->model()); }

// Broken links share lvLinks with the plain link tool. Callers have to expect null for the tools
// without a list.
QTreeView *TfrmHTMLEditor::ToolList(int tool) const
{
    switch (tool) {
    case toolHeadings:
        return lvHeadings;
    case toolLinks:
    case toolBrokenLinks:
        return lvLinks;
    case toolImages:
        return lvAlts;
    case toolValidator:
        return lvValidator;
    default:
        return nullptr;
    }
}

void TfrmHTMLEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimized window.
    // The "shown" property lets the setup below run once, also when the window is hidden and shown
    // again.
    if (event->spontaneous() || property("shown").toBool())
        return;
    setProperty("shown", true);
    RestoreFormPosition(this, kSection);
    // Called here and not in the constructor, because EditHTMLFile sets FItem after construction;
    // the same holds for FMode below.
    ShowDetails();
    // Mode 0 opens the source page and calls RunTool; another mode is left to SetMode.
    if (FMode != 0) {
        SetMode(FMode);
    } else {
        PageControl->setCurrentIndex(0);
        RunTool();
    }
}

void TfrmHTMLEditor::ShowDetails()
{
    pnlRecommendations->setVisible(FItem != nullptr);
    if (!FItem)
        return;
    lblElement->setText(FItem->GetTitle());
    lblDescription->setText(FItem->GetDescription());
    lblDetails->setText(FItem->GetData());
    lblCopyToClipboard->setVisible(!FItem->GetExtraData().isEmpty());
    lblCopyToClipboard->setToolTip(FItem->GetExtraData());
}

void TfrmHTMLEditor::closeEvent(QCloseEvent *event)
{
    // A refusal keeps the window open: an accepted close event would hide it and end exec.
    if (CanCloseFile())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool TfrmHTMLEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees Esc before the editor does, wherever the focus is.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Null for objects that are not widgets, such as the QWindow that gets the key first;
        // their events pass.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The dialogs of FSearch are windows of their own, so Esc in them is not caught here and
        // closes them alone.
        if (widget && widget->window() == this && isVisible()) {
            if (QMessageBox::question(this, QApplication::applicationName(), EditorText("IDS_CloseEditior"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
                close();
            // True after No as well, so that the key goes no further, neither to the editor nor to
            // QDialog's own Esc handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool EditHTMLFile(const QString &ALocalFile, const QString &ARemoteFile, TsviValueItem *AItem, const QString &ABaseURL,
                  const QString &AExtraData, int ALine, int ACol, int AMode, bool AUpload)
{
    auto form = std::make_unique<TfrmHTMLEditor>(nullptr);
    form->setWindowModality(Qt::ApplicationModal);
    // Set before InitializeFile and exec: the constructor does not know these values, and
    // showEvent reads FItem and FMode. The item itself is not copied, so it has to live until exec
    // returns.
    form->FRemoteFile = ARemoteFile;
    form->FItem = AItem;
    form->FBaseURL = ABaseURL;
    form->FExtraData = AExtraData;
    form->FLine = ALine;
    form->FCol = ACol;
    form->FMode = AMode;
    form->FUpload = AUpload;
    form->InitializeFile(ALocalFile);
    // Whatever loading the file has set is no edit by the user.
    form->FModified = false;
    try {
        form->exec();
    } catch (const std::exception &) {
        // the window is freed below all the same
    }
    return form->FUpdated;
}

} // namespace qv
