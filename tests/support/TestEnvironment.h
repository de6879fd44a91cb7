#pragma once
// Every test program runs with HOME and the XDG folders inside a private temporary folder,
// so no test reads or writes the user's real settings, documents or data.

#include <QString>

namespace qv::test {

// The temporary home of this test program (removed when the program ends).
QString TestHome();
// Set once by the shared main() before any test runs.
void SetTestHome(const QString &home);
// Points HOME, the XDG folders and the documents folder into home and makes the runtime folder.
void UsePrivateHome(const QString &home);

// Path of a file in tests/data.
QString TestDataPath(const QString &relative);

} // namespace qv::test
