#pragma once
// A stand-in for xdg-email: a script in a temporary folder put first on PATH that records
// its arguments and exits with a chosen code. PATH is restored when the fake goes away.

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::test {

class FakeMailProgram {
public:
    explicit FakeMailProgram(int exitCode = 0);
    ~FakeMailProgram();
    FakeMailProgram(const FakeMailProgram &) = delete;
    FakeMailProgram &operator=(const FakeMailProgram &) = delete;

    bool Called() const;
    // The arguments of the last call.
    QStringList Arguments() const;
    // The value following `option` ("--subject") in the last call; empty when absent.
    QString Option(const QString &option) const;

private:
    QTemporaryDir folder_;
    QByteArray savedPath_;
};

} // namespace qv::test
