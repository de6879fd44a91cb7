#pragma once
// Find and replace in a source editor: a find dialog and a replace dialog that stay open beside
// the editor, Find Next with the last dialog's text, and the editor's messages when nothing is
// found or after replacing all.

#include <QObject>

class QCheckBox;
class QDialog;
class QLineEdit;
class QsciScintilla;
class QWidget;

namespace qv {

class TEditorSearch : public QObject {
    Q_OBJECT
public:
    TEditorSearch(QsciScintilla *editor, QWidget *owner);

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

private:
    bool Find(const QString &text, bool matchCase, bool wholeWord, bool forward);
    void ReplaceOne();
    void ReplaceEverything();
    void NotFound();

    QsciScintilla *FEditor; // not owned
    QWidget *FOwner;        // not owned
    bool FReplaceLast = false;
};

} // namespace qv
