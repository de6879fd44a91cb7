#pragma once
// Shared lists and texts set up once at start.

#include <QString>
#include <QStringList>

// Browser user agents offered for the user agent setting, in the options dialog's order.
extern const QStringList UserAgentList;
// The locale's short date format, a blank and its short time format, as at start.
extern const QString DateTimeDisplayFormat;
// Search engine names of the ranking report's chart series.
extern const QStringList EngineFamilyNames;
