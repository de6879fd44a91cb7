/*
 * Hands the seal a callback that turns a key problem into a warning text and shows it through
 * AskUser; the text is made when a problem is reported, not at installation.
 */
#include "app/qvSealKeyNotice.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "persist/qvSecretSeal.h"

#include <QDir>

namespace qv {

namespace {

QString SealKeyNoticeText(TSealKeyProblem problem)
{
    const QString unit = QStringLiteral("qvSealKeyNotice");
    const QString key = QDir::toNativeSeparators(SealKeyFileName());
    switch (problem) {
    case TSealKeyProblem::Damaged:
        return qvText(unit, QStringLiteral("KeyDamaged"))
            .arg(key, QDir::toNativeSeparators(DamagedSealKeyFileName()));
    case TSealKeyProblem::Missing:
        return qvText(unit, QStringLiteral("KeyMissing")).arg(key);
    case TSealKeyProblem::None:
        break;
    }
    // None ends here with an empty text, which the installed callback takes as nothing to tell.
    return {};
}

} // namespace

void InstallSealKeyNotice()
{
    SetSealKeyNotice([](TSealKeyProblem problem) {
        const QString text = SealKeyNoticeText(problem);
        if (!text.isEmpty())
            AskUser(TAskKind::Warning, QString(), text);
    });
}

} // namespace qv
