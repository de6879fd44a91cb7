/*
 * Shows a centred message in place of a window that is not available, taking the window's caption
 * from the navigation table and renewing title and message together whenever a view is attached.
 */
#include "qvPlaceholderView.h"

#include "data/qvTextTable.h"
#include "qvNavigation.h"

#include <QLabel>

#include <climits>
#include <QVBoxLayout>

namespace {
QString PlaceholderViewMainText(const QString &key) { return qv::qvText(QStringLiteral("qvMainForm"), key); }
}

// An exact view wins; otherwise the window's lowest view gives the caption. With views 2 and 5,
// asking for 5 gives that of 5, and asking for -1 gives that of 2. A window without a caption
// shows its ID.
QString NavCaptionOfWindow(const QString &windowId, int view)
{
    QString lowest;
    int lowestView = INT_MAX;
    for (const qv::NavGroup &group : qv::NavigationTable())
        for (const qv::NavItem &item : group.items) {
            if (qv::WindowIdOf(group.section, item.view) != windowId)
                continue;
            if (item.view == view)
                return PlaceholderViewMainText(QString::fromLatin1(item.key));
            if (item.view < lowestView) {
                lowestView = item.view;
                lowest = PlaceholderViewMainText(QString::fromLatin1(item.key));
            }
        }
    return lowest.isEmpty() ? windowId : lowest;
}

TfrmNotAvailable::TfrmNotAvailable(const QString &windowId, QWidget *parent)
    : TQVCustomForm(parent), FWindowId(windowId)
{
    auto *layout = new QVBoxLayout(this);
    FMessage = new QLabel(this);
    FMessage->setAlignment(Qt::AlignCenter);
    FMessage->setWordWrap(true);
    layout->addWidget(FMessage);
    // Must follow the creation of FMessage, which SetCaption writes to.
    SetCaption(NavCaptionOfWindow(windowId, -1));
}

bool TfrmNotAvailable::Attach(int AView)
{
    SetCaption(NavCaptionOfWindow(FWindowId, AView));
    return true;
}

void TfrmNotAvailable::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    FMessage->setText(PlaceholderViewMainText(QStringLiteral("NotAvailable")).arg(caption));
}

QString TfrmNotAvailable::Message() const { return FMessage->text(); }
