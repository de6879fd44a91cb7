/*
 * Passes questions, messages and finished documents from core code to handlers kept in one record
 * shared by the whole process. SetInteraction replaces that record, and InstallWindowInteraction
 * fills it with message boxes and the desktop's opener. AskUser then chooses between a handler and
 * the log on every call, so a handler installed later takes effect at once.
 */
#include "app/qvInteraction.h"

#include "app/qvRunMode.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace qv {
namespace {

// A local static is built on first use, so a call made during another file's static initialization
// still finds a constructed record.
TInteraction &Current()
{
    static TInteraction interaction;
    return interaction;
}

QMessageBox::Icon IconOf(TAskKind kind)
{
    switch (kind) {
    case TAskKind::Information:
        return QMessageBox::Information;
    case TAskKind::Warning:
        return QMessageBox::Warning;
    case TAskKind::Error:
        return QMessageBox::Critical;
    case TAskKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The box of every question and message. A details field scrolls and can be copied from: a
// list of any length keeps the box, and its buttons, on the screen.
bool ShowMessageBox(TAskKind kind, const QString &caption, const QString &text, const QString &details)
{
    const auto [title, body] = MessageBoxTexts(caption, text, QApplication::applicationDisplayName());
    const bool question = kind == TAskKind::Confirmation;
    QMessageBox box(IconOf(kind), title, body, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    // Enter pressed without reading must not confirm, so No is the preselected button.
    if (question)
        box.setDefaultButton(QMessageBox::No);
    if (!details.isEmpty())
        box.setDetailedText(details);
    // Closing the box counts as No for a confirmation; the other kinds give true however they are
    // closed.
    return box.exec() == QMessageBox::Yes || !question;
}

QString WithDetails(const QString &text, const QString &details)
{
    return details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
}

} // namespace

// Replaces all handlers together: one left empty in the argument is gone afterwards, not kept from
// before.
void SetInteraction(TInteraction interaction) { Current() = std::move(interaction); }

void InstallWindowInteraction()
{
    TInteraction interaction;
    interaction.Ask = [](TAskKind kind, const QString &caption, const QString &text) {
        return ShowMessageBox(kind, caption, text, QString());
    };
    interaction.AskWithDetails = ShowMessageBox;
    interaction.OpenDocument = [](const QString &fileName) {
        // fromLocalFile escapes characters such as # or %, which would otherwise be read as URL
        // syntax.
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    SetInteraction(std::move(interaction));
}

TMessageBoxTexts MessageBoxTexts(const QString &caption, const QString &text, const QString &programName)
{
    // Caption "Delete?" with a blank text gives the program's name as title and "Delete?" as body.
    if (text.trimmed().isEmpty())
        return {programName, caption};
    return {caption.isEmpty() ? programName : caption, text};
}

bool AskUser(TAskKind kind, const QString &caption, const QString &text)
{
    // Checked even with a handler installed: a modal box would hold up an unattended run for good.
    if (Current().Ask && !IsUnattended())
        return Current().Ask(kind, caption, text);
    qWarning().noquote() << caption << ":" << text;
    return kind != TAskKind::Confirmation;
}

bool AskUser(TAskKind kind, const QString &caption, const QString &text, const QString &details)
{
    // The shorter overload repeats the choice between handler and log, so the joined text reaches
    // either one with its details.
    if (details.isEmpty() || !Current().AskWithDetails || IsUnattended())
        return AskUser(kind, caption, WithDetails(text, details));
    return Current().AskWithDetails(kind, caption, text, details);
}

void OpenDocument(const QString &fileName)
{
    if (Current().OpenDocument)
        Current().OpenDocument(fileName);
}

} // namespace qv
