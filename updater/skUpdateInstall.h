#pragma once
// Installing a downloaded package so that a failure leaves the installed copy working.
//
// A database package is unpacked into a staging folder beside the database folder; every
// lookup table in it must open, each within 10 seconds; the user's own engines are copied into
// its tables (skUserEngines.h); its files then replace those in the database folder by renaming,
// and the replaced files come back when a step fails. The staging folder goes on every way out;
// one that a killed install left is removed by the next install (installs run one at a time,
// under the service's install lock).
//
// Program packages need the program laid out as
//     <root>/versions/<version>/quorvane11 (and skupdater beside it)
//     <root>/current -> versions/<version>   (a symbolic link; the desktop entry starts
//                                             <root>/current/quorvane11)
// A package is unpacked into a hidden folder in versions/, must hold quorvane11 and skupdater
// recording the package's version, becomes versions/<version>, and current is switched by
// renaming a new link over it. A failure removes the new tree and leaves current alone; the
// previous version's tree is never touched.

#include <QString>

namespace sk {

// The root of the layout above when programFolder is <root>/versions/<version> and
// <root>/current is a symbolic link; empty otherwise (a build folder, say).
QString ProgramRoot(const QString &programFolder);

bool InstallDatabasePackage(const QString &zipFile, const QString &databaseFolder, QString &error);
bool InstallProgramPackage(const QString &zipFile, const QString &version, const QString &programFolder, QString &error);

} // namespace sk
