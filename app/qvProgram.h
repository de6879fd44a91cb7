#pragma once
// The program's parts as main() puts them together: settings, the dialogs and services the
// libraries ask for, the data module, the main window and the channel from later starts.
// The program tests build the program through this same class.

#include <QStringList>

#include <memory>

class TfrmMain;

namespace qv {

namespace platform {
class InstanceChannel;
}

class TProgram {
public:
    TProgram();
    ~TProgram(); // Finish()
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    // Reads the settings, installs dialogs and services, creates the data module and the main
    // window (not yet shown). False when the data module could not be created; the user has
    // been told why.
    bool Start(bool showSplash);
    TfrmMain *MainForm() const { return FMainForm.get(); }

    // Later starts hand their arguments here (interactive runs; lockFileName is the
    // single-instance lock's file). False when the channel cannot be opened.
    bool ListenForLaterStarts(const QString &lockFileName);

    // Frees the main window and the data module and writes the settings; once.
    void Finish();

private:
    std::unique_ptr<TfrmMain> FMainForm;
    platform::InstanceChannel *FChannel = nullptr; // owned by the main window
    bool FStarted = false;
};

// The arguments a later start hands over: its own, with file names made absolute, since the
// running program has another working folder.
QStringList HandOverArguments(int argc, char *argv[]);

} // namespace qv
