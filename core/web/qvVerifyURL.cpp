/*
 * Turns an address the user entered into canonical form, tests it with a request where wanted, and
 * writes it back to the caller only once it is accepted. Both entry points turn away an over-long
 * address before any other work, but only VerifyURL tells the user so and lets a failed address
 * through on confirmation.
 */
#include "web/qvVerifyURL.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"
#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace qv {
namespace {

// The hourglass cursor and a disabled form for the length of a check, restored on every path.
class BusyScope {
public:
    explicit BusyScope(QWidget *form) : m_form(form)
    {
        // Override cursors need a QGuiApplication; under a plain QCoreApplication the cast gives
        // null and the cursor is left alone. The flag makes the destructor undo only what was set
        // here.
        m_cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_cursor)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_form)
            m_form->setEnabled(false);
    }
    ~BusyScope()
    {
        if (m_form)
            m_form->setEnabled(true);
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    // Becomes null if the form is destroyed during the check, so the destructor does not touch a
    // deleted widget.
    QPointer<QWidget> m_form;
    bool m_cursor = false;
};

bool Check(QString &address)
{
    int status = 0;
    QString statusText;
    return CheckURL(address, status, statusText);
}

} // namespace

bool RefuseTooLongAddress(const QString &URL)
{
    if (!IsBeyondRequestLength(URL))
        return false;
    AskUser(TAskKind::Warning, QCoreApplication::applicationName(), TooLongAddressText(CutForDisplay(URL)));
    return true;
}

QString TooLongAddressText(const QString &shownURL)
{
    return FormatText(TextTable::Text(QStringLiteral("qvDataModule"), QStringLiteral("IDS_URLTooLong")), {shownURL});
}

bool VerifyURL(QString &URL, bool check)
{
    if (RefuseTooLongAddress(URL))
        return false;
    bool result = false;
    QString address;
    {
        // The inner block ends this scope before the question below, so the user answers it
        // without the hourglass.
        BusyScope busy(nullptr);
        if (IsWebURL(URL)) {
            address = CanonicalizeURL(URL, ICU_NO_ENCODE);
            result = !check || Check(address);
        } else {
            address = CanonicalizeURL(URL.contains(QLatin1String("://")) ? URL : QStringLiteral("http://") + URL, ICU_NO_ENCODE);
            result = check ? Check(address) : IsWebURL(address);
        }
    }
    if (!result) {
        const QString question = FormatText(TextTable::Text(QStringLiteral("qvDataModule"), QStringLiteral("IDS_WrongURL")), {CutForDisplay(URL)});
        result = AskUser(TAskKind::Confirmation, QCoreApplication::applicationName(), question);
    }
    if (result)
        URL = address;
    return result;
}

bool VerifyURLOrFile(QWidget *form, QString &URL)
{
    if (IsBeyondRequestLength(URL))
        return false;
    BusyScope busy(form);
    QString address = URL;
    if (!IsWebURL(address) && !address.contains(QLatin1String("://")))
        address = (QFileInfo::exists(address) ? QStringLiteral("file://") : QStringLiteral("http://")) + address;
    address = CanonicalizeURL(address, ICU_NO_ENCODE);
    const bool result = Check(address);
    if (result)
        URL = address;
    return result;
}

} // namespace qv
