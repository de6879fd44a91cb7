#include "qvMetatagTextField.h"

#include "widgets/qvTextBoxes.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>

#include <utility>

namespace qv {

TMetatagTextField::TMetatagTextField(QLineEdit *line) : TMetatagTextField(line, line, nullptr)
{
    connect(line, &QLineEdit::textChanged, this, &TMetatagTextField::Follow);
}

TMetatagTextField::TMetatagTextField(QPlainTextEdit *memo) : TMetatagTextField(memo, nullptr, memo)
{
    WrapLongRunsAnywhere(memo); // a page's value may be a megabyte without a blank
    connect(memo, &QPlainTextEdit::textChanged, this, &TMetatagTextField::Follow);
}

TMetatagTextField::TMetatagTextField(QWidget *field, QLineEdit *line, QPlainTextEdit *memo)
    : QObject(field), FField(field), FLine(line), FMemo(memo)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &TMetatagTextField::ClipboardChanged);
    // A memo takes its clicks in its viewport.
    field->installEventFilter(this);
    if (memo)
        memo->viewport()->installEventFilter(this);
}

// A memo's no-break spaces held (HeldText): the reference the source wrote for one would count as
// changed.
QString TMetatagTextField::Text() const { return FLine ? FLine->text() : HeldText(FMemo); }

void TMetatagTextField::Follow()
{
    const qsizetype caret = FLine ? FLine->cursorPosition() : FMemo->textCursor().position();
    const bool canRedo = FLine ? FLine->isRedoAvailable() : FMemo->document()->isRedoAvailable();
    // A paste takes the clipboard, a middle click the X11 selection: what this field copied to
    // the one says nothing of what another program put on the other.
    const THTMLValueText &copied = FCopied[std::exchange(FPastesSelection, false) ? 1 : 0];
    FHistory.Follow(Text(), caret, canRedo, {copied});
    if (!FShowing)
        emit Edited();
}

bool TMetatagTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The field pastes the selection as it takes a middle click's release; any other key or
    // click pastes the clipboard, if anything.
    if (event->type() == QEvent::MouseButtonRelease)
        FPastesSelection = static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
    else if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        FPastesSelection = false;
    return QObject::eventFilter(watched, event);
}

void TMetatagTextField::Show(const THTMLValueText &value)
{
    FShowing = true;
    FHistory = THTMLValueHistory(value);
    if (FLine)
        FLine->setText(value.Shown());
    else
        FMemo->setPlainText(value.Shown());
    // A field that holds the text otherwise (a line field's maximum length) or that showed it
    // already (no change to follow) leads: the value follows what the field holds.
    Follow();
    FHistory = THTMLValueHistory(FHistory.Value());
    FShowing = false;
}

void TMetatagTextField::Clear()
{
    for (THTMLValueText &part : FCopied)
        part = {};
    Show({});
}

void TMetatagTextField::ClipboardChanged(QClipboard::Mode mode)
{
    if (mode == QClipboard::FindBuffer)
        return;
    // This field's cut or copy (or, on X11, its selection) comes while the user works in it, the
    // text copied selected. Another program's copy, or a clipboard manager taking over what this
    // field copied, leaves the field's last copy as it was: a paste compares the text. The
    // clipboard is not asked, as an owner that never answers would hold the window.
    if (FField->hasFocus())
        if (THTMLValueText selected = Selected(); !selected.Shown().isEmpty())
            FCopied[mode == QClipboard::Selection ? 1 : 0] = std::move(selected);
}

THTMLValueText TMetatagTextField::Selected() const
{
    if (FLine && FLine->hasSelectedText())
        return Value().Mid(FLine->selectionStart(), FLine->selectionEnd()).CopiedAs(FLine->selectedText());
    if (FMemo && FMemo->textCursor().hasSelection()) {
        const QTextCursor selection = FMemo->textCursor();
        return Value()
            .Mid(selection.selectionStart(), selection.selectionEnd())
            .CopiedAs(selection.selection().toPlainText());
    }
    return {};
}

} // namespace qv
