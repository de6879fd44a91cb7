#pragma once
// "robots.txt Editor": the docked view for robots.txt files on the local disk. It starts
// empty; the user starts a new file or opens one, and closing the project empties it.

#include "app/qvBaseForm.h"

namespace qvRobots {

class TRobotsEditorFrame;

class TfrmRobotsEditor : public TQVCustomForm {
    Q_OBJECT
public:
    explicit TfrmRobotsEditor(QWidget *parent = nullptr);

    void InitializeFile(const QString &AFileName);
    bool CanCloseFile();
    bool SaveFile();
    bool IntSaveFile(const QString &AFileName);
    void CloseProject() override;
    bool Attach(int AView) override;

    TRobotsEditorFrame *Frame() const { return FFrame; }

private:
    TRobotsEditorFrame *FFrame = nullptr;
};

} // namespace qvRobots
