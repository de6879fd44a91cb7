// TfrmTemplates: actions, tool bar, pop-up menu and the template commands.

#include "qvLists.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesTemplates.h"
#include "persist/zbStorageError.h"
#include "qvListsModel.h"
#include "qvListsView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace qv;

namespace {

// The name of an entry serves as object name, as key of the caption text and as key in FActions,
// so changing it here means changing the text table and the lookups by name too.
struct TViewActionInfo {
    const char *name;
    int style;
};
// Pop-up order of the view styles; the tag of each action is its style.
const TViewActionInfo kViewActions[] = {
    {"acViewIcon", vsIcon}, {"acViewList", vsList}, {"acViewSmallIcons", vsSmallIcon}, {"acViewReport", vsReport}};

QString AppTitle() { return QApplication::applicationName(); }

// "Text (*.a)|*.a|All (*.*)|*.*" as a Qt name filter list.
QString QtFilter(const QString &pairs)
{
    // Captions land at even places and patterns at odd ones, so the example becomes "Text
    // (*.a);;All (*.*)". The patterns can be dropped because Qt reads them from the parentheses of
    // the caption.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList names;
    // The test on i + 1 leaves out a caption that has no pattern after it; an empty text therefore
    // gives an empty filter list.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}

// Runs the dialog modally and returns the chosen path, or an empty string when the user cancels,
// which both callers take as "do nothing". Opening demands an existing file, saving also takes a
// new name.
QString ChooseFile(QWidget *parent, const char *captionKey, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, ListsText(captionKey));
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog") : QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilter(ListsText("FileFilter")));
    // Qt appends this to a typed name without a suffix, so "list" comes back as "list.template".
    dialog.setDefaultSuffix(QStringLiteral("template"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The item of a row while it still belongs to the store (a reload replaces the items).
TBaseTemplateItem *LiveItem(const TTemplateListView &list, int row, const TBaseTemplatesStorage &store)
{
    // A row keeps a bare pointer that may outlive its item. It is handed out only when the store
    // still finds it among its templates; otherwise the result is null and the callers pass over
    // the row.
    TBaseTemplateItem *item = list.ItemOfRow(row);
    return item && store.GetTemplates()->IndexOf(item) >= 0 ? item : nullptr;
}

} // namespace

// One name is used for the object name, the caption lookup and the FActions key, so each name
// passed in needs a text of its own in the window's text table. The window is the parent and owns
// the action.
QAction *TfrmTemplates::MakeAction(const QString &name, void (TfrmTemplates::*handler)())
{
    auto *action = new QAction(ListsText(name.toLatin1().constData()), this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    FActions.insert(name, action);
    return action;
}

// Has to run before BuildToolBar and BuildPopup, which fetch these actions by name.
void TfrmTemplates::BuildActions()
{
    MakeAction(QStringLiteral("acNewList"), &TfrmTemplates::acNewListExecute);
    MakeAction(QStringLiteral("acEditList"), &TfrmTemplates::acEditListExecute);
    MakeAction(QStringLiteral("acDeleteList"), &TfrmTemplates::acDeleteListExecute);
    MakeAction(QStringLiteral("acRefresh"), &TfrmTemplates::acRefreshExecute);
    MakeAction(QStringLiteral("acViewRotate"), &TfrmTemplates::acViewRotateExecute);
    MakeAction(QStringLiteral("acImport"), &TfrmTemplates::acImportExecute);
    MakeAction(QStringLiteral("acExport"), &TfrmTemplates::acExportExecute);
    // An action group is exclusive by default, so checking one style clears the others. Report
    // starts checked because a new list view sets that style in its constructor.
    auto *group = new QActionGroup(this);
    for (const TViewActionInfo &info : kViewActions) {
        const QString name = QString::fromLatin1(info.name);
        auto *action = new QAction(ListsText(info.name), group);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setData(info.style);
        action->setChecked(info.style == vsReport);
        // The handler keeps the style number but no list: SetViewStyle asks for the current list
        // at the click, so one set of actions serves whichever list is on show.
        connect(action, &QAction::triggered, this, [this, style = info.style] { SetViewStyle(style); });
        FActions.insert(name, action);
    }
}

void TfrmTemplates::BuildToolBar(QToolBar *toolBar)
{
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(Action(QStringLiteral("acNewList")));
    toolBar->addAction(Action(QStringLiteral("acEditList")));
    toolBar->addAction(Action(QStringLiteral("acDeleteList")));
    toolBar->addSeparator();
    toolBar->addAction(Action(QStringLiteral("acRefresh")));
    pmViewStyles = new QMenu(this);
    for (const TViewActionInfo &info : kViewActions)
        pmViewStyles->addAction(Action(QString::fromLatin1(info.name)));
    // The check marks are set just before the menu opens, because the current list, and with it
    // the style, may differ from the last time.
    connect(pmViewStyles, &QMenu::aboutToShow, this, &TfrmTemplates::pmTemplatePopup);
    QAction *view = Action(QStringLiteral("acViewRotate"));
    view->setMenu(pmViewStyles);
    toolBar->addAction(view);
    // Splits the button: a click rotates the style, the arrow opens the menu. The bar has a widget
    // for the action only once the action was added, hence the order.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(view)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar->addSeparator();
    toolBar->addAction(Action(QStringLiteral("acImport")));
    toolBar->addAction(Action(QStringLiteral("acExport")));
}

void TfrmTemplates::BuildPopup()
{
    pmTemplate = new QMenu(this);
    pmTemplate->setObjectName(QStringLiteral("pmTemplate"));
    pmTemplate->addAction(Action(QStringLiteral("acNewList")));
    pmTemplate->addAction(Action(QStringLiteral("acEditList")));
    pmTemplate->addSeparator();
    pmTemplate->addAction(Action(QStringLiteral("acDeleteList")));
    pmTemplate->addSeparator();
    // The submenu holds the same action objects as the tool bar's menu, so a check mark set
    // through one shows in the other.
    QMenu *view = pmTemplate->addMenu(ListsText("acViewRotate"));
    for (const TViewActionInfo &info : kViewActions)
        view->addAction(Action(QString::fromLatin1(info.name)));
}

void TfrmTemplates::pmTemplatePopup()
{
    // setChecked emits toggled but not triggered, so bringing the marks in line with the list does
    // not call SetViewStyle again.
    const int style = CurrentList()->ViewStyle();
    for (const TViewActionInfo &info : kViewActions)
        Action(QString::fromLatin1(info.name))->setChecked(info.style == style);
}

void TfrmTemplates::SetViewStyle(int style) { CurrentList()->SetViewStyle(style); }

// Steps through the styles by number and wraps at the end: 0, 1, 2, 3, then (3 + 1) % 4 = 0, the
// large icons again.
void TfrmTemplates::acViewRotateExecute() { SetViewStyle((CurrentList()->ViewStyle() + 1) % kViewStyleCount); }

void TfrmTemplates::ShowBusy() { AskUser(TAskKind::Information, AppTitle(), ListsText("IDS_3")); }

// A null store makes this a no-op. EAbort ends the command silently and any other standard
// exception shows the busy message; neither leaves this method, so callers go on to refresh
// actions and counts after a failed command as well.
void TfrmTemplates::WithStoreLock(TBaseTemplatesStorage *store, const std::function<void()> &command)
{
    if (!store)
        return;
    try {
        store->Lock();
        command();
    } catch (const EAbort &) {
    } catch (const std::exception &) {
        ShowBusy();
    }
    store->UnLock();
}

void TfrmTemplates::acNewListExecute()
{
    const TTemplateKind kind = CurrentKind();
    TBaseTemplatesStorage *store = Store(kind);
    WithStoreLock(store, [&] {
        TBaseTemplates *templates = store->GetTemplates();
        // The item joins the store before the editor opens. Cancelling takes it out again, and the
        // list gets its row only after acceptance, so no row appears for a template that was given
        // up.
        TBaseTemplateItem *item = templates->Add();
        if (!EditNewDataTemplate(item)) {
            templates->Delete(templates->IndexOf(item));
            return;
        }
        CurrentList()->AddRow(item, TemplateRowTexts(kind, *item));
        store->SaveToFile();
    });
    UpdateActions();
    ShowCounts();
}

void TfrmTemplates::acEditListExecute()
{
    const TTemplateKind kind = CurrentKind();
    TBaseTemplatesStorage *store = Store(kind);
    TTemplateListView *list = CurrentList();
    WithStoreLock(store, [&] {
        // Edits one template even when several rows are selected: the first whose item is still in
        // the store, after which the return ends the command whatever the editor answered. With
        // rows 2 and 5 selected and the item of row 2 gone, row 5 is edited.
        for (int row : list->SelectedRows()) {
            TBaseTemplateItem *item = LiveItem(*list, row, *store);
            if (!item)
                continue;
            if (EditDataTemplate(item)) {
                list->SetRowTexts(row, TemplateRowTexts(kind, *item));
                store->SaveToFile();
            }
            return;
        }
    });
}

void TfrmTemplates::lvDblClick()
{
    // The double click calls the handler directly and so would pass by a disabled action; the
    // enabled state is brought up to date and tested first.
    UpdateActions();
    if (Action(QStringLiteral("acEditList"))->isEnabled())
        acEditListExecute();
}

void TfrmTemplates::acDeleteListExecute()
{
    TBaseTemplatesStorage *store = Store(CurrentKind());
    TTemplateListView *list = CurrentList();
    // Tested before the lock, so an empty selection neither locks the store nor asks a question.
    if (list->SelectedRows().isEmpty())
        return;
    WithStoreLock(store, [&] {
        if (!AskUser(TAskKind::Confirmation, AppTitle(), ListsText("IDS_0")))
            return;
        // Read after the confirmation, so the selection as it stands then is what gets deleted.
        QList<int> rows = list->SelectedRows();
        std::reverse(rows.begin(), rows.end()); // last to first keeps the lower row numbers valid
        TBaseTemplates *templates = store->GetTemplates();
        for (int row : rows) {
            // The item has to be looked up while its row still exists, since the row holds the
            // pointer. A row whose item has already left the store just disappears from the list.
            if (TBaseTemplateItem *item = LiveItem(*list, row, *store))
                templates->Delete(templates->IndexOf(item));
            list->RemoveRow(row);
        }
        store->SaveToFile();
    });
    UpdateActions();
    ShowCounts();
}

void TfrmTemplates::acRefreshExecute()
{
    const TTemplateKind kind = CurrentKind();
    if (TBaseTemplatesStorage *store = Store(kind))
        ReloadStore(*store); // a file that cannot be read leaves the store as it is
    // Needed after a successful reload, because the old rows still point at the items that were
    // replaced.
    FillList(kind);
    UpdateActions();
    ShowCounts();
}

void TfrmTemplates::acImportExecute()
{
    const QString fileName = ChooseFile(this, "OpenDialog", QFileDialog::AcceptOpen);
    if (!fileName.isEmpty())
        ImportFile(fileName);
}

void TfrmTemplates::ImportFile(const QString &fileName)
{
    const TTemplateKind kind = CurrentKind();
    TBaseTemplatesStorage *store = Store(kind);
    if (!store)
        return;
    try {
        // Locking has a try block of its own: when it fails, the reason is shown and the method
        // returns before it can reach UnLock.
        store->Lock();
    } catch (const std::exception &e) {
        AskUser(TAskKind::Error, AppTitle(), QString::fromUtf8(e.what()));
        return;
    }
    try {
        const auto imported = NewStoreLike(*store);
        // The file goes into a scratch store first. A damaged file or one of another kind throws
        // here, before the real store or the list has changed.
        LoadWholeStoreFile(*imported, fileName);
        const TBaseTemplates *source = imported->GetTemplates();
        TBaseTemplates *templates = store->GetTemplates();
        TTemplateListView *list = CurrentList();
        bool changed = false;
        for (int i = 0; i < source->Count(); ++i) {
            const TBaseTemplateItem *incoming = source->GetItem(i);
            // Names are unique, as the editor keeps them: a template of the same name is
            // replaced when the user says so and kept otherwise, never doubled.
            if (TBaseTemplateItem *existing = templates->FindByName(incoming->GetName())) {
                // The lookup runs anew for each incoming template and sees the store as changed so
                // far, including templates added earlier from this same file. Declining skips only
                // this one template.
                if (!AskUser(TAskKind::Confirmation, AppTitle(), FormatText(ListsText("IDS_5"), {existing->GetName()})))
                    continue;
                // Assigning into the existing item keeps its address, which the list row holds, so
                // the row needs new texts but no new pointer.
                existing->Assign(*incoming);
                for (int row = 0; row < list->RowCount(); ++row)
                    if (list->ItemOfRow(row) == existing)
                        list->SetRowTexts(row, TemplateRowTexts(kind, *existing));
            } else {
                TBaseTemplateItem *item = templates->Add();
                item->Assign(*incoming);
                list->AddRow(item, TemplateRowTexts(kind, *item));
            }
            changed = true;
        }
        // One save covers the whole import, and a run in which every replacement was declined does
        // not write the file.
        if (changed)
            store->SaveToFile();
    } catch (const EStorageError &e) {
        // Stands before the general handler so that a storage error names the file and the reason
        // instead of showing the busy message.
        AskUser(TAskKind::Warning, AppTitle(), FormatText(ListsText("IDS_4"), {fileName, e.Message()}));
    } catch (const std::exception &) {
        ShowBusy();
    }
    // Reached after success and after either handler above, always with the lock taken.
    store->UnLock();
    UpdateActions();
    ShowCounts();
}

void TfrmTemplates::acExportExecute()
{
    // Tested before the dialog, so nobody is asked for a file name when there is nothing to write.
    if (CurrentList()->SelectedRows().isEmpty())
        return;
    const QString fileName = ChooseFile(this, "SaveDialog", QFileDialog::AcceptSave);
    if (!fileName.isEmpty())
        ExportFile(fileName);
}

void TfrmTemplates::ExportFile(const QString &fileName)
{
    const TBaseTemplatesStorage *store = Store(CurrentKind());
    const TTemplateListView *list = CurrentList();
    if (!store)
        return;
    try {
        // Copies go into a new store of the same class, so the file records that class and
        // LoadWholeStoreFile will later accept it for this kind of list only. The real store is
        // only read.
        const auto exported = NewStoreLike(*store);
        // SelectedRows is ascending, so copies are added in list order and not in the order of
        // clicking.
        for (int row : list->SelectedRows())
            if (const TBaseTemplateItem *item = LiveItem(*list, row, *store))
                exported->GetTemplates()->Add()->Assign(*item);
        exported->SaveToFile(fileName);
    } catch (const std::exception &e) {
        AskUser(TAskKind::Error, AppTitle(), QString::fromUtf8(e.what()));
    }
}
