#pragma once
// Start-up of the update service, in this order: settings, the background flag ("/bg" as the
// first argument), the interface style, the window (which searches for updates at once), the
// event loop.

#include "skUpdate.h"

#include <QStringList>

#include <memory>

namespace sk {

// Everything after the application object: the window, shown unless started in the
// background, with its search for updates queued for the event loop.
std::unique_ptr<TfrmUpdater> StartUpdater(const QStringList &arguments,
                                          TUpdaterEnvironment environment = TUpdaterEnvironment::Default());

// The program: application object, StartUpdater, the event loop; the exit code.
int RunUpdater(int argc, char *argv[]);

} // namespace sk
