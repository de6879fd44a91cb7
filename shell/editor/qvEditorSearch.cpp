/*
 * Finds and replaces text in a page source editor through two dialogs that stay open. Their
 * buttons lead to FindNext, ReplaceOne or ReplaceEverything, which read the dialog fields and
 * search through FindFirst; a match becomes the editor's selection, and the next search goes on
 * from the caret. FReplaceLast remembers whose fields FindNext uses. Stray bytes sit in the editor
 * as characters of their own, so SelectedText turns them into their shown form before a
 * comparison, and TakeIn prepares typed text before it goes in.
 */
#include "qvEditorSearch.h"

#include "qvHTMLEditorText.h"
#include "qvPageSourceEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {
// The button has no parent yet: it gets one when the form takes in the row's layout.
QPushButton *AddButton(QHBoxLayout *row, const char *key)
{
    auto *button = new QPushButton(EditorText(key));
    row->addWidget(button);
    return button;
}

// Shows a find or replace dialog with the keys in `field`: where no window manager gives a new
// window the keys, typing went on into the page behind it.
void ShowWithTheKeys(QDialog *dialog, QLineEdit *field)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    field->setFocus();
}

// An ECMAScript expression for the text, in which each U+FFFD stands for itself or a stray byte.
QString StrayPattern(const QString &text, const TStrayBytes &strays)
{
    const auto code = [](QChar c) { return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')); };
    // The range needs the characters for bytes 0x80 to 0xFF to follow one another in byte order.
    const QString anyStray = QStringLiteral("[%1%2-%3]").arg(code(QChar(QChar::ReplacementCharacter)),
                                                              code(strays.Character(0x80)), code(strays.Character(0xFF)));
    QString pattern;
    for (const QChar c : text) {
        // ASCII signs are escaped so that they lose their meaning in the expression: "a.b" becomes
        // "a\.b". Letters and digits stay bare, because a backslash would give some of them a
        // meaning, as in \d.
        if (c == QChar::ReplacementCharacter)
            pattern += anyStray;
        else if (c.unicode() < 0x80 && !c.isLetterOrNumber())
            pattern.append(u'\\').append(c);
        else
            pattern += c;
    }
    return pattern;
}
} // namespace

TEditorSearch::TEditorSearch(TPageSourceEdit *editor, QWidget *owner) : QObject(owner), FEditor(editor), FOwner(owner)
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
        // Set before the search, since FindNext picks its fields by it; a later FindNext from
        // outside repeats the same choice.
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
    for (QDialog *dialog : {FindDialog, ReplaceDialog})
        dialog->installEventFilter(this);
}

// Spontaneous hides come from the window system, as on minimizing, and do not move the keys;
// neither does a hide while FOwner itself is not visible. The event is passed on in either case.
bool TEditorSearch::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog closed gives the keys back to the editor's window. A click on its Cancel gives the
    // dialog the keys as it closes it, also when the editor had them (after Replace All's
    // message): where no window manager passes them on, nobody had them, not even for Ctrl+R.
    if (event->type() == QEvent::Hide && !event->spontaneous() && FOwner->isVisible())
        FOwner->window()->activateWindow();
    return QObject::eventFilter(watched, event);
}

void TEditorSearch::ShowFind()
{
    // The field holds one line, so a selection across lines is not taken over and the earlier
    // search text stays.
    if (FEditor->hasSelectedText() && !SelectedText().contains(u'\n'))
        edtFind->setText(SelectedText());
    ShowWithTheKeys(FindDialog, edtFind);
}

void TEditorSearch::ShowReplace()
{
    if (edtReplaceFind->text().isEmpty())
        edtReplaceFind->setText(edtFind->text());
    ShowWithTheKeys(ReplaceDialog, edtReplaceFind);
}

void TEditorSearch::FindNext()
{
    // The replace dialog has no direction box and searches forward. While the field in use is
    // still empty, Find returns false and the message appears.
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
    return FindFirst(text, matchCase, wholeWord, forward);
}

bool TEditorSearch::FindFirst(const QString &text, bool matchCase, bool wholeWord, bool forward)
{
    // Those characters stand for stray bytes in the page: none of its text is one.
    if (FEditor->Strays().HoldsAny(text))
        return false;
    // Without stray bytes, or without U+FFFD in the text, a plain search is exact and no
    // expression is needed.
    if (FEditor->Strays().IsEmpty() || !text.contains(QChar(QChar::ReplacementCharacter)))
        return FEditor->findFirst(text, false, matchCase, wholeWord, false, forward);
    // Wrapping is off here too; -1, -1 starts at the caret, and the last argument selects the
    // C++11 engine, whose syntax StrayPattern writes.
    return FEditor->findFirst(StrayPattern(text, FEditor->Strays()), true, matchCase, wholeWord, false, forward, -1, -1,
                              true, false, true);
}

QString TEditorSearch::SelectedText() const { return FEditor->Strays().Shown(FEditor->selectedText()); }

void TEditorSearch::ReplaceOne()
{
    const QString text = edtReplaceFind->text();
    const Qt::CaseSensitivity cs = chkReplaceCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    FReplaceLast = true;
    // A first click with no match selected just finds; the next one replaces that match and moves
    // on. The selection is compared again because the user may have changed it or the search text.
    if (FEditor->hasSelectedText() && SelectedText().compare(text, cs) == 0 && !FEditor->isReadOnly()) {
        // TakeIn may move the page's stray bytes, so it runs inside the same undo step as the
        // replacement.
        FEditor->beginUndoAction();
        FEditor->replaceSelectedText(FEditor->TakeIn(edtReplaceWith->text()));
        FEditor->endUndoAction();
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
    // One undo step takes back the whole run.
    FEditor->beginUndoAction();
    FEditor->setCursorPosition(0, 0);
    // Typed, a character that stands for a stray byte is that character: the stray bytes move
    // aside once there is something to replace.
    QString replacement;
    // Ends because the search does not wrap and goes on behind the inserted text: replacing "a" by
    // "aa" does not find its own result.
    while (FindFirst(findText, matchCase, wholeWord, true)) {
        if (count == 0)
            replacement = FEditor->TakeIn(replaceText);
        FEditor->replaceSelectedText(replacement);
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
    // Zero also comes back for an empty search text or a read-only editor. In the other message
    // the search text is inserted last, so a "%1" in it is not taken as a place marker.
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
