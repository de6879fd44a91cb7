#include "qvKeywordBoxes.h"

#include <QComboBox>

namespace qv {

void TakeTypedKeywordsAsTyped(QComboBox *box)
{
    // Without a completer the box also matches a typed text to an entry case-sensitively.
    box->setCompleter(nullptr);
}

void ShowKeywordInBox(QComboBox *box, const QString &text, int entry)
{
    if (entry < 0)
        entry = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(entry);
    box->setEditText(text); // the entry's text may be cut or trimmed
}

} // namespace qv
