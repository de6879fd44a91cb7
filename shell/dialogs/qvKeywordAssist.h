#pragma once
// The keyword assistant: up to 15 keywords in single fields, filled from the clipboard on demand.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv {

class TfrmKeywordAssist : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKeywordAssist(QWidget *parent = nullptr);
    QList<QLineEdit *> edKeys; // edKey1 .. edKey15
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel
    QPushButton *Button3 = nullptr; // Clipboard

    void SetKeywords(const QStringList &keywords);
    QStringList Keywords() const;
    // Every non-empty entry of `imported` overwrites the field of the same number.
    void MergeImported(const QStringList &imported);
    void UpdateActions();
    void Button3Click();
};

bool ShowKeywordAssist(QStringList &keywords);

} // namespace qv
