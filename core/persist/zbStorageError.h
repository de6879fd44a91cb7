#pragma once
// The error a document's file operations raise (open, save, XML import).

#include <QString>

#include <stdexcept>

class EStorageError : public std::runtime_error
{
public:
    explicit EStorageError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};
