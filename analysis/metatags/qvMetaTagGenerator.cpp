// The meta-tag generator's window: its pages, tool bars, actions and status.

#include "qvMetaTagGenerator.h"

#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvMetaTags {

// The key is read as Latin-1, so it must stay plain ASCII. MakeAction passes action names here
// too, so renaming an action means renaming its text entry.
QString MetaTagGeneratorText(const char *key)
{
    return qv::qvText(QStringLiteral("qvMetaTagGenerator"), QString::fromLatin1(key));
}

// GenerateList as the project's tag list view: one checkable row per tag.
class TGenerateListBinding : public TMetaTagListView {
public:
    // The callback runs at once, inside AddRow and RemoveRow, so whatever it captures must live as
    // long as this binding.
    TGenerateListBinding(QTreeWidget *tree, std::function<void()> rowsChanged)
        : FTree(tree), FRowsChanged(std::move(rowsChanged))
    {
    }

    // The handle is the tree item itself; UpdateRow and RemoveRow cast it back. The row is filled
    // and numbered before FRowsChanged runs, but the project receives the handle only after that,
    // when the call returns.
    void *AddRow(const TMetaTagRow &row) override
    {
        auto *item = new QTreeWidgetItem(FTree);
        Fill(item, row);
        Renumber();
        FRowsChanged();
        return item;
    }
    // Only texts and the check mark change. The row keeps its number and the list its length, so
    // neither Renumber nor FRowsChanged is needed.
    void UpdateRow(void *row, const TMetaTagRow &values) override { Fill(static_cast<QTreeWidgetItem *>(row), values); }
    void RemoveRow(void *row) override
    {
        // Deleting an item also takes it out of its tree, and the handle is dead from here on. The
        // rows behind it move up, which is why the numbers are written anew.
        delete static_cast<QTreeWidgetItem *>(row);
        Renumber();
        FRowsChanged();
    }

private:
    // Column 0 gets only its check box here; its text belongs to Renumber.
    static void Fill(QTreeWidgetItem *item, const TMetaTagRow &row)
    {
        item->setText(1, row.Caption);
        item->setText(2, row.Content);
        item->setText(3, row.Schema);
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // Numbers count from 1 and follow the position in the list: when row 2 of 3 goes, the old row
    // 3 becomes number 2.
    void Renumber()
    {
        for (int i = 0; i < FTree->topLevelItemCount(); ++i)
            FTree->topLevelItem(i)->setText(0, QString::number(i + 1));
    }

    QTreeWidget *FTree; // not owned
    std::function<void()> FRowsChanged;
};

// The order matters. The pages come first, because CreateActions attaches acDelete to lvInsertList
// and the binding needs GenerateList. The fields get their starting values before ConnectFields,
// so that nothing it connects is called for them.
TfrmMetaTagGenerator::TfrmMetaTagGenerator(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmMetaTagGenerator"));
    setWindowTitle(MetaTagGeneratorText("Caption"));
    MetaProject = new TMetaProj(this);

    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(CreateStandardPage(), MetaTagGeneratorText("tsStandard"));
    PageControl->addTab(CreateGeneratePage(), MetaTagGeneratorText("tsGenerate"));
    PageControl->addTab(CreateInsertPage(), MetaTagGeneratorText("tsInsert"));
    ToolBar1 = new QToolBar;
    ToolBar2 = new QToolBar;
    for (QToolBar *bar : {ToolBar1, ToolBar2})
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CreateActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ToolBar2);
    layout->addWidget(PageControl);

    FGenerateBinding = std::make_unique<TGenerateListBinding>(GenerateList, [this] {
        UpdateStatus();
        UpdateActions();
    });
    // From here on the project reports its rows to the tree, and each row added or removed
    // refreshes the status text and the actions.
    MetaProject->SetGenerateList(FGenerateBinding.get());
    FillLookupBoxes();
    edDate->setDate(QDate::currentDate());
    ConnectFields();
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmMetaTagGenerator::PageChanged);
    // The first tab added is already the current one, so this call emits no currentChanged;
    // PageChanged is therefore called directly to set up tool bars, status and actions.
    PageControl->setCurrentIndex(0);
    PageChanged();
}

// The binding is a member and is destroyed before the base class frees the child objects,
// MetaProject among them. Without the reset, the project would still hold a pointer to a destroyed
// view while its own destructor runs.
TfrmMetaTagGenerator::~TfrmMetaTagGenerator()
{
    // The rows die with the list: the project must not reach them while it frees its tags.
    MetaProject->SetGenerateList(nullptr);
}

QWidget *TfrmMetaTagGenerator::CreateStandardPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsStandard"));
    auto *form = new QFormLayout;
    const auto line = [](const char *name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto memo = [](const char *name) {
        auto *edit = new qv::TQVPlainTextEdit;
        edit->setObjectName(QString::fromLatin1(name));
        qv::WrapLongRunsAnywhere(edit); // a value imported from a page may be a megabyte without a blank
        // Tab moves on to the next field instead of putting a tab character into the value.
        edit->setTabChangesFocus(true);
        edit->setMaximumHeight(72);
        return edit;
    };
    const auto box = [](const char *name, bool editable) {
        auto *combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(name));
        if (editable)
            qv::MakeEditable(combo);
        // Typed text stays in the edit line; by default Enter would add it to the entries of an
        // editable box.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    };
    edAuthor = line("edAuthor");
    edPublisher = line("edPublisher");
    edCopyright = line("edCopyright");
    edTopic = box("edTopic", true);
    edKeywords = memo("edKeywords");
    edDescription = memo("edDescription");
    cbPageType = box("cbPageType", false);
    cbAudience = box("cbAudience", false);
    // These entries, like those of cbIndexing, are fixed strings that do not go through the text
    // table as the labels do.
    cbAudience->addItems({"Adults", "Advanced users", "All", "Apprentices", "Beginners", "Children", "Experts", "Fans",
                          "Men", "Professionals", "Pupils", "Students", "Women", "Youth"});
    cbIndexing = box("cbIndexing", false);
    cbIndexing->addItems({"INDEX,FOLLOW", "INDEX,NOFOLLOW", "NOINDEX,FOLLOW", "NOINDEX,NOFOLLOW"});
    cbLanguage = box("cbLanguage", false);
    // A combo box selects its first entry as soon as it gets one. Index -1 shows it blank, so that
    // an untouched field does not look like a choice. The boxes filled later are reset again in
    // FillLookupBoxes.
    for (QComboBox *combo : {cbPageType, cbAudience, cbIndexing, cbLanguage})
        combo->setCurrentIndex(-1);
    form->addRow(MetaTagGeneratorText("lblAuthor"), edAuthor);
    form->addRow(MetaTagGeneratorText("lblPublisher"), edPublisher);
    form->addRow(MetaTagGeneratorText("lblCopyright"), edCopyright);
    form->addRow(MetaTagGeneratorText("lblTopic"), edTopic);
    form->addRow(MetaTagGeneratorText("lblKeywords"), edKeywords);
    form->addRow(MetaTagGeneratorText("lblDescription"), edDescription);
    form->addRow(MetaTagGeneratorText("lblPageType"), cbPageType);
    form->addRow(MetaTagGeneratorText("lblAudience"), cbAudience);
    form->addRow(MetaTagGeneratorText("lblIndexing"), cbIndexing);
    form->addRow(MetaTagGeneratorText("lblLanguage"), cbLanguage);

    auto *expires = new QGroupBox(MetaTagGeneratorText("gbExpires"));
    auto *expiresLayout = new QHBoxLayout(expires);
    // The three buttons end up with the group box as their common parent, which makes them exclude
    // each other. The date field starts disabled to match rbNever, the initial choice.
    rbNever = new QRadioButton(MetaTagGeneratorText("rbNever"));
    rbImmedietaly = new QRadioButton(MetaTagGeneratorText("rbImmedietaly"));
    rbDate = new QRadioButton(MetaTagGeneratorText("rbDate"));
    edDate = new QDateEdit;
    edDate->setCalendarPopup(true);
    edDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    edDate->setEnabled(false);
    rbNever->setChecked(true);
    // The casts give the list one element type; the compiler cannot deduce it from two kinds of
    // widget.
    for (QWidget *control : {static_cast<QWidget *>(rbNever), static_cast<QWidget *>(rbImmedietaly),
                             static_cast<QWidget *>(rbDate), static_cast<QWidget *>(edDate)})
        expiresLayout->addWidget(control);
    expiresLayout->addStretch();
    form->addRow(expires);

    auto *outer = new QVBoxLayout(page);
    outer->addLayout(form);
    outer->addStretch();
    return page;
}

QWidget *TfrmMetaTagGenerator::CreateGeneratePage()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("tsGenerate"));
    GenerateList = new QTreeWidget;
    GenerateList->setObjectName(QStringLiteral("GenerateList"));
    GenerateList->setRootIsDecorated(false);
    // This blocks text editing only; the check box in column 0 can still be clicked.
    GenerateList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GenerateList->setSelectionBehavior(QAbstractItemView::SelectRows);
    GenerateList->setHeaderLabels({MetaTagGeneratorText("colNumber"), MetaTagGeneratorText("colName"),
                                   MetaTagGeneratorText("colContent"), MetaTagGeneratorText("colScheme")});
    GenerateList->header()->resizeSection(0, 60);
    GenerateList->header()->resizeSection(1, 160);
    GenerateList->header()->resizeSection(2, 360);
    auto *results = new QTabWidget;
    ResultMemo = new qv::TQVPlainTextEdit;
    ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
    ResultMemo->setReadOnly(true);
    ResultMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    results->addTab(ResultMemo, MetaTagGeneratorText("tsResults"));
    splitter->addWidget(GenerateList);
    splitter->addWidget(results);
    return splitter;
}

QWidget *TfrmMetaTagGenerator::CreateInsertPage()
{
    lvInsertList = new QTreeWidget;
    lvInsertList->setObjectName(QStringLiteral("lvInsertList"));
    lvInsertList->setRootIsDecorated(false);
    lvInsertList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvInsertList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvInsertList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvInsertList->setHeaderLabels({MetaTagGeneratorText("colFileName"), MetaTagGeneratorText("colLocation")});
    lvInsertList->header()->resizeSection(0, 240);
    // The context menu consists of the actions added to the list itself, which CreateActions does
    // with acDelete.
    lvInsertList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // acEditHTML depends on the selected row. This connection exists before any action does, which
    // is one reason for the early return in UpdateActions.
    connect(lvInsertList, &QTreeWidget::itemSelectionChanged, this, &TfrmMetaTagGenerator::UpdateActions);
    return lvInsertList;
}

// One name serves as text key, object name and key in FActions, so it must be unique: a second
// action of the same name would replace the first in the map. An empty run is for actions that
// only open a menu.
QAction *TfrmMetaTagGenerator::MakeAction(const char *name, const std::function<void()> &run)
{
    auto *action = new QAction(MetaTagGeneratorText(name), this);
    action->setObjectName(QString::fromLatin1(name));
    // The lambda holds its own copy of run, since the reference ends with this call; it also drops
    // the checked argument of triggered.
    if (run)
        connect(action, &QAction::triggered, this, [run] { run(); });
    FActions.insert(action->objectName(), action);
    return action;
}

void TfrmMetaTagGenerator::CreateActions()
{
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    // The tool bar makes the button only when the action is added, so the lookup has to follow
    // addAction. InstantPopup opens the menu on a plain click, which suits actions without a run
    // function.
    const auto dropDown = [](QToolBar *bar, QAction *action, QToolButton::ToolButtonPopupMode mode) {
        bar->addAction(action);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setPopupMode(mode);
    };
    ToolBar1->addAction(MakeAction("acNew", [this] {
        if (AskSaveChanges())
            NewProject();
    }));
    // last() is the action added just before, so each icon line must directly follow its
    // addAction.
    ToolBar1->actions().last()->setIcon(icon(QStyle::SP_FileIcon));
    ToolBar1->addAction(MakeAction("acOpen", [this] { Load(); }));
    ToolBar1->actions().last()->setIcon(icon(QStyle::SP_DialogOpenButton));

    auto *clipboard = new QMenu(this);
    clipboard->addAction(MakeAction("acAsMeta", [this] { CopyMetaToClip(); }));
    clipboard->addAction(MakeAction("acAsHTML", [this] { CopyHTMLToClip(); }));
    QAction *acClipboard = MakeAction("acClipboard", nullptr);
    acClipboard->setMenu(clipboard);
    dropDown(ToolBar1, acClipboard, QToolButton::InstantPopup);
    ToolBar1->addAction(MakeAction("acExport", [this] { SaveMetaToFile(); }));
    ToolBar1->actions().last()->setIcon(icon(QStyle::SP_DialogSaveButton));

    auto *imports = new QMenu(this);
    // The number tells Import which entry was chosen; keep each pair together when the menu is
    // rearranged.
    imports->addAction(MakeAction("acImportFile", [this] { Import(0); }));
    imports->addAction(MakeAction("acImportProject", [this] { Import(1); }));
    imports->addAction(MakeAction("acImportHTML", [this] { Import(2); }));
    imports->addAction(MakeAction("acImportURL", [this] { Import(3); }));
    QAction *acImport = MakeAction("acImport", nullptr);
    acImport->setMenu(imports);
    dropDown(ToolBar1, acImport, QToolButton::InstantPopup);
    ToolBar1->addAction(MakeAction("acGenerate", [this] { Generate(); }));
    ToolBar1->actions().last()->setIcon(icon(QStyle::SP_MediaPlay));

    // A cancelled dialog hands AddFiles an empty list, and AddFolder below an empty path.
    ToolBar2->addAction(MakeAction("acAddFile", [this] {
        AddFiles(QFileDialog::getOpenFileNames(this, QString(), QString(), MetaTagGeneratorText("HTMLFilter"),
                                               nullptr, QFileDialog::DontUseNativeDialog));
    }));
    ToolBar2->actions().last()->setIcon(icon(QStyle::SP_FileIcon));
    ToolBar2->addAction(MakeAction("acAddFolder", [this] {
        AddFolder(QFileDialog::getExistingDirectory(this, QString(), QString(),
                                                    QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog));
    }));
    ToolBar2->actions().last()->setIcon(icon(QStyle::SP_DirIcon));
    ToolBar2->addAction(MakeAction("acEditHTML", [this] { EditHTML(); }));
    auto *inserts = new QMenu(this);
    inserts->addAction(MakeAction("acInsertFromFile", [this] {
        const QString file = ChooseHTMLFile();
        if (!file.isEmpty())
            InsertFromFile(file);
    }));
    // A button of its own: "Insert from file..." stays in reach while "Insert" is disabled.
    QAction *acInsert = MakeAction("acInsert", [this] { InsertIntoList(); });
    FInsertButton = new QToolButton;
    FInsertButton->setObjectName(QStringLiteral("btnInsert"));
    FInsertButton->setText(acInsert->text());
    FInsertButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FInsertButton->setIcon(icon(QStyle::SP_ArrowRight));
    FInsertButton->setMenu(inserts);
    FInsertButton->setPopupMode(QToolButton::MenuButtonPopup);
    // The click goes through the action, and a disabled action ignores trigger(). With files
    // listed but no generated tags, the button is enabled and its menu works, yet a click on its
    // main part does nothing.
    connect(FInsertButton, &QToolButton::clicked, acInsert, &QAction::trigger);
    ToolBar2->addWidget(FInsertButton);

    QAction *acDelete = MakeAction("acDelete", [this] { DeleteSelected(); });
    acDelete->setShortcut(QKeySequence::Delete);
    // The Delete key acts only while lvInsertList itself has the focus, so it keeps its usual
    // meaning in text fields. That requires the action to be added to the list, as below.
    acDelete->setShortcutContext(Qt::WidgetShortcut);
    lvInsertList->addAction(acDelete);
}

void TfrmMetaTagGenerator::FillLookupBoxes()
{
    // Without the data module, page type and language stay without entries, while a topic can
    // still be typed.
    if (!qv::DM)
        return;
    qv::DM->FillLookupCombo(qv::DM->cdCategories, edTopic);
    qv::DM->FillLookupCombo(qv::DM->cdWebTypes, cbPageType);
    qv::DM->FillLookupCombo(qv::DM->cdLanguages, cbLanguage);
    // Filling may have selected an entry, so the boxes are blanked again. The topic's edit line is
    // cleared separately, because its text can differ from the selected entry.
    edTopic->setCurrentIndex(-1);
    edTopic->clearEditText();
    cbPageType->setCurrentIndex(-1);
    cbLanguage->setCurrentIndex(-1);
}

bool TfrmMetaTagGenerator::Attach(int AView)
{
    UpdateStatus();
    // UpdateStatus writes to the status bar only while the form is visible, which may not yet be
    // so here; the text is therefore set directly.
    qv::SetStatusText(1, FStatusText);
    UpdateActions();
    return TQVCustomForm::Attach(AView);
}

// Nothing is asked here about unsaved changes, unlike in acNew, which calls AskSaveChanges before
// NewProject.
void TfrmMetaTagGenerator::CloseProject()
{
    NewProject();
    TQVCustomForm::CloseProject();
}

// The page numbers follow the addTab calls in the constructor: 0 standard, 1 generate, 2 insert.
// Moving a tab means changing them here and in UpdateActions. Just one of the two tool bars shows
// at a time.
void TfrmMetaTagGenerator::PageChanged()
{
    const int page = PageControl->currentIndex();
    ToolBar1->setVisible(page != 2);
    ToolBar2->setVisible(page == 2);
    UpdateStatus();
    UpdateActions();
}

void TfrmMetaTagGenerator::UpdateStatus()
{
    // The text is kept even while the form is hidden, so that a form in the background does not
    // overwrite the status of another.
    FStatusText = qv::FormatText(MetaTagGeneratorText("IDS_53"), {QString::number(GenerateList->topLevelItemCount())});
    if (isVisible())
        qv::SetStatusText(1, FStatusText);
}

// The flag decides whether acExport is enabled, so every change to it must go through here.
void TfrmMetaTagGenerator::SetFileChanged(bool value)
{
    FFileChanged = value;
    UpdateActions();
}

void TfrmMetaTagGenerator::UpdateActions()
{
    // Signals can arrive while the window is still being built, before the actions or the file
    // list exist.
    if (FActions.isEmpty() || !lvInsertList)
        return;
    const int page = PageControl->currentIndex();
    // This asks the project for the whole tag text just to see whether there is any, each time a
    // row, the selection, the page or the changed flag changes.
    const bool generated = !MetaProject->GetContent().isEmpty();
    const bool rows = lvInsertList->topLevelItemCount() > 0;
    // Each name must have been made by MakeAction: for an unknown one the map yields a null
    // pointer, which is used unchecked.
    const auto enable = [this](const char *name, bool enabled) {
        FActions.value(QString::fromLatin1(name))->setEnabled(enabled);
    };
    enable("acAddFile", page == 2);
    enable("acAddFolder", page == 2);
    enable("acInsert", page == 2 && rows && generated);
    enable("acInsertFromFile", rows);
    enable("acDelete", rows);
    enable("acEditHTML", !SelectedFile().isEmpty());
    // acInsert is enabled only with rows, so the button in effect follows rows alone. With two
    // files and no generated tags, acInsert is off, but the button stays on to keep the menu with
    // acInsertFromFile in reach.
    FInsertButton->setEnabled(Action(QStringLiteral("acInsert"))->isEnabled() || rows);
    // These four need both page 1 and some tag text; acClipboard is switched together with the two
    // entries of its menu.
    for (const char *name : {"acGenerate", "acAsMeta", "acAsHTML", "acClipboard"})
        enable(name, page == 1 && generated);
    enable("acExport", FFileChanged);
}

} // namespace qvMetaTags
