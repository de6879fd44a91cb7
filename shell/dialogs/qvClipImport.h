#pragma once
// Import of keywords from the clipboard: the text is split at the chosen separators and the
// first 15 words are previewed.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimer;

namespace qv {

class TfrmClipImport : public QDialog {
    Q_OBJECT
public:
    // Shows clipboardText, the clipboard's text as it was read once.
    explicit TfrmClipImport(const QString &clipboardText, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QRadioButton *rbComma = nullptr;
    QRadioButton *rbSpace = nullptr;
    QRadioButton *rbDot = nullptr;
    QRadioButton *rbOther = nullptr;
    QLineEdit *edtSonstiges = nullptr;
    QCheckBox *ckbLineBreak = nullptr;
    QList<QLineEdit *> Keys; // the 15 preview boxes
    QTimer *timer1 = nullptr;

    QStringList KeysList; // the result

    // The separator characters of the current choice.
    QString Separators() const;
    void Compute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Fills `keywords` with the dialog's result on OK. A clipboard without text is told, and no
// dialog opens.
bool ClipImportExecute(QWidget *parent, QStringList &keywords);

} // namespace qv
