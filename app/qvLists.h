#pragma once
// TfrmTemplates: the docked view of the six shared template stores, one tab and list each,
// where templates are created, edited, deleted, imported and exported. New, Edit and Delete
// hold the store's lock while they work, so two program instances never write one store at
// once; a watch on the stores' folder reloads a store that another instance wrote.

#include "app/qvBaseForm.h"
#include "templates/qvTemplateProperties.h"

#include <QHash>
#include <functional>
#include <QList>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class TBaseTemplatesStorage;

namespace qv {
class TQVShellChangeNotifier;
class TTemplateListView;
}

class TfrmTemplates : public TQVCustomForm {
    Q_OBJECT
public:
    explicit TfrmTemplates(QWidget *parent = nullptr);
    ~TfrmTemplates() override;

    // TQVCustomForm
    bool Attach(int AView) override { Q_UNUSED(AView); return true; }
    bool Deattach() override { return true; }
    void LoadSettings() override;
    void SaveSettings() override;

    // Fills the six lists and shows the current list's counts.
    void FormShow();
    void UpdateActions();

    QTabWidget *PageControl = nullptr;
    qv::TTemplateListView *List(qv::TTemplateKind kind) const { return FLists.value(int(kind)); }
    qv::TTemplateListView *CurrentList() const;
    qv::TTemplateKind CurrentKind() const;
    TBaseTemplatesStorage *Store(qv::TTemplateKind kind) const;
    QAction *Action(const QString &name) const { return FActions.value(name); }
    QMenu *Popup() const { return pmTemplate; }
    qv::TQVShellChangeNotifier *Watcher() const { return ShellChangeNotifierX1; }
    // Rows of all six lists.
    int TotalRows() const;

    // Commands on the current tab; questions and messages go through qv::AskUser.
    void acNewListExecute();
    void acEditListExecute();
    void acDeleteListExecute();
    void acRefreshExecute();
    void acViewRotateExecute();
    void SetViewStyle(int style);
    void acImportExecute();
    void acExportExecute();
    // The file parts of Import and Export, after the file dialogs.
    void ImportFile(const QString &fileName);
    void ExportFile(const QString &fileName);
    void lvDblClick();
    void pmTemplatePopup();

    void FillList(qv::TTemplateKind kind);
    // A watch report: reloads every store another program wrote, and refills its list.
    void StoresChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BuildActions();
    void BuildToolBar(QToolBar *toolBar);
    void BuildPopup();
    QAction *MakeAction(const QString &name, void (TfrmTemplates::*handler)());
    void lvSelectItem(bool selected);
    void ShowCounts();
    // Runs a store command under the store's lock; any failure shows the busy message.
    void WithStoreLock(TBaseTemplatesStorage *store, const std::function<void()> &command);
    void ShowBusy();

    QHash<int, qv::TTemplateListView *> FLists;
    QHash<QString, QAction *> FActions;
    QMenu *pmTemplate = nullptr;
    QMenu *pmViewStyles = nullptr;
    qv::TQVShellChangeNotifier *ShellChangeNotifierX1 = nullptr; // owned (child)
};

// Text of the window's table.
QString ListsText(const char *key);
