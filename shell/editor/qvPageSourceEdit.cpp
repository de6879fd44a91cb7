#include "qvPageSourceEdit.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

namespace qv {

namespace {
// How many of its texts the editor knows again: a copy, the selection and a drag at once.
constexpr qsizetype kPutOutKept = 4;
// The token of the undo action that ends a move of the stray bytes (those of the moves count
// from 1).
constexpr unsigned long kMovedMark = 0;

QsciScintilla::EolMode EolModeOf(const QString &lineBreak)
{
    if (lineBreak == QStringLiteral("\r\n"))
        return QsciScintilla::EolWindows;
    return lineBreak == QStringLiteral("\r") ? QsciScintilla::EolMac : QsciScintilla::EolUnix;
}

// The bytes of a character in UTF-8, as the editor counts places; a surrogate pair's four count
// with its first half.
int UTF8Length(QChar c)
{
    if (c.unicode() < 0x80)
        return 1;
    if (c.unicode() < 0x800)
        return 2;
    if (c.isHighSurrogate())
        return 4;
    return c.isLowSurrogate() ? 0 : 3;
}
} // namespace

TPageSourceEdit::TPageSourceEdit(QWidget *parent) : QsciScintilla(parent)
{
    setUtf8(true);
    // A paste takes the line breaks of the page (Scintilla's default, said here as it is relied on).
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modification, const char *, int length, int, int, int, int, int token, int) {
                Modified(position, modification, length, token);
            });
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &TPageSourceEdit::ClipboardChanged);
}

void TPageSourceEdit::ShowPage(const QString &text, const TStrayBytes &strays)
{
    if (strays != FStrays) {
        // What this editor put out stands for the bytes of the page before.
        FPutOut.clear();
        FOnClipboard.clear();
        FLastPutOut = nullptr;
        FLastPutOutOwn.clear();
    }
    Represent(strays);
    FMoves.clear();
    setEolMode(EolModeOf(LineBreakOf(text)));
    setText(text);
}

void TPageSourceEdit::Represent(const TStrayBytes &strays)
{
    if (strays == FStrays)
        return;
    const auto represent = [this](const TStrayBytes &block, bool shown) {
        if (block.IsEmpty())
            return;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QByteArray character = QString(block.Character(uchar(byte))).toUtf8();
            if (shown)
                SendScintilla(SCI_SETREPRESENTATION, character.constData(), "\xEF\xBF\xBD");
            else
                SendScintilla(SCI_CLEARREPRESENTATION, character.constData(), static_cast<const char *>(nullptr));
        }
    };
    represent(FStrays, false);
    represent(strays, true);
    FStrays = strays;
}

QString TPageSourceEdit::TakeIn(const QString &incoming)
{
    const TStrayBytes to = FStrays.Besides(text(), incoming);
    if (to == FStrays)
        return incoming;
    if (to.IsEmpty() || isReadOnly())
        return FStrays.Referenced(incoming);
    MoveStrays(to);
    return incoming;
}

void TPageSourceEdit::MoveStrays(const TStrayBytes &to)
{
    const TStrayBytes from = FStrays;
    FMoves.append({from, to});
    beginUndoAction();
    SendScintilla(SCI_ADDUNDOACTION, FMoves.size(), 0L);
    // Each new character goes in before the one it replaces, which then goes: the caret and the
    // selection's ends beside it stay on their sides (SCI_INSERTTEXT would drop the selection).
    // The characters are alike in length.
    const QString old = text();
    unsigned long position = 0;
    for (const QChar c : old) {
        if (from.Holds(c)) {
            const QByteArray character = QString(TStrayBytes::MovedTo(c, to)).toUtf8();
            SendScintilla(SCI_SETTARGETRANGE, position, long(position));
            SendScintilla(SCI_REPLACETARGET, character.size(), character.constData());
            SendScintilla(SCI_DELETERANGE, position + character.size(), long(character.size()));
        }
        position += UTF8Length(c);
    }
    SendScintilla(SCI_ADDUNDOACTION, kMovedMark, 0L);
    endUndoAction();
    SwitchStrays(to);
}

void TPageSourceEdit::SwitchStrays(const TStrayBytes &to)
{
    const TStrayBytes from = FStrays;
    Represent(to);
    for (QString &own : FPutOut)
        own = from.MovedTo(own, to);
    FOnClipboard = from.MovedTo(FOnClipboard, to);
    FLastPutOutOwn = from.MovedTo(FLastPutOutOwn, to);
    emit StraysMoved(from, to);
}

void TPageSourceEdit::Modified(int position, int modification, int length, int token)
{
    if (FPasteGroupOpen && (modification & SC_MOD_INSERTTEXT))
        EndPasteGroup();
    if (FUndoing && (modification & SC_PERFORMED_UNDO)) {
        // Where Scintilla puts the caret after each step, until the steps of a move begin.
        if ((modification & SC_MOD_CONTAINER) && token == kMovedMark)
            FUndoneMove = true;
        else if (!FUndoneMove && (modification & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
            FUndoCaret = position + ((modification & SC_MOD_INSERTTEXT) ? length : 0);
    }
    if (!(modification & SC_MOD_CONTAINER) || token < 1 || token > FMoves.size())
        return;
    const auto &[from, to] = FMoves[token - 1];
    if (modification & SC_PERFORMED_UNDO)
        SwitchStrays(from);
    else if (modification & SC_PERFORMED_REDO)
        SwitchStrays(to);
}

void TPageSourceEdit::Undoing(const std::function<void()> &undo)
{
    FUndoing = true;
    FUndoneMove = false;
    FUndoCaret = -1;
    undo();
    FUndoing = false;
    // Undo leaves the caret where the last change it takes back stood, which for an edit that
    // moved the stray bytes is the first of them in the page: it goes where the edit itself was.
    if (FUndoneMove && FUndoCaret >= 0) {
        SendScintilla(SCI_SETEMPTYSELECTION, FUndoCaret);
        SendScintilla(SCI_SCROLLCARET);
    }
}

void TPageSourceEdit::undo()
{
    Undoing([this] { QsciScintilla::undo(); });
}

void TPageSourceEdit::keyPressEvent(QKeyEvent *event)
{
    Undoing([this, event] { QsciScintilla::keyPressEvent(event); });
}

QMimeData *TPageSourceEdit::toMimeData(const QByteArray &text, bool rectangular) const
{
    const QString own = QString::fromUtf8(text);
    const QString shown = FStrays.Shown(own);
    QMimeData *data = QsciScintilla::toMimeData(shown.toUtf8(), rectangular);
    FLastPutOut = data;
    FLastPutOutOwn.clear();
    if (shown != own) {
        FPutOut.removeAll(own);
        FPutOut.append(own);
        if (FPutOut.size() > kPutOutKept)
            FPutOut.removeFirst();
        FLastPutOutOwn = own;
    }
    return data;
}

void TPageSourceEdit::ClipboardChanged(QClipboard::Mode mode)
{
    // Whether the clipboard took what this editor put out last; its data is not asked for, as an
    // owner that never answers would hold the window.
    if (mode == QClipboard::Clipboard && FLastPutOut && QGuiApplication::clipboard()->mimeData(mode) == FLastPutOut)
        FOnClipboard = FLastPutOutOwn;
}

QString TPageSourceEdit::OwnText(const QString &shown) const
{
    for (auto own = FPutOut.crbegin(); own != FPutOut.crend(); ++own)
        if (FStrays.Shown(*own) == shown)
            return *own;
    if (!FOnClipboard.isEmpty() && FStrays.Shown(FOnClipboard) == shown)
        return FOnClipboard;
    return {};
}

QByteArray TPageSourceEdit::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    const QByteArray pasted = QsciScintilla::fromMimeData(source, rectangular);
    if (FStrays.IsEmpty())
        return pasted;
    const QString text = QString::fromUtf8(pasted);
    if (const QString own = OwnText(text); !own.isNull())
        return own.toUtf8();
    // QScintilla asks a const editor, yet the paste it serves changes the page all the same.
    return const_cast<TPageSourceEdit *>(this)->TakeInPasted(text).toUtf8();
}

QString TPageSourceEdit::TakeInPasted(const QString &text)
{
    if (isReadOnly())
        return text;
    if (FPasteGroupOpen || !FStrays.HoldsAny(text))
        return TakeIn(text);
    // Undo takes the paste back with the move of the stray bytes it made: the group closes as
    // the pasted text goes in (or, should nothing go in, once the paste is over).
    beginUndoAction();
    const QString put = TakeIn(text);
    FPasteGroupOpen = true;
    QTimer::singleShot(0, this, &TPageSourceEdit::EndPasteGroup);
    return put;
}

void TPageSourceEdit::EndPasteGroup()
{
    if (std::exchange(FPasteGroupOpen, false))
        endUndoAction();
}

void TPageSourceEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // A character an input method gives is text, as a pasted one is.
    const QString committed = event->commitString();
    if (isReadOnly() || !FStrays.HoldsAny(committed)) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    beginUndoAction();
    QInputMethodEvent taken(event->preeditString(), event->attributes());
    taken.setCommitString(TakeIn(committed), event->replacementStart(), event->replacementLength());
    QsciScintilla::inputMethodEvent(&taken);
    endUndoAction();
    event->accept();
}

} // namespace qv
