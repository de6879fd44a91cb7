/*
 * Declares a modal dialog that holds its lines in lbStrings alone: Load fills the list, the button
 * handlers change it and Value reads it back. Load has to run before exec, as the constructor
 * leaves the list empty.
 */
#pragma once
// Editor of a ";"-separated value as a list of lines (skip lists, session identifiers).

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class TfrmMultiLineEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMultiLineEditor(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    QListWidget *lbStrings = nullptr;
    QLineEdit *edtValue = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Load(const QString &caption, const QString &value);
    QString Value() const;

    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void lbStringsClick();
    void UpdateActions();

private:
    bool IsListed(const QString &text) const;
};

// True on OK, with `value` rewritten; otherwise `value` is left as it was.
bool ShowMultiLineEditor(const QString &caption, QString &value);

} // namespace qv
