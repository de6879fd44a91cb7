#include "qvPageSourceEdit.h"

#include <QGuiApplication>
#include <QMimeData>

namespace qv {

namespace {
// How many of its texts the editor knows again: a copy, the selection and a drag at once.
constexpr qsizetype kPutOutKept = 4;

QsciScintilla::EolMode EolModeOf(const QString &lineBreak)
{
    if (lineBreak == QStringLiteral("\r\n"))
        return QsciScintilla::EolWindows;
    return lineBreak == QStringLiteral("\r") ? QsciScintilla::EolMac : QsciScintilla::EolUnix;
}
} // namespace

TPageSourceEdit::TPageSourceEdit(QWidget *parent) : QsciScintilla(parent)
{
    setUtf8(true);
    // A paste takes the line breaks of the page (Scintilla's default, said here as it is relied on).
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &TPageSourceEdit::ClipboardChanged);
}

void TPageSourceEdit::ShowPage(const QString &text, const TStrayBytes &strays)
{
    ShowStrays(strays);
    setEolMode(EolModeOf(LineBreakOf(text)));
    setText(text);
}

void TPageSourceEdit::ShowStrays(const TStrayBytes &strays)
{
    if (strays == FStrays)
        return;
    // What this editor put out stands for the bytes of the page before.
    FPutOut.clear();
    FOnClipboard.clear();
    FLastPutOut = nullptr;
    FLastPutOutOwn.clear();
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
    // Another program's text holds no stray byte.
    return FStrays.Referenced(text).toUtf8();
}

} // namespace qv
