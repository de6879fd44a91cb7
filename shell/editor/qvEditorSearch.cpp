#include "qvEditorSearch.h"

#include "qvHTMLEditorText.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {
QPushButton *AddButton(QHBoxLayout *row, const char *key)
{
    auto *button = new QPushButton(EditorText(key));
    row->addWidget(button);
    return button;
}
} // namespace

TEditorSearch::TEditorSearch(QsciScintilla *editor, QWidget *owner) : QObject(owner), FEditor(editor), FOwner(owner)
{
    FindDialog = new QDialog(owner);
    FindDialog->setWindowTitle(EditorText("dlgFind"));
    edtFind = new QLineEdit(FindDialog);
    chkCase = new QCheckBox(EditorText("chkMatchCase"), FindDialog);
    chkWord = new QCheckBox(EditorText("chkWholeWord"), FindDialog);
    chkDown = new QCheckBox(EditorText("chkDown"), FindDialog);
    chkDown->setChecked(true);
    auto *findForm = new QFormLayout(FindDialog);
    findForm->addRow(EditorText("lblFindWhat"), edtFind);
    findForm->addRow(chkCase);
    findForm->addRow(chkWord);
    findForm->addRow(chkDown);
    auto *findButtons = new QHBoxLayout;
    QPushButton *findNext = AddButton(findButtons, "btnFindNext");
    connect(AddButton(findButtons, "btnCancel"), &QPushButton::clicked, FindDialog, &QDialog::hide);
    findForm->addRow(findButtons);
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] {
        FReplaceLast = false;
        FindNext();
    });

    ReplaceDialog = new QDialog(owner);
    ReplaceDialog->setWindowTitle(EditorText("dlgReplace"));
    edtReplaceFind = new QLineEdit(ReplaceDialog);
    edtReplaceWith = new QLineEdit(ReplaceDialog);
    chkReplaceCase = new QCheckBox(EditorText("chkMatchCase"), ReplaceDialog);
    chkReplaceWord = new QCheckBox(EditorText("chkWholeWord"), ReplaceDialog);
    auto *replaceForm = new QFormLayout(ReplaceDialog);
    replaceForm->addRow(EditorText("lblFindWhat"), edtReplaceFind);
    replaceForm->addRow(EditorText("lblReplaceWith"), edtReplaceWith);
    replaceForm->addRow(chkReplaceCase);
    replaceForm->addRow(chkReplaceWord);
    auto *replaceButtons = new QHBoxLayout;
    connect(AddButton(replaceButtons, "btnFindNext"), &QPushButton::clicked, this, [this] {
        FReplaceLast = true;
        FindNext();
    });
    connect(AddButton(replaceButtons, "btnReplace"), &QPushButton::clicked, this, &TEditorSearch::ReplaceOne);
    connect(AddButton(replaceButtons, "btnReplaceAll"), &QPushButton::clicked, this, &TEditorSearch::ReplaceEverything);
    connect(AddButton(replaceButtons, "btnCancel"), &QPushButton::clicked, ReplaceDialog, &QDialog::hide);
    replaceForm->addRow(replaceButtons);
}

void TEditorSearch::ShowFind()
{
    if (FEditor->hasSelectedText() && !FEditor->selectedText().contains(u'\n'))
        edtFind->setText(FEditor->selectedText());
    FindDialog->show();
    FindDialog->raise();
    edtFind->setFocus();
}

void TEditorSearch::ShowReplace()
{
    if (edtReplaceFind->text().isEmpty())
        edtReplaceFind->setText(edtFind->text());
    ReplaceDialog->show();
    ReplaceDialog->raise();
    edtReplaceFind->setFocus();
}

void TEditorSearch::FindNext()
{
    const bool found = FReplaceLast
        ? Find(edtReplaceFind->text(), chkReplaceCase->isChecked(), chkReplaceWord->isChecked(), true)
        : Find(edtFind->text(), chkCase->isChecked(), chkWord->isChecked(), chkDown->isChecked());
    if (!found)
        NotFound();
}

bool TEditorSearch::Find(const QString &text, bool matchCase, bool wholeWord, bool forward)
{
    if (text.isEmpty())
        return false;
    if (!forward && FEditor->hasSelectedText()) {
        // Searching back starts before the current match, not inside it.
        int lineFrom, indexFrom, lineTo, indexTo;
        FEditor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        FEditor->setCursorPosition(lineFrom, indexFrom);
    }
    return FEditor->findFirst(text, false, matchCase, wholeWord, false, forward);
}

void TEditorSearch::ReplaceOne()
{
    const QString text = edtReplaceFind->text();
    const Qt::CaseSensitivity cs = chkReplaceCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    FReplaceLast = true;
    if (FEditor->hasSelectedText() && FEditor->selectedText().compare(text, cs) == 0 && !FEditor->isReadOnly()) {
        FEditor->replaceSelectedText(edtReplaceWith->text());
        emit Replaced();
    }
    if (!Find(text, chkReplaceCase->isChecked(), chkReplaceWord->isChecked(), true))
        NotFound();
}

int TEditorSearch::ReplaceAll(const QString &findText, const QString &replaceText, bool matchCase, bool wholeWord)
{
    if (findText.isEmpty() || FEditor->isReadOnly())
        return 0;
    int count = 0;
    FEditor->beginUndoAction();
    FEditor->setCursorPosition(0, 0);
    while (FEditor->findFirst(findText, false, matchCase, wholeWord, false, true)) {
        FEditor->replaceSelectedText(replaceText);
        ++count;
    }
    FEditor->endUndoAction();
    if (count > 0)
        emit Replaced();
    return count;
}

void TEditorSearch::ReplaceEverything()
{
    const int count = ReplaceAll(edtReplaceFind->text(), edtReplaceWith->text(), chkReplaceCase->isChecked(),
                                 chkReplaceWord->isChecked());
    if (count == 0)
        NotFound();
    else
        QMessageBox::information(FOwner, QApplication::applicationName(),
                                 EditorText("IDS_3").arg(count).arg(edtReplaceFind->text()));
}

void TEditorSearch::NotFound()
{
    QMessageBox::information(FOwner, QApplication::applicationName(), EditorText("IDS_2"));
}

} // namespace qv
