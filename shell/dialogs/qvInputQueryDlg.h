#pragma once
// A text input with a drop-down of recent entries, kept in the settings section "MRU".

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class TfrmInputQuery : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputQuery(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    QLabel *lblPrompt = nullptr;
    QComboBox *edtInput = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    void UpdateActions();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The recent entries stored under `ident` (empty when unreadable).
QStringList ReadRecentEntries(const QString &ident);

// True on OK; `value` then holds the entered text, which heads the list `ident` (when given).
bool InputQueryMRU(const QString &caption, const QString &prompt, QString &value, const QString &ident);

} // namespace qv
