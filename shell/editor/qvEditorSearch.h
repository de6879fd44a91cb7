#pragma once
// Find and replace in a source editor: a find dialog and a replace dialog that stay open beside
// the editor, Find Next with the last dialog's text, and the editor's messages when nothing is
// found or after replacing all. A U+FFFD searched for finds the page's stray bytes too, which
// show as U+FFFD.

#include <QObject>

class QCheckBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace qv {

class TPageSourceEdit;

class TEditorSearch : public QObject {
    Q_OBJECT
public:
    TEditorSearch(TPageSourceEdit *editor, QWidget *owner);

    void ShowFind();
    void ShowReplace();
    // Searches again with the text of the dialog used last.
    void FindNext();
    // Replaces every occurrence from the start; the number replaced.
    int ReplaceAll(const QString &findText, const QString &replaceText, bool matchCase, bool wholeWord);

    QDialog *FindDialog = nullptr;
    QDialog *ReplaceDialog = nullptr;
    QLineEdit *edtFind = nullptr;
    QCheckBox *chkCase = nullptr;
    QCheckBox *chkWord = nullptr;
    QCheckBox *chkDown = nullptr;
    QLineEdit *edtReplaceFind = nullptr;
    QLineEdit *edtReplaceWith = nullptr;
    QCheckBox *chkReplaceCase = nullptr;
    QCheckBox *chkReplaceWord = nullptr;

signals:
    void Replaced();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Find(const QString &text, bool matchCase, bool wholeWord, bool forward);
    // The editor's search from the caret on, which selects what it finds.
    bool FindFirst(const QString &text, bool matchCase, bool wholeWord, bool forward);
    QString SelectedText() const;
    void ReplaceOne();
    void ReplaceEverything();
    void NotFound();

    TPageSourceEdit *FEditor; // not owned
    QWidget *FOwner;        // not owned
    bool FReplaceLast = false;
};

} // namespace qv
