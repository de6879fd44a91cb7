#pragma once
// The HTML editor's source: a QScintilla editor whose text holds the stray bytes of a UTF-8 page
// as characters of their own (TStrayBytes), each shown as U+FFFD. What it puts out for other
// programs (a cut or copy, the X11 selection, a drag) shows U+FFFD too; a paste of what it put
// out takes its own characters back, so that a stray byte moved within the page stays the byte.
// Text from elsewhere is text: where it holds characters that stand for stray bytes, the stray
// bytes take other characters first. Its line breaks, typed or pasted, are the page's own.

#include "html/HTMLPageFile.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>

class QMimeData;

namespace qv {

class TPageSourceEdit : public QsciScintilla {
    Q_OBJECT
public:
    explicit TPageSourceEdit(QWidget *parent = nullptr);

    // Shows a page's text, read with `strays` for its stray bytes.
    void ShowPage(const QString &text, const TStrayBytes &strays);
    const TStrayBytes &Strays() const { return FStrays; }
    // The text as it shows, each stray byte as U+FFFD (places as in text()).
    QString ShownText() const { return FStrays.Shown(text()); }
    // Text from elsewhere (another program's paste, a replacement, a field's value) about to go
    // into the page: where it holds characters that stand for stray bytes, the stray bytes take
    // others first, in an edit of its own that Undo takes back. The text to put in: as it is,
    // or, where every block of characters is taken, with those as references.
    QString TakeIn(const QString &incoming);
    void undo() override;

signals:
    // The characters that stand for the stray bytes changed: a text taken in, or its undo or redo.
    void StraysMoved(const TStrayBytes &from, const TStrayBytes &to);

protected:
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Represent(const TStrayBytes &strays);
    void MoveStrays(const TStrayBytes &to);
    void SwitchStrays(const TStrayBytes &to);
    // Follows a change of the text: an undo or redo of a move of the stray bytes, a paste's text.
    void Modified(int position, int modification, int length, int token);
    // Runs what may undo an edit (a key, Undo), keeping the caret where the edit left it.
    void Undoing(const std::function<void()> &undo);
    void ClipboardChanged(QClipboard::Mode mode);
    // The text this editor put out that shows as `shown`; a null string for none.
    QString OwnText(const QString &shown) const;
    // Another program's text about to be pasted or dropped.
    QString TakeInPasted(const QString &text);
    void EndPasteGroup();

    TStrayBytes FStrays;
    // The last texts holding stray bytes that this editor put out, the newest last: a paste of
    // the same shown text is one of them, whoever holds the clipboard by then.
    mutable QStringList FPutOut;
    // What this editor's last cut or copy to the clipboard held, if stray bytes: kept whatever is
    // selected after it (each selection is put out too), whoever holds the clipboard by then.
    QString FOnClipboard;
    // The last text put out (for the clipboard, the selection or a drag), its own text when it
    // holds stray bytes.
    mutable QPointer<QMimeData> FLastPutOut;
    mutable QString FLastPutOutOwn;
    // Each move of the stray bytes (from, to), its undo action's token its place plus one.
    QList<std::pair<TStrayBytes, TStrayBytes>> FMoves;
    // A paste whose stray bytes moved first is one edit with the move: the group closes as its
    // text goes in.
    bool FPasteGroupOpen = false;
    // An undo under way (Undoing): whether it took back a move, and where the caret goes.
    bool FUndoing = false;
    bool FUndoneMove = false;
    long FUndoCaret = -1;
};

} // namespace qv
