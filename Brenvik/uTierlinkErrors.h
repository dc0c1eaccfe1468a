#pragma once
// Failures of the Tierlink client layer. Each says which step failed, so the
// program can give every kind of failure its own exit status.

#include <QString>

#include <stdexcept>

enum class TTierlinkFailure {
    Connection,  // the server cannot be reached, or the connection parameters are wrong
    Login,       // the server refused the user name and password
    Metadata,    // the server's class metadata cannot be read
    Output,      // the proxy file cannot be written
};

class ETierlinkError : public std::runtime_error
{
public:
    ETierlinkError(TTierlinkFailure failure, const QString &message);

    TTierlinkFailure Failure() const { return FFailure; }
    QString Message() const { return FMessage; }

private:
    TTierlinkFailure FFailure;
    QString FMessage;
};
