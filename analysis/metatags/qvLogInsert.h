#pragma once
// "Insert Log": what inserting META tags into files did, one line a file.

#include <QDialog>

class QPlainTextEdit;

namespace qvMetaTags {

class TfrmInsertLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsertLog(QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;
};

// Shows the log modally until OK.
void ShowInsertLog(const QString &text);

} // namespace qvMetaTags
