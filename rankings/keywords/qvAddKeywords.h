#pragma once
// The add keywords dialog ("Add Keywords"): a free text editor, one keyword a line. Enter
// starts a new line while the editor has the focus; elsewhere it confirms.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qvKeywords {

class TfrmAddKeywords : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddKeywords(QWidget *parent = nullptr);

    QPlainTextEdit *SynEdit1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The editor's lines as typed.
    QStringList Lines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateActions();
};

// On OK the list takes the editor's lines, unprocessed: the caller trims and filters them.
bool EnterKeywords(QStringList &keywords);

} // namespace qvKeywords
