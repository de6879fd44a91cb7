#pragma once
// Changing the projects folder after the options dialog: moving the old folder's content
// (projects and the AppData folder with the template stores) without losing a file, and
// pointing the settings, the shared stores and the templates watch at the new place.

#include <QString>

#include <functional>

namespace qv {

enum class TReplaceAnswer { Yes, No, Cancel };
// Asked once for every file of the target that a moved file would replace.
using ReplaceQuestion = std::function<TReplaceAnswer(const QString &targetFile)>;

enum class TMoveResult { Moved, Failed, Cancelled };

// Moves the folder `source` to `target`: a rename where the file system allows it, else a copy
// (merged into `target` when that exists) after which the copied sources are deleted. Nothing
// of the source is deleted before the whole copy succeeded; a failed or cancelled copy removes
// what it wrote and leaves the target as it was. Files the user declines to replace stay in
// the source. `error` gets the cause of a failure.
TMoveResult MoveFolder(const QString &source, const QString &target, const ReplaceQuestion &askReplace,
                       QString *error = nullptr);

// The two folders name the same place (letter case and a trailing delimiter aside).
bool SameFolderText(const QString &a, const QString &b);

// Points the six template stores at the files of the same names in `appDataFolder` and loads
// them from there (a missing file gives an empty store).
void RepointTemplateStores(const QString &appDataFolder);

enum class TFolderChoice { Move, DontMove, Cancel };

// What the change needs from the windows; tests install recording stand-ins.
struct TFolderChangeHost {
    std::function<TFolderChoice()> ask;
    std::function<bool()> closeProject; // true when no project is open any more
    ReplaceQuestion askReplace;
    std::function<void(const QString &cause)> showError; // the IDS_136 box
};

// Sets g_DocumentsPath to `newFolder` as the user chooses (nothing is asked when the folder
// is the current one). Move: the open project is closed, the folder moved, then the setting,
// the AppData folder, the stores and the templates watch follow it; a failure changes no
// setting. Don't move: the setting, the stores and the watch follow the new (empty) folder;
// nothing of the old folder is touched. True when g_DocumentsPath changed.
bool ChangeProjectsFolder(const QString &newFolder, const TFolderChangeHost &host);

} // namespace qv
