#include "qvTextBoxes.h"

#include "widgets/qvClipboardText.h"

#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace qv {

namespace {

// What a box reads of pasted data: the plain text, or a rich box's HTML (the plain text where
// the data offers none), as Qt reads them.
enum class TPasteReads { PlainText, RichText };

// What a paste's data held, of what the box reads, when it was first asked. On X11 every
// question about clipboard data goes to the program that owns the clipboard, and an owner that
// quits between two questions answers the second with no format at all; Qt 6.4 then reads the
// first of no formats. The copy answers every later question as the first answers did. It
// asks the owner for one format only, the one the box reads: each request to an owner that
// never sends its data holds the window for five seconds, and a browser's copy offers six text
// formats (an office program's adds whole documents and pictures). Data that came empty is
// not offered: its owner quit, or never sends it.
class TPasteSnapshot : public QMimeData {
public:
    TPasteSnapshot(const QMimeData &source, TPasteReads reads)
    {
        const QStringList offered = source.formats();
        if (offered.isEmpty())
            return;
        if (reads == TPasteReads::RichText && offered.contains(QLatin1String("text/html"))) {
            const QString html = source.html();
            if (!html.isEmpty())
                setHtml(html);
            return;
        }
        const QString text = PlainTextOf(source, offered);
        if (!text.isEmpty())
            setText(text);
    }
};

} // namespace

// Every paste reaches the box here; Qt asks canInsertFromMimeData only for the Paste entry of
// the context menu and for drops, and its answer there is already false for data of no format.
// The data is read once, so the check and the paste see the same answer.
void TQVPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const TPasteSnapshot snapshot(*source, TPasteReads::PlainText);
    if (!snapshot.formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(&snapshot);
}

void TQVTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const TPasteSnapshot snapshot(*source, acceptRichText() ? TPasteReads::RichText : TPasteReads::PlainText);
    if (!snapshot.formats().isEmpty())
        QTextEdit::insertFromMimeData(&snapshot);
}

namespace {

// A run without a break opportunity longer than this fills more than a line of any screen, so
// breaking it anywhere loses nothing; shorter runs cost word-boundary wrapping next to nothing.
constexpr qsizetype kLongestRunAtWordBoundaries = 1000;

bool HoldsLongRun(const QString &text)
{
    if (text.size() <= kLongestRunAtWordBoundaries)
        return false;
    // The break opportunities Qt's layout takes (Unicode's line breaking).
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last > kLongestRunAtWordBoundaries)
            return true;
        last = at;
    }
    return false;
}

} // namespace

void WrapLongRunsAnywhere(QPlainTextEdit *box)
{
    const auto follow = [box] {
        box->setWordWrapMode(HoldsLongRun(HeldText(box)) ? QTextOption::WrapAnywhere
                                                         : QTextOption::WrapAtWordBoundaryOrAnywhere);
    };
    // Told of a change before the box lays the new text out.
    QObject::connect(box->document(), &QTextDocument::contentsChange, box, follow);
    follow();
}

QString HeldText(const QPlainTextEdit *box)
{
    return box->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

} // namespace qv
