#pragma once
// The HTML editor's source: a QScintilla editor whose text holds the stray bytes of a UTF-8 page
// as characters of their own (TStrayBytes), each shown as U+FFFD. What it puts out for other
// programs (a cut or copy, the X11 selection, a drag) shows U+FFFD too; a paste of what it put
// out takes its own characters back, so that a stray byte moved within the page stays the byte.
// Its line breaks, typed or pasted, are the page's own.

#include "html/HTMLPageFile.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QPointer>
#include <QStringList>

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

protected:
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    void ShowStrays(const TStrayBytes &strays);
    void ClipboardChanged(QClipboard::Mode mode);
    // The text this editor put out that shows as `shown`; a null string for none.
    QString OwnText(const QString &shown) const;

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
};

} // namespace qv
