#pragma once
// The program's version record: the stand-in for a file version resource. The record is
// compiled into the program as one marked text, so that the update service can read the
// installed version from the program file without running it.

#include <QString>

namespace qv::platform {

// Marker that precedes the version text inside the program file.
inline constexpr char kVersionRecordMarker[] = "QV11-VERSION-RECORD:";

// The version of the running program ("11.0.0.1").
QString ProgramVersion();

// Reads the version record of a program file; empty when the file holds none.
QString ReadVersionRecord(const QString &programFile);

} // namespace qv::platform
