#pragma once
// The modal "robots.txt Editor" for the robots.txt of the project's site: edits a local copy
// and, on each save, copies it to the site's folder or uploads it to the site's server.

#include <QDialog>

class QStatusBar;
class TsviValueItem;

namespace qvRobots {

class TRobotsEditorFrame;

class TfrmRobotsEditorModal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRobotsEditorModal(QWidget *parent = nullptr);

    void InitializeFile(const QString &AFileName);
    bool CanCloseFile();
    bool SaveFile();
    bool IntSaveFile(const QString &AFileName);

    TRobotsEditorFrame *Frame() const { return FFrame; }
    QStatusBar *StatusBar = nullptr;
    TsviValueItem *FItem = nullptr; // the analysis finding that asked for the edit; not owned

protected:
    void reject() override;

private:
    TRobotsEditorFrame *FFrame = nullptr;
};

// Edits the local file AFileName whose place on the site is RemoteName; true when it was saved
// (and copied or uploaded) at least once.
bool EditRobotsFileModal(const QString &AFileName, const QString &RemoteName, TsviValueItem *Item, bool IsRemote);

} // namespace qvRobots
