#pragma once
// Qt's own texts (key names in menu shortcuts such as "Ctrl+", standard buttons of the
// common dialogs) in the interface language, from the Qt translations installed with the
// system. English needs none; a missing translation leaves English.

namespace qv {

// Installs Qt's translation for `language` (1 English .. 4 Spanish), replacing the one
// installed before; true when one was loaded.
bool ApplyQtTranslations(int language);

} // namespace qv
