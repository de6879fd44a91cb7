#pragma once
// Help in the user's language: HTML pages shipped with the program (":/help/<file>.html"),
// copied to a folder of this user only and opened in the browser; and the maker's support links.

#include <QString>

namespace qv {

// "Help", "Hilfe", "Aide" or "Ayuda" by language (1 English .. 4 Spanish).
QString HelpFileBaseName(int language);

// Writes the help page of `language` to `folder` and returns its path; empty on failure.
QString ExtractHelpPage(int language, const QString &folder);

// Where the pages are written: in the user's private runtime folder, never at a fixed name
// in the shared temporary folder, where another user could put a page of their own first.
QString HelpFolder();

// Opens the help page, at the topic `context` when it is non-zero; false when it could
// not be opened.
bool ShowHelpPage(int language, int context);

// The address of a support menu item: the main window's text table gives it, either whole or
// (for pages of the maker's site) relative to the setting g_MakerSite.
QString SupportLinkAddress(const QString &itemKey);
// Opens the address of a support menu item.
void OpenSupportLink(const QString &itemKey);

} // namespace qv
