#include "qvKeywordBoxes.h"

#include <QComboBox>

namespace qv {

void TakeTypedKeywordsAsTyped(QComboBox *box)
{
    // Without a completer the box also matches a typed text to an entry case-sensitively.
    box->setCompleter(nullptr);
}

} // namespace qv
