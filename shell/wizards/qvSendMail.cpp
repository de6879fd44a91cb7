/*
 * Hands a message to SendMail and turns its result into a yes or no, showing a warning for each
 * kind of failure.
 */
#include "qvSendMail.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"

#include <QCoreApplication>

namespace qv {

bool SendMailOrWarn(const TMailMessage &message)
{
    const QString unit = QStringLiteral("qvSendMail");
    switch (SendMail(message)) {
    case TMailResult::Accepted: return true;
    case TMailResult::NoMailProgram:
        AskUser(TAskKind::Warning, QCoreApplication::applicationName(), qvText(unit, QStringLiteral("STR_28")));
        return false;
    case TMailResult::Failed:
        AskUser(TAskKind::Warning, QCoreApplication::applicationName(), qvText(unit, QStringLiteral("STR_17")));
        return false;
    }
    // Reached only by a value outside the listed results, which counts as not sent.
    return false;
}

} // namespace qv
