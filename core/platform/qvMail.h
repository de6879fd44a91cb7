#pragma once
// Hands one mail message to the desktop's mail program through xdg-email, the stand-in of
// the mail interface the program's wizards send their reports by. The user sends (or drops)
// the message in the mail program; the program only learns whether it was handed over.

#include <QString>
#include <QStringList>

namespace qv {

struct TMailMessage {
    QString Subject;
    QString Body;
    QString Recipient;       // one address
    QStringList Attachments; // full paths
};

enum class TMailResult {
    Accepted,      // the mail program took the message
    NoMailProgram, // xdg-email is missing or found no mail program
    Failed,
};

// The argument list of xdg-email for the message (no shell ever sees it).
QStringList MailArguments(const TMailMessage &message);

// Runs xdg-email (found on PATH) and waits for it, keeping the event loop running.
TMailResult SendMail(const TMailMessage &message);

// A folder that only this process uses, removed when the program ends: files handed to the
// mail program live there, since it reads them after SendMail returned.
QString PrivateMailFolder();

// `name` as a file name inside PrivateMailFolder(): its extension replaced by `extension`
// (with the dot), path delimiters and characters a file name cannot hold replaced by "_".
QString MailAttachmentPath(const QString &name, const QString &extension);

} // namespace qv
