#pragma once
// Lookup boxes carry their row ID as item data; a box without a selection leaves its field.

#include <QComboBox>

namespace qv {

inline int SelectedIDOr(const QComboBox *combo, int current)
{
    return combo->currentIndex() < 0 ? current : combo->currentData().toInt();
}
// Selects the entry of `id`; none when it is absent.
inline void SelectByID(QComboBox *combo, int id) { combo->setCurrentIndex(combo->findData(id)); }

// The salutations of contact data; the text itself is stored.
inline QStringList SalutationChoices()
{
    return {QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms.")};
}

} // namespace qv
