#include "keywords/qvKeywordResults.h"

#include "app/qvUtilsFolders.h"
#include "persist/zbSafeSave.h"
#include "web/qvUtilsText.h"

#include <QFile>
#include <QFileDevice>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>
#include <exception>

namespace qvKeywords {

namespace {
Q_LOGGING_CATEGORY(lcKeywordTools, "qv.keywords.tools")

const QString kAccountFile = QStringLiteral("google.bin");
} // namespace

void GenerateCombinations(const QStringList &list1, const QStringList &list2, const QStringList &list3,
                          int maxEntries, TPhraseList &results)
{
    const auto trimmed = [](const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines)
            out << line.trimmed();
        return out;
    };
    const QStringList first = trimmed(list1), second = trimmed(list2), third = trimmed(list3);
    // True when the list is full and generation has to stop.
    const auto add = [&](const QStringList &parts) {
        QStringList words;
        for (const QString &part : parts)
            if (!part.isEmpty())
                words << part;
        const QString combination = words.join(QLatin1Char(' '));
        if (!combination.isEmpty())
            results.Add(combination);
        return results.Size() >= maxEntries;
    };
    for (const QString &a : first) {
        for (const QString &b : second) {
            if (add({a, b}))
                return;
            for (const QString &c : third)
                if (add({a, b, c}))
                    return;
        }
        for (const QString &c : third)
            if (add({a, c}))
                return;
    }
    for (const QString &b : second)
        for (const QString &c : third)
            if (add({b, c}))
                return;
}

QString SuspiciousKeywordChars() { return QStringLiteral(";&?><|\\!~`@%^*()_=+{}"); }

bool HasSuspiciousKeywordChar(const QString &keyword)
{
    const QString chars = SuspiciousKeywordChars();
    return std::any_of(chars.begin(), chars.end(), [&keyword](QChar c) { return keyword.contains(c); });
}

QString SuspiciousKeywordCharsForDisplay()
{
    QStringList shown;
    for (const QChar c : SuspiciousKeywordChars())
        shown << (c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c));
    return shown.join(QLatin1Char(' '));
}

QString TServiceAccounts::DefaultFileName() { return GetUserDataFolder() + kAccountFile; }

void TServiceAccounts::Load(const QString &fileName)
{
    FLines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            FLines << line;
    }
}

bool TServiceAccounts::Save(const QString &fileName) const
{
    static const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    try {
        if (QFile::exists(fileName))
            QFile::setPermissions(fileName, ownerOnly);
        zb::ReplaceFileSafely(fileName, [this](QIODevice &device) {
            if (auto *file = qobject_cast<QFileDevice *>(&device))
                file->setPermissions(ownerOnly);
            QTextStream out(&device);
            for (const QString &line : FLines)
                out << line << '\n';
            out.flush();
        });
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcKeywordTools).noquote() << "Could not write" << fileName << ":" << e.what();
        return false;
    }
}

QString TServiceAccounts::Name(int index) const { return FLines.value(index).section(QLatin1Char('='), 0, 0); }

QString TServiceAccounts::Password(int index) const
{
    return DecryptString(FLines.value(index).section(QLatin1Char('='), 1));
}

int TServiceAccounts::IndexOf(const QString &name) const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (QString::compare(Name(i), name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TServiceAccounts::Add(const QString &name, const QString &password)
{
    if (IndexOf(name) >= 0)
        return false;
    FLines << name + QLatin1Char('=') + EncryptString(password);
    return true;
}

void TServiceAccounts::Replace(int index, const QString &name, const QString &password)
{
    if (index >= 0 && index < FLines.size())
        FLines[index] = name + QLatin1Char('=') + EncryptString(password);
}

void TServiceAccounts::Delete(int index)
{
    if (index >= 0 && index < FLines.size())
        FLines.removeAt(index);
}

} // namespace qvKeywords
