/*
 * Keeps a list of project paths that the user can extend, change and shorten, and returns it as
 * one text. The list widget is the only store: Paths() reads the item texts, and the add, edit and
 * delete handlers change the items directly. Selection and row signals lead to UpdateActions(),
 * which decides what can be clicked. Execute() runs the dialog and joins the paths once OK is
 * pressed.
 */
#include "qvImportProjects.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsFolders.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kImportProjectsUnit = QStringLiteral("qvImportProjects");
QString ImportProjectsText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(kImportProjectsUnit, QString::fromLatin1(key)), args);
}

constexpr int kHelpContext = 3;

} // namespace

TfrmImportProjects::TfrmImportProjects(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(ImportProjectsText("Caption"));
    lstbxProjectList = new QListWidget(this);
    // The actions added to the list below become its context menu.
    lstbxProjectList->setContextMenuPolicy(Qt::ActionsContextMenu);
    btnAdd = new QPushButton(ImportProjectsText("btnAdd"), this);
    btnEdit = new QPushButton(ImportProjectsText("btnEdit"), this);
    btnDelete = new QPushButton(ImportProjectsText("btnDelete"), this);
    btnOK = new QPushButton(ImportProjectsText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(ImportProjectsText("btnCancel"), this);
    btnHelp = new QPushButton(ImportProjectsText("btnHelp"), this);

    // Stays local because Add is never disabled, so nothing needs to reach it later; the dialog
    // owns it as its parent.
    auto *acAdd = new QAction(ImportProjectsText("btnAdd"), this);
    acEdit = new QAction(ImportProjectsText("btnEdit"), this);
    acEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acDelete = new QAction(ImportProjectsText("btnDelete"), this);
    acDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *action : {acAdd, acEdit, acDelete}) {
        // The shortcuts work wherever the focus is within the dialog, not just in the list.
        action->setShortcutContext(Qt::WindowShortcut);
        lstbxProjectList->addAction(action);
    }

    auto *side = new QVBoxLayout;
    for (QPushButton *button : {btnAdd, btnEdit, btnDelete})
        side->addWidget(button);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(lstbxProjectList, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *button : {btnOK, btnCancel, btnHelp})
        bottom->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(560, 360);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmImportProjects::btnAddClick);
    connect(acAdd, &QAction::triggered, this, &TfrmImportProjects::btnAddClick);
    // Edit and Delete buttons trigger their actions, so button, shortcut and context menu share
    // one route, and a disabled action blocks them all.
    connect(btnEdit, &QPushButton::clicked, acEdit, &QAction::trigger);
    connect(acEdit, &QAction::triggered, this, &TfrmImportProjects::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, acDelete, &QAction::trigger);
    connect(acDelete, &QAction::triggered, this, &TfrmImportProjects::btnDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpContext); });
    connect(lstbxProjectList, &QListWidget::itemSelectionChanged, this, &TfrmImportProjects::UpdateActions);
    // Adding or removing rows changes whether OK is allowed, which a selection signal alone does
    // not reliably report.
    connect(lstbxProjectList->model(), &QAbstractItemModel::rowsInserted, this, &TfrmImportProjects::UpdateActions);
    connect(lstbxProjectList->model(), &QAbstractItemModel::rowsRemoved, this, &TfrmImportProjects::UpdateActions);
    // No signal has fired for the empty list yet; this call disables OK, Edit and Delete at the
    // start.
    UpdateActions();
}

QStringList TfrmImportProjects::Paths() const
{
    QStringList paths;
    for (int i = 0; i < lstbxProjectList->count(); ++i)
        paths << lstbxProjectList->item(i)->text();
    return paths;
}

void TfrmImportProjects::UpdateActions()
{
    // The current item can be deselected and still be current. Both tests are needed because Edit
    // and Delete act on the current item, which should also be the one highlighted.
    const bool selected = lstbxProjectList->currentItem() && lstbxProjectList->currentItem()->isSelected();
    acEdit->setEnabled(selected);
    btnEdit->setEnabled(selected);
    acDelete->setEnabled(selected);
    btnDelete->setEnabled(selected);
    btnOK->setEnabled(lstbxProjectList->count() > 0);
}

void TfrmImportProjects::AddFiles(const QStringList &files)
{
    for (const QString &file : files) {
        // Paths() is read again for each file, so repeats within one batch are caught too: a, b, a
        // on an empty list adds a and b and reports the second a. The comparison is by exact text,
        // including case.
        if (Paths().contains(file)) {
            AskUser(TAskKind::Error, windowTitle(), ImportProjectsText("IDS_Already_Exists", {file}));
            continue;
        }
        lstbxProjectList->addItem(file);
        lstbxProjectList->setCurrentRow(lstbxProjectList->count() - 1);
    }
}

void TfrmImportProjects::ReplaceSelected(const QString &file)
{
    // The entry keeps its place in the list. Without a current item nothing happens.
    if (QListWidgetItem *item = lstbxProjectList->currentItem())
        item->setText(file);
}

QStringList TfrmImportProjects::ChooseFiles(const QString &folder, const QString &fileName, bool several)
{
    QFileDialog dialog(this, QString(), folder, ImportProjectsText("IDS_Filter_QV"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // Cancelling gives an empty list, which both callers take as no change: AddFiles() has nothing
    // to loop over and btnEditClick() tests for it.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void TfrmImportProjects::btnAddClick() { AddFiles(ChooseFiles(GetDocumentsFolder(), QString(), true)); }

void TfrmImportProjects::btnEditClick()
{
    QListWidgetItem *item = lstbxProjectList->currentItem();
    if (!item)
        return;
    const QFileInfo entry(item->text());
    // The dialog opens on the entry itself: "/docs/a.qv" is split into the folder "/docs" and the
    // name "a.qv".
    const QStringList chosen = ChooseFiles(entry.path(), entry.fileName(), false);
    if (!chosen.isEmpty())
        ReplaceSelected(chosen.first());
}

void TfrmImportProjects::btnDeleteClick()
{
    const int row = lstbxProjectList->currentRow();
    // The row is tested first, so no question appears without a current entry. takeItem() hands
    // the item over to the caller, so it has to be deleted here.
    if (row >= 0 && AskUser(TAskKind::Confirmation, windowTitle(), ImportProjectsText("IDS_Delete")))
        delete lstbxProjectList->takeItem(row);
}

bool TfrmImportProjects::Execute(QString &text)
{
    // Cleared before the dialog opens, so Cancel leaves the caller with an empty text and not an
    // old one.
    text.clear();
    TfrmImportProjects dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // OK is disabled for an empty list, so a true result comes with at least one path. There is no
    // line break after the last one.
    text = dialog.Paths().join(QLatin1Char('\n'));
    return true;
}

} // namespace qv
