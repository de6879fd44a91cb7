/*
 * Works out the program's folders, keeps them in globals, and stores recent lists and window
 * bounds in the settings. InitSharedFolders fills the globals that depend on the environment when
 * the application object is created. AppDataFolder needs g_DocumentsPath and is filled separately
 * by InitAppDataFolder, which ProjectsRoot calls by itself while the value is still empty. Project
 * folders are created and deleted only for identifiers that pass IsValidProjectID.
 */
#include "app/qvUtilsFolders.h"

#include "platform/qvFileSystem.h"
#include "web/ThisAndThatSystem.h"
#include "persist/zbStrings.h"
#include "platform/qvRegistry.h"
#include "app/qvOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

QString DataFolder;
QString StopWordsFileName;
QString RobotsFileName;
QString DefRatingFileName;
QString TempFolder;
QString MediaFolder;
QString AppDataFolder;
QStringList ProxyList;

namespace {

const QString kVendorFolder = QStringLiteral("Kestrune/Quorvane 11/");

QString ProgramFolder() { return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath()); }

// Gives a reference, so that GetUserDataFolder can fill the path and InitSharedFolders can clear
// it; empty means not found yet.
QString &CachedUserDataFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString PrivateRuntimeFolder()
{
    // Made once per process, so a repeated InitSharedFolders gets the same folder back. The static
    // owner removes it with its content at exit, so paths below it must not be kept for a later
    // run.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = QDir::tempPath();
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quorvane11-XXXXXX"));
        if (!dir->isValid()) // a runtime folder we cannot write to: the system's temporary one
            dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvane11-XXXXXX"));
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return dir;
    }();
    return folder->isValid() ? IncludeTrailingPathDelimiter(folder->path()) : GetTempDir();
}

QString GetUserDataFolder()
{
    QString &cached = CachedUserDataFolder();
    if (!cached.isEmpty())
        return cached;
    const QStringList bases = {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    // The first base in which the folder can be made wins, generic data before documents. The
    // program folder returned after the loop is not cached, so a later call tries the bases again.
    for (const QString &base : bases) {
        if (base.isEmpty())
            continue;
        const QString folder = IncludeTrailingPathDelimiter(base) + kVendorFolder;
        if (ForceDirectories(folder)) {
            cached = folder;
            return cached;
        }
    }
    return ProgramFolder();
}

QString GetDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? ProgramFolder() : IncludeTrailingPathDelimiter(documents);
}

QString GetSystemFolder() { return QStringLiteral("/usr/lib/"); }

void InitSharedFolders()
{
    // Without this, a test that has moved the XDG folders would still get the old path from the
    // cache.
    CachedUserDataFolder().clear();
    DataFolder = IncludeTrailingPathDelimiter(GetUserDataFolder());
    StopWordsFileName = DataFolder + QStringLiteral("stopwords.txt");
    RobotsFileName = DataFolder + QStringLiteral("robots.dat");
    DefRatingFileName = DataFolder + QStringLiteral("DefRating.dat");
    TempFolder = PrivateRuntimeFolder();
    MediaFolder = QStringLiteral("/usr/share/sounds/");
}

// The values exist before the settings are loaded, as soon as there is an application object.
Q_COREAPP_STARTUP_FUNCTION(InitSharedFolders)

QString UpdateServiceLockFile() { return DataFolder + QStringLiteral("skupdater.run.lock"); }

void InitAppDataFolder()
{
    AppDataFolder = IncludeTrailingPathDelimiter(g_DocumentsPath) + QStringLiteral("AppData/");
    CreateAppDataFolder(g_DocumentsPath);
}

// Braces are required and the digits may have either letter case. An empty text, "..", "a/b" or a
// GUID without braces fails, so a text that passes holds no path separator.
bool IsValidProjectID(const QString &id)
{
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return guid.match(id).hasMatch();
}

static QString ProjectsRoot()
{
    // With an empty AppDataFolder the result would be the relative "Projects/", below whatever
    // folder is current.
    if (AppDataFolder.isEmpty())
        InitAppDataFolder();
    return AppDataFolder + QStringLiteral("Projects/");
}

QString ProjectDataFolderOf(const QString &projectID)
{
    if (!IsValidProjectID(projectID))
        return {};
    const QString folder = ProjectsRoot() + projectID + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

bool DeleteProjectDataFolderOf(const QString &projectID)
{
    // The identifier comes from a project file; anything but the GUID form could name the
    // projects folder itself or a path outside it.
    if (!IsValidProjectID(projectID))
        return false;
    QDir folder(ProjectsRoot() + projectID);
    // A folder that is already gone counts as deleted; false at this point means that some of the
    // content could not be removed.
    return !folder.exists() || folder.removeRecursively();
}

void AddToRecentList(QStringList &list, const QString &text, int max)
{
    if (text.trimmed().isEmpty())
        return;
    // As typed: "…/GT" is another page than "…/gt" (and "Shop.sit" another file than "shop.sit").
    list.removeAll(text);
    list.prepend(text);
    // With "b" added to "a", "b", "c" and a max of 2, the list ends as "b", "a". A max of 0 or
    // less empties it; the isEmpty test stops the loop when max is negative.
    while (list.size() > max && !list.isEmpty())
        list.removeLast();
}

void SaveRecentList(const QStringList &list, const QString &ident)
{
    TRegistryIniFile store;
    store.WriteString(QStringLiteral("MRU"), ident, zb::CommaText(list));
    store.UpdateFile();
}

void LoadRecentList(QStringList &list, const QString &ident)
{
    list = zb::SplitCommaText(TRegistryIniFile().ReadString(QStringLiteral("MRU"), ident, zb::CommaText(list)));
}

void SaveFormPosition(const QWidget *form, const QString &section)
{
    TRegistryIniFile store;
    const Qt::WindowStates state = form->windowState();
    // Minimised is tested first: a window minimised from the maximised state stores 1, and
    // RestoreFormPosition brings it back as a normal one.
    const int showCmd = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    store.WriteInteger(section, QStringLiteral("ShowCmd"), showCmd);
    // A maximised or minimised window keeps the normal bounds stored last time.
    if (showCmd == 0) {
        store.WriteInteger(section, QStringLiteral("PosLeft"), form->x());
        store.WriteInteger(section, QStringLiteral("PosTop"), form->y());
        store.WriteInteger(section, QStringLiteral("PosRight"), form->width());   // sizes, despite the names
        store.WriteInteger(section, QStringLiteral("PosBottom"), form->height());
    }
    store.UpdateFile();
}

void RestoreFormPosition(QWidget *form, const QString &section)
{
    const TRegistryIniFile store;
    auto read = [&](const char *key, int current) {
        return store.ReadInteger(section, QLatin1String(key), current);
    };
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // The position is checked against all screens joined, so a window on a second screen stays
    // there; the size is capped to the free area of one screen.
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;

    // On a desktop from 0 to 1920 a stored 2500, perhaps from a screen since removed, becomes 0. A
    // missing value keeps the window's current position.
    int left = read("PosLeft", form->x());
    if (left < desktop.left() || left > desktop.left() + desktop.width())
        left = desktop.left();
    int top = read("PosTop", form->y());
    if (top < desktop.top() || top > desktop.top() + desktop.height())
        top = desktop.top();
    const int width = std::min(read("PosRight", form->width()), workArea.width());
    const int height = std::min(read("PosBottom", form->height()), workArea.height());
    // The bounds come before the window state, so that a maximised window has normal bounds to
    // return to.
    form->move(left, top);
    form->resize(width, height);

    const int showCmd = read("ShowCmd", form->isMaximized() ? 2 : 0);
    // A window never comes back minimised.
    form->setWindowState(showCmd == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}
