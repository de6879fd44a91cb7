#include "qvTextBoxes.h"

#include <QMimeData>

namespace qv {

namespace {

// What a paste's data held when it was first asked. On X11 every question about clipboard data
// goes to the program that owns the clipboard, and an owner that quits between two questions
// answers the second with no format at all; Qt 6.4 then reads the first of no formats. The
// copy answers every later question as the first answer did. Only the text formats are copied:
// a text box reads nothing else, and an office program's clipboard also offers whole documents
// and pictures that would be fetched for nothing.
class TPasteSnapshot : public QMimeData {
public:
    explicit TPasteSnapshot(const QMimeData &source) : m_formats(source.formats())
    {
        for (const QString &format : m_formats)
            if (IsTextFormat(format))
                m_textData.insert(format, source.data(format));
    }

    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString &format) const override { return m_formats.contains(format); }

protected:
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        const auto found = m_textData.constFind(format);
        return found == m_textData.cend() ? QVariant() : QVariant(*found);
    }

private:
    static bool IsTextFormat(const QString &format)
    {
        return format.startsWith(QLatin1String("text/"))
            || format == QLatin1String("application/x-qrichtext");
    }

    QStringList m_formats;
    QHash<QString, QByteArray> m_textData;
};

} // namespace

// Every paste reaches the box here; Qt asks canInsertFromMimeData only for the Paste entry of
// the context menu and for drops, and its answer there is already false for data of no format.
// The data is read once, so the check and the paste see the same answer.
void TQVPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const TPasteSnapshot snapshot(*source);
    if (!snapshot.formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(&snapshot);
}

void TQVTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    const TPasteSnapshot snapshot(*source);
    if (!snapshot.formats().isEmpty())
        QTextEdit::insertFromMimeData(&snapshot);
}

} // namespace qv
