#pragma once
// The user's own engines (identifiers from kFirstUserEngineID) live in the installed engine
// table beside the shipped ones, and their accepted fields, languages, countries, categories
// and web types in the detail tables. A database package brings shipped rows only, so before
// its tables replace the installed ones, the user's rows are copied into the package's copy of
// every such table it brings. In that range the user's rows win over any the package holds.

#include <QString>

namespace sk {

// Adds the user's engine rows of the tables in databaseFolder to the same tables in
// stagedFolder (those present there) and saves them. An installed engine table that is missing
// or cannot be read holds no user engines. False with the reason in error when a staged table
// cannot take the rows.
bool KeepUserEngines(const QString &stagedFolder, const QString &databaseFolder, QString &error);

} // namespace sk
