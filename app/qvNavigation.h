#pragma once
// The main window's navigation: the groups and items of the navigation bar, which window
// serves which (section, view) pair, and the navigation commands. Plain tables, so that the
// window only binds them.

#include <QList>
#include <QString>

namespace qv {

struct NavItem {
    int view;            // the view number within its group
    const char *key;     // caption key in the main window's text table
};

struct NavGroup {
    int section;         // the group identifier
    const char *key;     // header key in the main window's text table
    QList<NavItem> items; // in display order
};

// The groups in the order they are created.
const QList<NavGroup> &NavigationTable();

// The window identifier (qvViewRegistry.h) serving a pair; empty for a pair without window.
QString WindowIdOf(int section, int view);

struct NavCommand {
    const char *name;    // the action's name ("acProjects")
    int section;
    int view;
    bool visible;
};

// The caption key of a pair's navigation item; for a pair without item, the command's own.
QString NavCaptionKey(const NavCommand &command);

// The navigation commands of the View menu, in menu order.
const QList<NavCommand> &NavigationCommands();

// History entries carry the pair packed into one number.
constexpr int PackSection(int section, int view) { return section * 65536 + view; }
constexpr int UnpackSection(int packed) { return packed / 65536; }
constexpr int UnpackView(int packed) { return packed % 65536; }

} // namespace qv
