#include "app/qvInteraction.h"

#include "app/qvRunMode.h"

#include <QDebug>

namespace qv {
namespace {

TInteraction &Current()
{
    static TInteraction interaction;
    return interaction;
}

} // namespace

void SetInteraction(TInteraction interaction) { Current() = std::move(interaction); }

TMessageBoxTexts MessageBoxTexts(const QString &caption, const QString &text, const QString &programName)
{
    if (text.trimmed().isEmpty())
        return {programName, caption};
    return {caption.isEmpty() ? programName : caption, text};
}

bool AskUser(TAskKind kind, const QString &caption, const QString &text)
{
    if (Current().Ask && !IsUnattended())
        return Current().Ask(kind, caption, text);
    qWarning().noquote() << caption << ":" << text;
    return kind != TAskKind::Confirmation;
}

void OpenDocument(const QString &fileName)
{
    if (Current().OpenDocument)
        Current().OpenDocument(fileName);
}

} // namespace qv
