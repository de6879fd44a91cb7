#pragma once
// What core services need from the program around them: asking or telling the user and
// opening a finished document. The program installs handlers at start; without them
// (tests, tools) messages go to the log, confirmations count as No and documents are not
// opened. Unattended runs (qvRunMode) ask nobody either.

#include <QString>

#include <functional>
#include <stdexcept>

namespace qv {

// Ends the current command silently: command handlers catch it and report nothing.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

enum class TAskKind { Information, Warning, Error, Confirmation };

struct TInteraction {
    std::function<bool(TAskKind kind, const QString &caption, const QString &text)> Ask;
    std::function<void(const QString &fileName)> OpenDocument;
    // A message with a long list beside it: the window shows the list in a field that scrolls.
    // Without this handler Ask gets the text and the list one after the other.
    std::function<bool(TAskKind kind, const QString &caption, const QString &text, const QString &details)> AskWithDetails;
};

void SetInteraction(TInteraction interaction);
// Installs the handlers of a program with windows: message boxes over the active window
// (titled with the application's display name when the caller gives no caption) and the
// desktop's program for documents.
void InstallWindowInteraction();

// The title and body a message box shows for a question: the caption is only a title, so a
// text given as caption alone goes into the body (window managers may show no title at all),
// and the program's name stands in for a missing title.
struct TMessageBoxTexts {
    QString title;
    QString body;
};
TMessageBoxTexts MessageBoxTexts(const QString &caption, const QString &text, const QString &programName);
// True for Yes of a confirmation; true for the other kinds once shown.
bool AskUser(TAskKind kind, const QString &caption, const QString &text);
// The same with details (the whole of a list the text names only the start of), which a
// message box keeps apart so that it never grows beyond the screen.
bool AskUser(TAskKind kind, const QString &caption, const QString &text, const QString &details);
void OpenDocument(const QString &fileName);

} // namespace qv
