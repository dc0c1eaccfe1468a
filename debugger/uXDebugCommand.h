#pragma once
// One command sent to the engine and waiting for its reply: the reply is
// routed to it by its transaction id.

#include <QString>

#include <functional>

class TXDebugCommand;
class TXMLTronHelper;

using TXDebugReplyHandler = std::function<void(TXDebugCommand *command, TXMLTronHelper &reply)>;

class TXDebugCommand
{
public:
    TXDebugCommand(int transactionId, const QString &arguments, TXDebugReplyHandler handler,
                   void *attached)
        : FTransactionId(transactionId), FArguments(arguments), FHandler(std::move(handler)),
          FAttached(attached)
    {
    }

    int TransactionId() const { return FTransactionId; }
    // The argument text as sent (empty when there were none).
    QString Arguments() const { return FArguments; }
    const TXDebugReplyHandler &Handler() const { return FHandler; }
    // The watch or breakpoint the command is about (not owned), or null.
    void *Attached() const { return FAttached; }

private:
    int FTransactionId;
    QString FArguments;
    TXDebugReplyHandler FHandler;
    void *FAttached;
};
