/*
 * Lists the styles on offer and switches the application to one of them by name. ApplyUIStyle
 * first secures the name of the style in use at the start, because that is the way back to
 * "Default", then matches the request against UIStyleNames and sets style and palette together.
 * The dark variant is no Qt style of its own: it is Fusion with the colours of DarkPalette.
 */
#include "app/qvUIStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace qv {
namespace {

QString g_systemStyle;

QString WithoutBlanks(QString name) { return name.remove(QLatin1Char(' ')); }

QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Mid, QColor(70, 70, 70));
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    // The calls above name no colour group and so set a role for all groups; the disabled colours
    // must come after them or they would be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

constexpr char kDarkStyle[] = "Fusion Dark";

} // namespace

void RememberSystemStyle()
{
    // The first name stays: a call after a style change would otherwise record the chosen style as
    // the system's.
    if (g_systemStyle.isEmpty() && QApplication::style())
        g_systemStyle = QApplication::style()->name();
}

QStringList UIStyleNames()
{
    QStringList names{QStringLiteral("Default")};
    names << QStyleFactory::keys();
    if (QStyleFactory::keys().contains(QLatin1String("Fusion"), Qt::CaseInsensitive))
        names << QString::fromLatin1(kDarkStyle);
    return names;
}

bool ApplyUIStyle(const QString &theme)
{
    RememberSystemStyle();
    if (theme.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
        QApplication::setStyle(QStyleFactory::create(g_systemStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
        return true;
    }
    const QString wanted = WithoutBlanks(theme);
    for (const QString &name : UIStyleNames()) {
        // Both "fusiondark" and "FUSION DARK" match "Fusion Dark". The entry "Default" was handled
        // above and is no style to create, so "De fault" ends as unknown.
        if (WithoutBlanks(name).compare(wanted, Qt::CaseInsensitive) != 0 || name == QLatin1String("Default"))
            continue;
        const bool dark = name == QLatin1String(kDarkStyle);
        QStyle *style = QStyleFactory::create(dark ? QStringLiteral("Fusion") : name);
        if (!style)
            return false;
        QApplication::setStyle(style);
        // Set for light styles too, else the dark colours would stay after a change away from the
        // dark variant.
        QApplication::setPalette(dark ? DarkPalette() : style->standardPalette());
        return true;
    }
    return false;
}

} // namespace qv
