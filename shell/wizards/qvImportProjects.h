#pragma once
// The list of project files of earlier program versions that the main window then converts one
// by one. The dialog only edits the list of paths; it reads no file.

#include <QDialog>

class QAction;
class QListWidget;
class QPushButton;

namespace qv {

class TfrmImportProjects : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportProjects(QWidget *parent = nullptr);

    QListWidget *lstbxProjectList = nullptr; // full paths in the order added
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QAction *acEdit = nullptr;   // Ctrl+E
    QAction *acDelete = nullptr; // Ctrl+Del

    QStringList Paths() const;
    // Appends each path the list lacks and selects it; a listed one is reported and skipped.
    void AddFiles(const QStringList &files);
    // Replaces the selected entry (no duplicate test: the user chose it).
    void ReplaceSelected(const QString &file);
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void UpdateActions();

    // On OK `text` holds the paths with line breaks between them, in list order.
    static bool Execute(QString &text);

private:
    // The open dialog for project files: several files for Add, one for Edit.
    QStringList ChooseFiles(const QString &folder, const QString &fileName, bool several);
};

} // namespace qv
