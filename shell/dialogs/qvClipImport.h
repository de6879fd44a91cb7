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
    explicit TfrmClipImport(QWidget *parent = nullptr);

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
    bool HasText() const { return m_hasText; }

    // The separator characters of the current choice.
    QString Separators() const;
    void Compute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hasText = false;
};

// Fills `keywords` with the dialog's result on OK.
bool ClipImportExecute(QWidget *parent, QStringList &keywords);

} // namespace qv
