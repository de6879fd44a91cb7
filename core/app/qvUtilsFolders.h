#pragma once
// Where the program keeps its files: the per-user data folder, the documents folder with its
// hidden application-data folder, and one data folder per project. Paths end with "/".

#include <QString>
#include <QStringList>

class QWidget;

extern QString DataFolder;        // per-user data (lookup tables, caches)
extern QString StopWordsFileName;
extern QString RobotsFileName;
extern QString DefRatingFileName;
// The program's private runtime folder (see PrivateRuntimeFolder), not the shared "/tmp".
extern QString TempFolder;
extern QString MediaFolder;       // system sound files
extern QString AppDataFolder;     // g_DocumentsPath + "AppData/"
extern QStringList ProxyList;     // filled by the main window from "proxies.cfg"

// Sets the values above from the current environment. Runs by itself when the application
// object is created; tests that move the XDG folders call it again.
void InitSharedFolders();

// A folder of this run alone (mode 0700, a fresh name in the user's runtime folder, removed when
// the program ends): pages, style sheets and pictures the program writes only to show them live
// here, so neither another run nor another program can put its own file under their names.
QString PrivateRuntimeFolder();

QString GetUserDataFolder();
QString GetDocumentsFolder();
QString GetSystemFolder();

// The lock file an update service holds while it runs ("skupdater.run.lock" in the data
// folder): the program starts no automatic check while it is held.
QString UpdateServiceLockFile();

// AppDataFolder := g_DocumentsPath + "AppData/", created.
void InitAppDataFolder();

// A project identifier may name a folder only in the form NewProjectID gives it:
// "{8-4-4-4-12}" hexadecimal digits.
bool IsValidProjectID(const QString &id);
// The data folder of a project identifier, created; empty for an identifier that is not valid.
QString ProjectDataFolderOf(const QString &projectID);
// Deletes a project's data folder with all content; refuses an identifier that is not valid.
bool DeleteProjectDataFolderOf(const QString &projectID);

// Moves `text` to the top of `list`, keeping at most `max` entries; blank texts are ignored.
// Entries are compared as typed: one in other letters is another entry.
void AddToRecentList(QStringList &list, const QString &text, int max);

// The list as comma text in value `ident` of the settings section "MRU", and back (the list's
// current content is the default).
void SaveRecentList(const QStringList &list, const QString &ident);
void LoadRecentList(QStringList &list, const QString &ident);

// Window state and bounds under the window's own settings section.
void SaveFormPosition(const QWidget *form, const QString &section);
void RestoreFormPosition(QWidget *form, const QString &section);
