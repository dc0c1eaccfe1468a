/*
 * Runs the IDE's side of a PHP debugging session over a local TCP port: the debugger accepts
 * connections from the debug engine and gives each one a session object that speaks Xdebug's text
 * protocol. Incoming bytes are cut into XML packets, the first of which opens a handshake of
 * features, profiler name and breakpoints; after that the script runs or steps. A command carries
 * a transaction number, and its reply is matched by that number to a stored handler, so multi-step
 * work is written as handlers that send the next command. View requests share one busy flag and a
 * queue, because they change the engine's depth setting. Results leave through the event
 * callbacks, and the debugger's per-file methods pick the session by the script it stands in.
 */
#include "debugger/uXDebugger.h"

#include "debugger/uXMLTronHelper.h"
#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"
#include "platform/Paths.h"
#include "shell/models/uBreakpoints.h"

#include <QFileInfo>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Returns a reference to a function-local static, so the getter and the setter below share one
// value. The text is not checked here: it is parsed when a TXDebugger is constructed, and a later
// change does not move a server that already listens.
QString &portSetting()
{
    static QString port = QStringLiteral("9000");
    return port;
}

// Sent top to bottom by negotiate(), one per reply. The max_depth row must stay last: negotiate()
// reads the starting value of FMaxDepth from the row at kFeatureCount - 1.
const char *const kFeatures[][2] = {
    {"multiple_sessions", "1"},
    {"max_data", "32768"},
    {"max_children", "512"},
    {"max_depth", "1"},
};
// Must equal the number of rows above; it bounds the handshake loop and also locates the max_depth
// row.
constexpr int kFeatureCount = 4;

// Long enough for a page doing real work between two breaks is not at stake
// here: only commands the engine answers at once wait on this timer.
constexpr int kDefaultReplyTimeout = 30000;

// The depth the call stack is read at: the frames, their fields, the
// arguments, and the members of an argument that is an array or object,
// one level as the variable views show by default. Deeper, an argument
// that reaches a page (an event's sender, whose owner holds every
// component of the page, each holding its owner again) makes the engine
// write the page over and over: on a page of a few dozen components it
// does not answer for minutes, and the session is lost.
constexpr int kCallStackDepth = 4;

// Case is ignored. A missing or unknown reason, "ok" included, falls through to srOk, so callers
// get a usable value even when the reply carries no reason attribute.
TStopReason reasonOf(const QString &text)
{
    const QString reason = text.toLower();
    if (reason == QLatin1String("exception"))
        return srException;
    if (reason == QLatin1String("error"))
        return srError;
    if (reason == QLatin1String("aborted"))
        return srAborted;
    return srOk;
}

// The default is 32 * 1024 * 1024 = 33554432 bytes for the XML of one packet, not counting its
// length digits and the two NUL bytes.
qsizetype &packetLimitSetting()
{
    static qsizetype limit = 32 * 1024 * 1024;
    return limit;
}

}  // namespace

qsizetype DebuggerPacketLimit()
{
    return packetLimitSetting();
}

// Values under 64, zero and negatives included, are raised to 64, so the limit stays positive for
// the length check in SplitPackets().
void SetDebuggerPacketLimit(qsizetype bytes)
{
    packetLimitSetting() = std::max<qsizetype>(bytes, 64);
}

QString DebuggerPort()
{
    return portSetting();
}

void SetDebuggerPort(const QString &port)
{
    portSetting() = port;
}

// ---------------------------------------------------------------- session

TXDebuggerInstance::TXDebuggerInstance(QTcpSocket *socket, const TDebuggerEvents &events, QObject *owner,
                                       TCodeInsight *insight, TRefactoring *refactoring)
    : QObject(owner), FSocket(socket), FEvents(events), FReplyTimer(new QTimer(this)), FInsight(insight),
      FRefactoring(refactoring)
{
    FThisWatch.Name = FThisWatch.FullName = QStringLiteral("$this");
    // The session becomes the socket's parent, so deleting the session deletes the socket too.
    FSocket->setParent(this);
    FReplyTimer->setSingleShot(true);
    FReplyTimer->setInterval(kDefaultReplyTimeout);
    connect(FReplyTimer, &QTimer::timeout, this, &TXDebuggerInstance::replyTimedOut);
    connect(FSocket, &QTcpSocket::readyRead, this, &TXDebuggerInstance::readData);
    // Runs however the connection ends. fireStop() reports a stop once, so a session that already
    // reported its end is not reported again here; FSilent, set by StopNow(), suppresses the
    // report altogether. Closed comes last because TXDebugger answers it by dropping the session
    // and scheduling its deletion.
    connect(FSocket, &QTcpSocket::disconnected, this, [this] {
        FReplyTimer->stop();
        if (!FSilent)
            fireStop(FScript, srAborted);
        emit Closed(this);
    });
}

TXDebuggerInstance::~TXDebuggerInstance()
{
    // Commands still here never got their reply, so dispatch() did not free them; their handlers
    // are destroyed without being called. FEvaluating owns watches whose evaluation was not yet
    // delivered.
    qDeleteAll(FPending);
    qDeleteAll(FEvaluating);
}

bool TXDebuggerInstance::AwaitsReply() const
{
    return FReplyTimer->isActive();
}

void TXDebuggerInstance::SetReplyTimeout(int milliseconds)
{
    // Restarting a running timer gives the command now waiting the full new interval from this
    // moment.
    FReplyTimer->setInterval(milliseconds);
    if (FReplyTimer->isActive())
        FReplyTimer->start();
}

// Cuts complete packets off the front of the buffer and leaves an unfinished one for the next
// read. A packet is decimal length, NUL, XML, NUL. For the 7 bytes "4", NUL, "<a/>", NUL the
// digits end at 1, the XML is the 4 bytes from 2, and pos moves to 6 and then past the closing NUL
// to 7.
QList<QByteArray> TXDebuggerInstance::SplitPackets(QByteArray &buffer, qsizetype limit, QString *error)
{
    // The length is read digit by digit and refused as soon as it passes the
    // limit, so no sum overflows and no read starts before or after the
    // buffer whatever the peer sends.
    QList<QByteArray> packets;
    qsizetype pos = 0;
    // The damaged bytes are dropped, since no later packet boundary can be found in them, but
    // packets completed before the damage are still returned and the caller handles them before it
    // looks at the error.
    const auto refuse = [&](const QString &why) {
        buffer.clear();
        if (error)
            *error = why;
        return packets;
    };
    while (pos < buffer.size()) {
        qsizetype length = 0;
        qsizetype at = pos;
        for (; at < buffer.size() && buffer.at(at) >= '0' && buffer.at(at) <= '9'; ++at) {
            // The limit is tested after each digit, so the value multiplied here is at most the
            // limit. With the default of 33554432 the text "33554433" is refused at its eighth
            // digit, before any of the XML is waited for.
            length = length * 10 + (buffer.at(at) - '0');
            if (length > limit)
                return refuse(QStringLiteral("The debug engine announced a packet larger than %1 bytes").arg(limit));
            // Leading zeros would let the length go on without end.
            if (at - pos >= 20)
                return refuse(QStringLiteral("The debug engine sent a packet without a valid length"));
        }
        if (at == buffer.size())
            break;  // the length goes on in the next read
        // Refuses a length ended by something other than NUL, a packet that starts with no digit
        // at all, and a length of 0.
        if (buffer.at(at) != '\0' || at == pos || length <= 0)
            return refuse(QStringLiteral("The debug engine sent a packet without a valid length"));
        const qsizetype nul = at;
        // The XML and its closing NUL have not all come yet.
        if (buffer.size() - (nul + 1) < length + 1)
            break;
        packets << buffer.mid(nul + 1, length);
        pos = nul + 1 + length;
        if (pos < buffer.size() && buffer.at(pos) == '\0')
            ++pos;
    }
    // pos stands at the start of the first unfinished packet, its length digits included, so the
    // next call reads that length again from its first digit.
    buffer.remove(0, pos);
    return packets;
}

// A local file URI becomes a native path. Another form is percent-decoded as a whole, so "%20"
// turns into a blank; an empty URI stays empty, which statusReply() relies on to keep the previous
// script name.
QString TXDebuggerInstance::FileFromUri(const QString &uri)
{
    if (uri.isEmpty())
        return QString();
    const QUrl url(uri);
    if (url.isLocalFile())
        return url.toLocalFile();
    return QUrl::fromPercentEncoding(uri.toUtf8());
}

void TXDebuggerInstance::readData()
{
    // A closing session still empties the socket but interprets nothing, so late replies cannot
    // start handlers again.
    if (FClosing) {
        FSocket->readAll();
        return;
    }
    FBuffer += FSocket->readAll();
    QString error;
    const QList<QByteArray> packets = SplitPackets(FBuffer, FPacketLimit, &error);
    for (const QByteArray &packet : packets) {
        if (FEvents.onLog)
            FEvents.onLog(this, FScript, QString::fromUtf8(packet));
        if (!packet.isEmpty())
            handlePacket(packet);
        // A handler may have ended the session while this packet was processed; the packets after
        // it are then dropped, and an error found behind them is not reported on top.
        if (FClosing)
            return;
    }
    if (!error.isEmpty())
        endDamaged(error);
}

void TXDebuggerInstance::endDamaged(const QString &why)
{
    // Whoever sent it (the debug port takes any local program) gets no
    // further answer; the listener goes on serving other sessions.
    if (FEvents.onMessage)
        FEvents.onMessage(this, dmError, why + QStringLiteral("; the debug session was ended."));
    // The stop is reported before the socket is aborted. Aborting raises the disconnected signal,
    // whose own fireStop() then finds the flag set. TXDebugger deletes the session with
    // deleteLater(), so the callers up the stack can still return through this object.
    fireStop(FScript, srAborted);
    closeSession();
    FSocket->abort();
}

void TXDebuggerInstance::handlePacket(const QByteArray &packet)
{
    TXMLTronHelper reply(packet);
    // Checked before the state is looked at, so neither the init packet nor a reply reaches code
    // that walks the tree when it is nested too deeply.
    if (reply.TooDeep()) {
        endDamaged(QStringLiteral("The debug engine sent a reply nested deeper than %1 levels")
                       .arg(TXMLTronHelper::MaxDepth()));
        return;
    }
    switch (FState) {
    case TSessionState::AwaitingInit:
        readInit(reply);
        break;
    case TSessionState::SendingBreakpoints:
    case TSessionState::Negotiating:
    case TSessionState::Running:
        dispatch(reply);
        break;
    }
}

void TXDebuggerInstance::readInit(TXMLTronHelper &reply)
{
    // FScript follows the execution from file to file in statusReply(), while FMainScript keeps
    // the entry script and is handed to ReadCallStack().
    FScript = FileFromUri(reply.Attribute(QStringLiteral("init"), QStringLiteral("fileuri")));
    FMainScript = FScript;
    FAppId = reply.Attribute(QStringLiteral("init"), QStringLiteral("appid"));
    FIdeKey = reply.Attribute(QStringLiteral("init"), QStringLiteral("idekey"));
    FState = TSessionState::Negotiating;
    FCounter = 0;
    negotiate();
}

// Finds the command a reply belongs to, frees its place and runs its handler. A reply whose
// transaction matches no pending command, such as a notice without a number, is ignored.
void TXDebuggerInstance::dispatch(TXMLTronHelper &reply)
{
    bool ok = false;
    int transaction = reply.Attribute(QStringLiteral("response"), QStringLiteral("transaction_id")).toInt(&ok);
    if (!ok)
        transaction = -1;
    // An error the engine could not tie to a command (it names no
    // transaction) answers the command that has waited longest for an
    // answer: that one ends with the error, the session goes on.
    if (transaction < 0 && reply.IsError() && !FAwaited.isEmpty())
        transaction = *std::min_element(FAwaited.cbegin(), FAwaited.cend());
    for (int i = 0; i < FPending.size(); ++i) {
        TXDebugCommand *command = FPending.at(i);
        if (command->TransactionId() != transaction)
            continue;
        // Taken out of the list before its handler runs, because handlers call Send(), which
        // appends to the same list. The object itself is deleted only afterwards, since handlers
        // read its arguments and transaction number.
        FPending.removeAt(i);
        // Each answer shows the engine alive; the timer runs while a command
        // it answers at once still waits.
        FAwaited.remove(transaction);
        if (FAwaited.isEmpty())
            FReplyTimer->stop();
        else
            FReplyTimer->start();
        if (command->Handler())
            command->Handler()(command, reply);
        delete command;
        return;
    }
}

// Writes one command as name, " -i " and number, then arguments: "breakpoint_remove" with "-d 12"
// and number 7 goes out as "breakpoint_remove -i 7 -d 12" and a closing NUL. The reply comes later
// through the handler, so code after a call to Send() runs before its answer. Once the session is
// closing nothing is sent and the handler is not called.
void TXDebuggerInstance::Send(const QString &command, const QString &arguments,
                              TXDebugReplyHandler handler, void *attached)
{
    if (FClosing)
        return;
    QString line = command + QStringLiteral(" -i ") + QString::number(FTransactionId);
    if (!arguments.isEmpty())
        line += QLatin1Char(' ') + arguments;
    auto *pending = new TXDebugCommand(FTransactionId, arguments, std::move(handler), attached);
    FPending.append(pending);
    if (!IsSendable(line)) {
        // A NUL would end the command early and a line break split it: the
        // rest would reach the engine as a command of its own. The command
        // is answered here with an error, as the engine answers a bad one.
        const int transaction = FTransactionId++;
        QByteArray xml = "<response command=\"" + command.section(QLatin1Char(' '), 0, 0).toHtmlEscaped().toUtf8()
                         + "\" transaction_id=\"" + QByteArray::number(transaction)
                         + "\"><error code=\"3\"><message>" + UnsendableText().toHtmlEscaped().toUtf8()
                         + "</message></error></response>";
        // Queued rather than called directly, so the caller finishes first, just as with a reply
        // from the socket. With this object as context, the call is dropped if the session is
        // deleted before it runs.
        QMetaObject::invokeMethod(this, [this, xml] {
            if (FClosing)
                return;
            TXMLTronHelper reply(xml);
            dispatch(reply);
        }, Qt::QueuedConnection);
        return;
    }
    QByteArray bytes = line.toUtf8();
    bytes.append('\0');
    if (FSocket->state() != QAbstractSocket::ConnectedState || FSocket->write(bytes) != bytes.size()) {
        if (FEvents.onError)
            FEvents.onError(this, FScript);
        fireStop(FScript, srError);
        return;
    }
    ++FTransactionId;
    // Run and steps wait for the script, which may take as long as it likes.
    if (pending->Handler() && command != QLatin1String("run") && command != QLatin1String("step_into")
        && command != QLatin1String("step_over")) {
        // Commands without a handler are left out as well: a missing answer to them holds nothing
        // up. Starting the timer again counts the full interval from the newest command.
        FAwaited.insert(pending->TransactionId());
        FReplyTimer->start();
    }
}

// Base64 keeps line breaks, blanks and NULs of the code out of the command line, so evaluated code
// passes IsSendable() whatever it contains. The prefix "-- " is three characters long, which
// evaluateCode() counts on when it recovers the text.
void TXDebuggerInstance::Eval(const QString &code, TXDebugReplyHandler handler, void *attached)
{
    Send(QStringLiteral("eval"), QStringLiteral("-- ") + QString::fromLatin1(code.toUtf8().toBase64()),
         std::move(handler), attached);
}

// Called again by each feature reply: FCounter 0 to 3 send the four features, and at 4 the
// handshake goes on to the profiler's file name and then the breakpoints. The replies are not
// examined, so a feature the engine refuses does not stop the handshake.
void TXDebuggerInstance::negotiate()
{
    if (FCounter < kFeatureCount) {
        const int index = FCounter++;
        Send(QStringLiteral("feature_set"),
             QStringLiteral("-n %1 -v %2").arg(QLatin1String(kFeatures[index][0]), QLatin1String(kFeatures[index][1])),
             [this](TXDebugCommand *, TXMLTronHelper &) { negotiate(); });
        return;
    }
    // FMaxDepth mirrors the depth last sent to the engine; withDepth() compares against it to
    // spare a command.
    FMaxDepth = QString::fromLatin1(kFeatures[kFeatureCount - 1][1]).toInt();
    // The profiler starts with the script's first line, after this
    // question: a profiled run is told the name the profiler will give
    // its file (its default name, from the worker's process id), since a
    // run that never breaks cannot ask again (the engine refuses eval once
    // the script has ended).
    const QString nameCode =
        Profiled ? QStringLiteral("xdebug_get_profiler_filename() ?: "
                                         "(ini_get('xdebug.profiler_output_name') === 'cachegrind.out.%p' ? "
                                         "rtrim(ini_get('xdebug.output_dir'), '/') . '/cachegrind.out.' . getmypid() : false)")
                        : QStringLiteral("xdebug_get_profiler_filename()");
    Eval(nameCode, [this](TXDebugCommand *, TXMLTronHelper &reply) {
        readProfilerFileName(reply);
        FState = TSessionState::SendingBreakpoints;
        TBreakpointManager *list = nullptr;
        // The handler fills in the list. Without a handler, or when it leaves the list null,
        // sendNextBreakpoint() goes straight on to start().
        if (FEvents.onNeedBreakpoints)
            FEvents.onNeedBreakpoints(this, FScript, list);
        FBreakpoints = list;
        FCounter = 0;
        sendNextBreakpoint();
    });
}

void TXDebuggerInstance::readProfilerFileName(TXMLTronHelper &reply)
{
    // The engine answers false when it does not profile the request.
    const TXMLElement result = reply.DocumentElement().firstChildElement(QStringLiteral("property"));
    // Only a string result is stored. An error reply has no property element here and false has
    // another type, so in both cases a name already known is kept.
    if (result.attribute(QStringLiteral("type")) == QLatin1String("string"))
        FProfilerFileName = reply.GetEvalString();
}

QString TXDebuggerInstance::BreakpointArguments(const TBreakpoint *breakpoint) const
{
    const QString file = breakpoint->FileName().isEmpty() ? FScript : breakpoint->FileName();
    QString args = QStringLiteral("-t line -s ");
    args += breakpoint->Enabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
    args += QStringLiteral(" -f ") + QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    args += QStringLiteral(" -n ") + QString::number(breakpoint->LineNumber());
    if (breakpoint->PassCount() > 0)
        args += QStringLiteral(" -h ") + QString::number(breakpoint->PassCount()) + QStringLiteral(" -o %");
    // The condition follows "--", which ends the options, so it has to stay the last part; base64
    // keeps its blanks and quotes out of the option syntax.
    if (!breakpoint->Condition().isEmpty())
        args += QStringLiteral(" -- ") + QString::fromLatin1(breakpoint->Condition().toUtf8().toBase64());
    return args;
}

// Sends one breakpoint per reply, and the count is read afresh on each round, so a change to the
// list's length during the handshake is noticed. The script is started only after the last answer,
// so it cannot run past a breakpoint not yet set.
void TXDebuggerInstance::sendNextBreakpoint()
{
    if (!FBreakpoints || FCounter >= FBreakpoints->Count()) {
        start();
        return;
    }
    setBreakpoint(FBreakpoints->GetBreakpoint(FCounter++), [this] { sendNextBreakpoint(); });
}

// The engine names a breakpoint in its answer to breakpoint_set; until then
// the breakpoint is known by the command's transaction. A breakpoint deleted
// before the answer leaves that transaction unclaimed: its id is then
// removed from the engine at once and never tied to the breakpoint's
// address, which a new breakpoint may have taken meanwhile. A change made
// while the answer was awaited is sent once the id is known.
void TXDebuggerInstance::setBreakpoint(TBreakpoint *breakpoint, std::function<void()> then)
{
    // Registered under FTransactionId before Send(), which gives the command exactly this number
    // and then moves on. The other way round, the entry would sit under the next command's number
    // and the reply would not find it.
    FBreakpointSets.insert(FTransactionId, {breakpoint, false});
    Send(QStringLiteral("breakpoint_set"), BreakpointArguments(breakpoint),
         [this, then = std::move(then)](TXDebugCommand *command, TXMLTronHelper &reply) {
             const TBreakpointSet set = FBreakpointSets.take(command->TransactionId());
             const QString id = reply.Attribute(QStringLiteral("response"), QStringLiteral("id"));
             if (set.breakpoint) {
                 FBreakpointIds.append({id, set.breakpoint});
                 if (set.changed && !id.isEmpty())
                     UpdateBreakpoint(set.breakpoint);
             } else if (!id.isEmpty() && !reply.IsError()) {
                 Send(QStringLiteral("breakpoint_remove"), QStringLiteral("-d ") + id);
             }
             // Runs whichever way the answer went, so one refused breakpoint does not halt the
             // handshake.
             if (then)
                 then();
         },
         breakpoint);
}

void TXDebuggerInstance::start()
{
    // Set before the callback and the first run: TXDebugger::AddBreakpoint sends new breakpoints
    // only to sessions in this state, while earlier ones take theirs from the list.
    FState = TSessionState::Running;
    // The default is a plain run; the start handler may change it to a step. A waiting
    // run-to-cursor target takes precedence over either.
    TRunOrStep what = rsRun;
    if (FEvents.onStartDebugSession)
        FEvents.onStartDebugSession(this, FScript, what);
    if (FRunToCursor && !FRunToCursorSent)
        sendRunToCursor();
    else
        sendRun(what);
}

void TXDebuggerInstance::sendRun(TRunOrStep what)
{
    // Indexed by the value of TRunOrStep, so the order here must follow that enumeration.
    static const char *const commands[] = {"run", "step_into", "step_over"};
    Send(QLatin1String(commands[what]), QString(),
         [this](TXDebugCommand *, TXMLTronHelper &reply) { statusReply(reply); });
}

// Handles the answer to a run or step, which comes when the script breaks or ends. "break" pauses
// the session, "stopping" is answered with a stop command, and "stopped" just reports the end,
// with the session object going away when the socket disconnects. Other states are ignored.
void TXDebuggerInstance::statusReply(TXMLTronHelper &reply)
{
    const QString status = reply.Attribute(QStringLiteral("response"), QStringLiteral("status")).toLower();
    const TStopReason reason = reasonOf(reply.Attribute(QStringLiteral("response"), QStringLiteral("reason")));
    bool ok = false;
    int line = reply.Attribute(QStringLiteral("xdebug:message"), QStringLiteral("lineno")).toInt(&ok);
    if (!ok)
        line = -1;
    const QString path = FileFromUri(reply.Attribute(QStringLiteral("xdebug:message"), QStringLiteral("filename")));
    // Replies without a position leave the script name as it was, so the session can still be
    // found by its last file.
    if (!path.isEmpty())
        FScript = path;
    if (status == QLatin1String("break")) {
        // "$this" depends on where the script stands, so the copy from the previous break must be
        // read again before watches use it.
        FThisRead = false;
        // Xdebug starts its profiler only after the handshake: until the
        // script ran a line, it answers false for the output file.
        if (FProfilerFileName.isEmpty() && !FProfilerAskedAgain) {
            // Set before asking, so a request that is not profiled costs one extra question in the
            // whole session and not one per break.
            FProfilerAskedAgain = true;
            Eval(QStringLiteral("xdebug_get_profiler_filename()"),
                 [this](TXDebugCommand *, TXMLTronHelper &answer) { readProfilerFileName(answer); });
        }
        // Called before the pause is reported because it also clears up a reached run-to-cursor
        // target; the pause handler may already choose a new one.
        const bool atBreakpoint = checkBreakpoints(path, line);
        if (FEvents.onDebuggerPause)
            FEvents.onDebuggerPause(this, path, line, atBreakpoint ? srBreakpoint : reason);
    } else if (status == QLatin1String("stopping")) {
        if (FEvents.onStoppingDebugSession)
            FEvents.onStoppingDebugSession(this, path, reason);
        // The engine waits for this to end the request; the session is
        // over once it has been answered.
        Send(QStringLiteral("stop"), QString(), [this, path, reason](TXDebugCommand *, TXMLTronHelper &) {
            fireStop(path, reason);
            closeSession();
        });
    } else if (status == QLatin1String("stopped")) {
        fireStop(path, reason);
    }
}

// Tells whether a listed breakpoint stands at this position, and retires the run-to-cursor target
// when its line is reached. Stopping at the target alone returns false, so the pause then carries
// the engine's own reason.
bool TXDebuggerInstance::checkBreakpoints(const QString &file, int line)
{
    if (FRunToCursor && FRunToCursor->LineNumber() == line) {
        if (!FRunToCursorId.isEmpty())
            Send(QStringLiteral("breakpoint_remove"), QStringLiteral("-d ") + FRunToCursorId,
                 errorReport(FRunToCursor), FRunToCursor);
        FRunToCursorId.clear();
        // Marks the target as done, so the next Run() sends the run or step that was asked for.
        FRunToCursorSent = true;
    }
    if (!FBreakpoints)
        return false;
    for (const TBreakpoint *breakpoint : FBreakpoints->Breakpoints())
        if (breakpoint->LineNumber() == line && SameFileName(breakpoint->FileName(), file))
            return true;
    return false;
}

void TXDebuggerInstance::Run(TRunOrStep what)
{
    // A target that has not been sent wins over the run or step asked for: the breakpoint goes out
    // first and the script is then simply run to it.
    if (!FRunToCursor || FRunToCursorSent)
        sendRun(what);
    else
        sendRunToCursor();
}

// Sends nothing by itself; the next Run(), or start() during the handshake, passes the target on.
// The session keeps the pointer, so the breakpoint must stay alive until it has been reached or
// replaced.
void TXDebuggerInstance::SetRunToCursor(TBreakpoint *breakpoint)
{
    FRunToCursor = breakpoint;
    FRunToCursorSent = false;
}

// Sets the target as a breakpoint and runs only from the reply, so the script cannot pass the line
// first. An id still held from an earlier target is moved with breakpoint_update instead of adding
// a second breakpoint.
void TXDebuggerInstance::sendRunToCursor()
{
    const QString args = BreakpointArguments(FRunToCursor);
    auto handler = [this](TXDebugCommand *, TXMLTronHelper &reply) {
        FRunToCursorSent = true;
        const QString id = reply.Attribute(QStringLiteral("response"), QStringLiteral("id"));
        // A reply to an update may carry no id; the held one is then still right and must not be
        // wiped.
        if (!id.isEmpty())
            FRunToCursorId = id;
        sendRun(rsRun);
    };
    if (!FRunToCursorId.isEmpty())
        Send(QStringLiteral("breakpoint_update"), QStringLiteral("-d ") + FRunToCursorId + QLatin1Char(' ') + args,
             handler, FRunToCursor);
    else
        Send(QStringLiteral("breakpoint_set"), args, handler, FRunToCursor);
}

// The end is reported when the engine answers, not when the user asks. If a stop was already
// reported meanwhile, the stopping event is left out; an engine that does not answer is ended by
// the reply timer, since this command has a handler.
void TXDebuggerInstance::Stop()
{
    Send(QStringLiteral("stop"), QString(), [this](TXDebugCommand *, TXMLTronHelper &) {
        if (FEvents.onStoppingDebugSession && !FStopFired)
            FEvents.onStoppingDebugSession(this, FScript, srAborted);
        fireStop(FScript, srAborted);
        closeSession();
    });
}

QString TXDebuggerInstance::BreakpointId(const TBreakpoint *breakpoint) const
{
    // Compares addresses without reading the breakpoint. The result is empty while the engine's
    // answer is outstanding as well as for an unknown breakpoint.
    for (const auto &pair : FBreakpointIds)
        if (pair.second == breakpoint)
            return pair.first;
    return QString();
}

void TXDebuggerInstance::AddBreakpoint(TBreakpoint *breakpoint)
{
    setBreakpoint(breakpoint, {});
}

// Makes the session forget the breakpoint, so its owner can free it after this call. True means a
// removal was sent; false is also returned for a breakpoint still waiting for its id, whose
// removal then follows from the handler in setBreakpoint().
bool TXDebuggerInstance::RemoveBreakpoint(TBreakpoint *breakpoint)
{
    // Not yet named by the engine: its answer will find no breakpoint.
    for (auto it = FBreakpointSets.begin(); it != FBreakpointSets.end(); ++it)
        if (it->breakpoint == breakpoint)
            it->breakpoint = nullptr;
    for (int i = 0; i < FBreakpointIds.size(); ++i) {
        if (FBreakpointIds.at(i).second != breakpoint)
            continue;
        const QString id = FBreakpointIds.takeAt(i).first;
        Send(QStringLiteral("breakpoint_remove"), QStringLiteral("-d ") + id,
             errorReport(breakpoint), breakpoint);
        return true;
    }
    return false;
}

void TXDebuggerInstance::UpdateBreakpoint(TBreakpoint *breakpoint)
{
    const auto held = std::find_if(FBreakpointIds.cbegin(), FBreakpointIds.cend(),
                                   [breakpoint](const auto &pair) { return pair.second == breakpoint; });
    // No id yet: the change is only marked. Several changes before the answer lead to one update,
    // because its arguments are built from the breakpoint's state when it is sent.
    if (held == FBreakpointIds.cend()) {
        for (auto it = FBreakpointSets.begin(); it != FBreakpointSets.end(); ++it)
            if (it->breakpoint == breakpoint)
                it->changed = true;
        return;
    }
    const QString id = held->first;
    Send(QStringLiteral("breakpoint_update"), QStringLiteral("-d ") + id + QLatin1Char(' ') + BreakpointArguments(breakpoint),
         errorReport(breakpoint), breakpoint);
}

TXDebugReplyHandler TXDebuggerInstance::errorReport(const TBreakpoint *breakpoint)
{
    // The line is taken now: the breakpoint may be freed before the reply
    // comes (deleting a breakpoint is what sends its removal).
    const int line = breakpoint ? breakpoint->LineNumber() : -1;
    return [this, line](TXDebugCommand *, TXMLTronHelper &reply) {
        const QString code = reply.Attribute(QStringLiteral("error"), QStringLiteral("code"));
        if (code.isEmpty() || code == QLatin1String("0") || line < 0 || !FEvents.onMessage)
            return;
        FEvents.onMessage(this, dmError, QStringLiteral("Error in breakpoint in line %1:%2").arg(line).arg(reply.ErrorMessage()));
    };
}

// Picks the type from the text: "42" goes as int, "1.5" and "1e3" as float, "true" as bool with
// the value 1, "abc" as the PHP literal 'abc'. Empty text becomes an empty literal. The outcome
// arrives later through onSetVarValue, true when the engine reports success as "1".
void TXDebuggerInstance::SetVarValue(const QString &name, const QString &value)
{
    // The engine converts typed values only to int, float and bool; a string
    // goes untyped, as a PHP string literal the engine assigns. Quoted text
    // is such a literal already; bare text is quoted here, whole.
    QString type;
    QString sent = value;
    bool ok = false;
    if (value.contains(QLatin1Char('\''))) {
        // Text with a quote mark in it is left alone only when quotes enclose it. The size test is
        // for a lone quote mark, which both starts and ends with one but is no literal.
        if (!(value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))
            sent = PhpStringLiteral(value);
    } else if (value.toLongLong(&ok), ok) {
        type = QStringLiteral("int");
    } else if (value.toDouble(&ok), ok) {
        type = QStringLiteral("float");
    } else if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
               || value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        type = QStringLiteral("bool");
        sent = value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        sent = PhpStringLiteral(value);
    }
    const QByteArray encoded = sent.toUtf8().toBase64();
    // The options stand before " -i": the engine reads them in any order.
    QString command = QStringLiteral("property_set -n ") + QuotedArgument(name);
    if (!type.isEmpty())
        command += QStringLiteral(" -t ") + type;
    // The length is that of the base64 text, not of the value: 'abc' with its quotes is 5 bytes
    // and is announced as 8.
    Send(command, QStringLiteral("-l %1 -- %2").arg(encoded.size()).arg(QString::fromLatin1(encoded)),
         [this](TXDebugCommand *, TXMLTronHelper &reply) {
             if (FEvents.onSetVarValue)
                 FEvents.onSetVarValue(this, FScript,
                                       reply.Attribute(QStringLiteral("response"), QStringLiteral("success")) == QLatin1String("1"));
         });
}

QString TXDebuggerInstance::PhpStringLiteral(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first; in the other order, the backslash put before a quote mark
    // would be doubled too and the quote would end the literal.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

void TXDebuggerInstance::BreakExecution()
{
    // The handler made for a null breakpoint reports nothing, but having one puts the command
    // under the reply timer.
    Eval(QStringLiteral("xdebug_break();"),
         errorReport(nullptr));
}

// Plain names go unchanged, backslashes included. A name with a blank, tab or double quote is
// enclosed and escaped, so $a["k"] is sent as "$a[\"k\"]" and the engine reads it as one argument.
QString TXDebuggerInstance::QuotedArgument(const QString &name)
{
    if (!name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\t')))
        return name;
    QString escaped = name;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// NUL ends a command on the wire, so text holding one would be cut in two. Send() applies this to
// the finished line; readWatchValue() applies it earlier to show the refusal as the watch's value.
bool TXDebuggerInstance::IsSendable(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() == 0 || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    return true;
}

QString TXDebuggerInstance::UnsendableText()
{
    return QStringLiteral("The expression holds a NUL or a line break, which cannot be sent to the debug engine");
}

// For PHP_EOL the code reads defined('PHP_EOL') ? constant('PHP_EOL') : '_C_N_O_V_A_L_'. Asking
// defined() first avoids an error for unknown names, and readConstant() recognises the marker
// text, so the two must be changed together.
QString TXDebuggerInstance::ConstantLookupCode(const QString &name)
{
    const QString literal = PhpStringLiteral(name);
    return QStringLiteral("defined(%1) ? constant(%1) : '_C_N_O_V_A_L_'").arg(literal);
}

// ---- view requests

bool TXDebuggerInstance::beginRequest(const QString &kind, int depth)
{
    // Takes the single place for view requests or queues the kind. A kind is queued once: locals
    // asked with depth 1 and then 3 while another request runs are read one time, with depth 3. A
    // caller that gets true must see to one endRequest() on every path, or the queue stands still.
    if (!FBusy) {
        FBusy = true;
        return true;
    }
    if (!FQueue.contains(kind))
        FQueue.append(kind);
    // The depth asked last is the one it runs with.
    FQueuedDepth.insert(kind, depth);
    return false;
}

void TXDebuggerInstance::endRequest()
{
    // Cleared before the next kind starts, because that one goes through beginRequest() again and
    // would otherwise queue itself.
    FBusy = false;
    if (FQueue.isEmpty())
        return;
    const QString kind = FQueue.takeFirst();
    startRequest(kind, FQueuedDepth.take(kind));
}

// The names must match the ones the view methods pass to beginRequest(); a kind not listed here
// would start nothing.
void TXDebuggerInstance::startRequest(const QString &kind, int depth)
{
    if (kind == QLatin1String("callstack"))
        GetCallStack();
    else if (kind == QLatin1String("locals"))
        RefreshLocals(depth);
    else if (kind == QLatin1String("globals"))
        RefreshGlobals(depth);
    else if (kind == QLatin1String("watches"))
        RefreshWatches(depth);
}

void TXDebuggerInstance::setMaxDepth(int depth, std::function<void()> then)
{
    // Noted when sent and not when answered: commands written after this one are read by the
    // engine after it, so they already run at the new depth.
    FMaxDepth = depth;
    Send(QStringLiteral("feature_set"), QStringLiteral("-n max_depth -v ") + QString::number(depth),
         [then = std::move(then)](TXDebugCommand *, TXMLTronHelper &) {
             if (then)
                 then();
         });
}

// When the depth already fits, the work starts at once, inside this call; otherwise it starts from
// the reply to the depth command.
void TXDebuggerInstance::withDepth(int depth, std::function<void()> then)
{
    if (depth != FMaxDepth)
        setMaxDepth(depth, std::move(then));
    else
        then();
}

void TXDebuggerInstance::GetCallStack()
{
    // The depth 0 is just a filler for the queue: the call stack is read at kCallStackDepth and
    // ignores it.
    if (beginRequest(QStringLiteral("callstack"), 0))
        doCallStack();
}

void TXDebuggerInstance::doCallStack()
{
    // Xdebug 3 answers xdebug_get_function_stack() only in its develop mode
    // (an empty array while debugging); PHP's own backtrace serves in every
    // mode. Its first frame is the evaluation itself; no arguments' objects.
    static const QString code = QStringLiteral("array_reverse(array_slice(debug_backtrace(0), 1))");
    if (FMaxDepth == kCallStackDepth) {
        Eval(code, [this](TXDebugCommand *, TXMLTronHelper &reply) {
            endRequest();
            reply.ReadCallStack(&FCallStack, FMainScript);
            if (FEvents.onCallStackValues)
                FEvents.onCallStackValues(this, FScript, &FCallStack);
        });
        return;
    }
    // The view depth is put back afterwards. From a depth of 1 the sequence is: set 4, evaluate
    // the backtrace, set 1, then release the queue.
    FSavedMaxDepth = FMaxDepth;
    setMaxDepth(kCallStackDepth, [this] {
        Eval(code, [this](TXDebugCommand *, TXMLTronHelper &reply) {
            reply.ReadCallStack(&FCallStack, FMainScript);
            // The place is given free only once the old depth is confirmed. A view request made by
            // the stack handler below therefore waits in the queue and does not mix with the
            // change of depth.
            setMaxDepth(FSavedMaxDepth, [this] { endRequest(); });
            if (FEvents.onCallStackValues)
                FEvents.onCallStackValues(this, FScript, &FCallStack);
        });
    });
}

void TXDebuggerInstance::RefreshLocals(int maxDepth)
{
    if (beginRequest(QStringLiteral("locals"), maxDepth))
        withDepth(maxDepth, [this] { doContext(false); });
}

void TXDebuggerInstance::RefreshGlobals(int maxDepth)
{
    if (beginRequest(QStringLiteral("globals"), maxDepth))
        withDepth(maxDepth, [this] { doContext(true); });
}

void TXDebuggerInstance::doContext(bool globals)
{
    // Context 1 holds the superglobals; without -c the engine answers for the local one. The
    // reply's own context attribute decides which list is filled, not the argument of this method.
    Send(globals ? QStringLiteral("context_get -c 1") : QStringLiteral("context_get"), QString(),
         [this](TXDebugCommand *, TXMLTronHelper &reply) {
             if (reply.Attribute(QStringLiteral("response"), QStringLiteral("context")) == QLatin1String("0")) {
                 reply.ReadContext(&FLocals);
                 if (FEvents.onLocalVars)
                     FEvents.onLocalVars(this, &FLocals);
             } else {
                 reply.ReadContext(&FGlobals);
                 if (FEvents.onGlobalVars)
                     FEvents.onGlobalVars(this, &FGlobals);
             }
             endRequest();
         });
}

void TXDebuggerInstance::AddWatch(const QString &expression)
{
    if (expression.trimmed().isEmpty())
        return;
    FWatches.Add(expression);
}

void TXDebuggerInstance::RemoveWatch(const QString &expression)
{
    FWatches.Remove(expression);
}

// Reads the watches one after another in a single view request, after "$this", since watches built
// on it start from that copy. An empty list ends the request without an onWatchesVars event.
void TXDebuggerInstance::RefreshWatches(int maxDepth)
{
    if (!beginRequest(QStringLiteral("watches"), maxDepth))
        return;
    withDepth(maxDepth, [this] {
        if (FWatches.Count() == 0) {
            endRequest();
            return;
        }
        readThis([this] { readWatch(0); });
    });
}

void TXDebuggerInstance::readThis(std::function<void()> then)
{
    // One read serves the watches of a break. FThisRead is set after an error as well, so outside
    // an object the engine is not asked again for each watch.
    if (FThisRead) {
        then();
        return;
    }
    Send(QStringLiteral("property_get -n $this"), QString(),
         [this, then = std::move(then)](TXDebugCommand *, TXMLTronHelper &reply) {
             if (reply.IsError()) {
                 FThisWatch.ClearValue();
                 reply.ReadErrorIntoWatch(&FThisWatch);
             } else {
                 reply.ReadIntoWatch(&FThisWatch);
             }
             FThisRead = true;
             then();
         });
}

void TXDebuggerInstance::readWatch(int index)
{
    if (index >= FWatches.Count()) {
        // Released before the event, so a refresh asked for by the handler can start at once if
        // nothing was queued.
        endRequest();
        if (FEvents.onWatchesVars)
            FEvents.onWatchesVars(this, &FWatches);
        return;
    }
    TWatch *watch = FWatches.Item(index);
    readWatchValue(watch, [this, watch, index] {
        // A watch removed while it was read leaves the next one at its place.
        const int at = FWatches.IndexOf(watch);
        // Goes on from where the watch stands now. If the first of three is removed while the
        // second is read, the second sits at 0 and index 1 is next, the former third. If the
        // second itself is removed, index 1 already holds the third.
        readWatch(at >= 0 ? at + 1 : index);
    });
}

// Whether a watch is read through the "$this" object: "$this" itself and a
// member chain from it ("$this->a->b"). A variable whose name merely
// starts with those letters ($thisfile) or an expression that only uses
// $this somewhere is asked of the engine as it stands.
namespace {
// 5 is the length of "$this". The rest decides: nothing or "->" counts, so "$THIS ->a" is
// accepted, while "$thisfile" and "$this[0]" are not.
bool IsThisExpression(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.startsWith(QLatin1String("$this"), Qt::CaseInsensitive))
        return false;
    const QStringView rest = QStringView(trimmed).mid(5).trimmed();
    return rest.isEmpty() || rest.startsWith(QLatin1String("->"));
}
}  // namespace

// Reads one watch, then calls next (with the watch still alive: the
// handlers check it is still the session's or in evaluation).
void TXDebuggerInstance::readWatchValue(TWatch *watch, std::function<void()> next)
{
    // Looks the address up without reading through it, as the watch may have been deleted while a
    // command was under way.
    auto alive = [this, watch] { return FWatches.IndexOf(watch) >= 0 || FEvaluating.contains(watch); };
    const QString name = watch->Name;
    if (!IsSendable(name)) {
        watch->ClearValue();
        watch->Valid = false;
        watch->TypeName = QStringLiteral("Error");
        watch->Value = UnsendableText();
        next();
        return;
    }
    if (IsThisExpression(name)) {
        QString op;
        const QStringList parts = splitExpression(name, op);
        // Starts from the copy read by readThis(), which for "$this" alone is already the answer.
        // Longer chains continue at part 1, because part 0 is "$this" itself.
        watch->AssignValue(FThisWatch);
        watch->Valid = FThisWatch.Valid;
        if (parts.size() <= 1) {
            next();
            return;
        }
        readThisChain(watch, 1, parts, std::move(next));
        return;
    }
    // The engine cannot tie an empty name to its command: nothing is asked.
    if (name.trimmed().isEmpty()) {
        watch->ClearValue();
        next();
        return;
    }
    Send(QStringLiteral("property_get -n ") + QuotedArgument(name), QString(),
         [this, watch, alive, next = std::move(next)](TXDebugCommand *, TXMLTronHelper &reply) mutable {
             if (!alive()) {
                 // A vanished watch still continues the chain; otherwise the remaining watches
                 // would stay unread and the request would not end.
                 next();
                 return;
             }
             if (!reply.IsError()) {
                 reply.ReadIntoWatch(watch);
                 next();
                 return;
             }
             reply.ReadErrorIntoWatch(watch);
             // What the engine cannot read as a variable may be a constant or a member stored
             // under another name, so a second question follows before the error is left standing.
             readConstant(watch, std::move(next));
         },
         watch);
}

// Second attempt for a watch the engine refused. A name without "->" is looked up as a constant; a
// member path is tried again with its last part rewritten by resolvedPath(). The value read here
// replaces the error text put in the watch before.
void TXDebuggerInstance::readConstant(TWatch *watch, std::function<void()> next)
{
    auto alive = [this, watch] { return FWatches.IndexOf(watch) >= 0 || FEvaluating.contains(watch); };
    auto handler = [watch, alive, next = std::move(next)](TXDebugCommand *, TXMLTronHelper &reply) {
        if (alive()) {
            if (reply.IsError()) {
                watch->Valid = false;
                watch->Value = reply.ErrorMessage();
            } else {
                reply.ReadIntoWatch(watch);
                // The marker means the constant is not defined, so the watch is emptied instead of
                // showing the marker.
                if (watch->Value == QLatin1String("_C_N_O_V_A_L_"))
                    watch->ClearValue();
            }
        }
        next();
    };
    if (!watch->Name.contains(QLatin1String("->")))
        Eval(ConstantLookupCode(watch->Name), std::move(handler), watch);
    else
        Send(QStringLiteral("property_get -n ") + QuotedArgument(resolvedPath(watch->Name)), QString(),
             std::move(handler), watch);
}

// Walks the chain one member per reply, the watch holding the value reached so far. For
// "$this->Owner->Name", part 1 finds Owner among the children of the "$this" copy and reads
// "$this->Owner" into the watch; part 2 finds Name among the new children and reads the whole
// path. Past the last part the watch holds the result.
void TXDebuggerInstance::readThisChain(TWatch *watch, int part, const QStringList &parts, std::function<void()> next)
{
    if (part >= parts.size()) {
        next();
        return;
    }
    const TWatch *member = watch->Children() ? watch->Children()->FindMember(parts.at(part)) : nullptr;
    if (!member) {
        watch->ClearValue();
        next();
        return;
    }
    // Uses the name as the found member spells it for this step. The path is built before sending,
    // because the reply refills the watch and with it the children that member belongs to.
    const QString path = QStringList(parts.mid(0, part)).join(QStringLiteral("->")) + QStringLiteral("->") + member->Name;
    auto alive = [this, watch] { return FWatches.IndexOf(watch) >= 0 || FEvaluating.contains(watch); };
    Send(QStringLiteral("property_get -n ") + QuotedArgument(path), QString(),
         [this, watch, part, parts, alive, next = std::move(next)](TXDebugCommand *, TXMLTronHelper &reply) mutable {
             if (!alive()) {
                 next();
                 return;
             }
             // A member the engine cannot read shows the engine's message
             // (type "Error") as the watch's value, like any read member;
             // a further member is then not found among its (no) children.
             if (reply.IsError()) {
                 watch->ClearValue();
                 reply.ReadErrorIntoWatch(watch);
                 watch->Valid = true;
             } else {
                 reply.ReadIntoWatch(watch);
             }
             readThisChain(watch, part + 1, parts, std::move(next));
         },
         watch);
}

// Splits a member chain and returns its operator in op. The fallback cuts at "->" only: "$a->b"
// gives two parts, "Foo::bar" one part with op "::". The operator is the one standing furthest
// right, and it is empty when neither occurs.
QStringList TXDebuggerInstance::splitExpression(const QString &expression, QString &op) const
{
    QStringList parts;
    if (FInsight)
        FInsight->SplitExpression(expression, parts, op);
    if (!parts.isEmpty())
        return parts;
    // Without code insight (or while it parses): the member chain as typed.
    const QString text = expression.trimmed();
    const qsizetype arrow = text.lastIndexOf(QLatin1String("->"));
    const qsizetype colons = text.lastIndexOf(QLatin1String("::"));
    op = colons > arrow ? QStringLiteral("::") : arrow >= 0 ? QStringLiteral("->") : QString();
    for (const QString &piece : text.split(QStringLiteral("->")))
        parts << piece.trimmed();
    return parts;
}

// Rewrites the last part to an underscore and a small first letter: "$form->Caption" becomes
// "$form->_caption". A name of one part comes back unchanged.
QString TXDebuggerInstance::resolvedPath(const QString &name) const
{
    QString op;
    const QStringList parts = splitExpression(name, op);
    if (parts.size() <= 1)
        return name;
    QString last = parts.last();
    if (!last.isEmpty())
        last[0] = last.at(0).toLower();
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral("->")) + op + QLatin1Char('_') + last;
}

// ---- evaluation

void TXDebuggerInstance::Evaluate(const QString &expression, bool asWatch)
{
    // As a watch, the expression is read like the listed ones and handed over with freeWatch
    // false, so the receiver is left holding it. While it is read, FEvaluating keeps it: the
    // liveness checks look there, and the destructor frees it if no reply comes.
    if (asWatch) {
        auto *watch = new TWatch;
        watch->Name = watch->FullName = expression;
        FEvaluating.append(watch);
        readThis([this, watch] {
            readWatchValue(watch, [this, watch] { deliverEvaluation(watch, false); });
        });
        return;
    }
    if (!FRefactoring) {
        auto *watch = new TWatch;
        watch->Name = watch->FullName = expression;
        watch->Valid = false;
        watch->Value = QStringLiteral("Refactoring object not assigned, use first setRefactoring");
        FEvaluating.append(watch);
        deliverEvaluation(watch, true);
        return;
    }
    // The variables are checked against the context as it is now, read
    // here: the variables windows may never have asked for it.
    auto locals = std::make_shared<TWatches>();
    // Two context reads follow each other before anything is evaluated. The shared pointer keeps
    // the locals alive from the first reply to the second; both lists are the evaluation's own, so
    // the variables windows are not touched.
    Send(QStringLiteral("context_get"), QString(), [this, locals, expression](TXDebugCommand *, TXMLTronHelper &reply) {
        reply.ReadContext(locals.get());
        Send(QStringLiteral("context_get -c 1"), QString(),
             [this, locals, expression](TXDebugCommand *, TXMLTronHelper &globalsReply) {
                 TWatches globals;
                 globalsReply.ReadContext(&globals);
                 QString code = expression.trimmed();
                 if (!code.endsWith(QLatin1Char(';')))
                     code += QLatin1Char(';');
                 QStringList variables;
                 if (FRefactoring) {
                     // The PHP tags and the added semicolon serve the parser alone; the expression
                     // is evaluated as it was typed.
                     FRefactoring->SetSource({QStringLiteral("<?php"), code, QStringLiteral("?>")});
                     FRefactoring->CollectVariables(variables);
                 }
                 QStringList undefined;
                 for (const QString &variable : std::as_const(variables)) {
                     // "$this" is exempt from the check, and a variable used twice is named once
                     // in the message.
                     if (variable.compare(QLatin1String("$this"), Qt::CaseInsensitive) == 0 || undefined.contains(variable))
                         continue;
                     if (!locals->FindByName(variable) && !globals.FindByName(variable))
                         undefined << variable;
                 }
                 if (undefined.isEmpty()) {
                     evaluateCode(expression);
                     return;
                 }
                 auto *watch = new TWatch;
                 watch->Name = watch->FullName = expression;
                 watch->Valid = false;
                 // Two missing variables give "Variables $a,$b not defined in this context"; the
                 // engine is then not asked to evaluate.
                 watch->Value = (undefined.size() == 1 ? QStringLiteral("Variable ") : QStringLiteral("Variables "))
                                + undefined.join(QLatin1Char(',')) + QStringLiteral(" not defined in this context");
                 FEvaluating.append(watch);
                 deliverEvaluation(watch, true);
             });
    });
}

void TXDebuggerInstance::evaluateCode(const QString &expression)
{
    Eval(expression, [this](TXDebugCommand *command, TXMLTronHelper &reply) {
        auto *watch = new TWatch;
        FEvaluating.append(watch);
        if (reply.IsError()) {
            reply.ReadErrorIntoWatch(watch);
            watch->Value = reply.ErrorMessage();
        } else {
            reply.ReadIntoWatch(watch);
        }
        // Recovers the expression from the command: the three characters "-- " are cut off and the
        // base64 decoded. Done after the reply is read, so the typed text stands as the name
        // whatever the reply contained.
        watch->Name = watch->FullName =
            QString::fromUtf8(QByteArray::fromBase64(command->Arguments().mid(3).toLatin1()));
        deliverEvaluation(watch, true);
    });
}

void TXDebuggerInstance::deliverEvaluation(TWatch *watch, bool freeWatch)
{
    // Taken out of the list first: from here the handler or the delete below owns the watch, and
    // the destructor must not free it again. A handler set on the session comes before the common
    // one, and with neither the watch is freed.
    FEvaluating.removeOne(watch);
    const TOnEvaluateEvent &handler = FEvaluateHandler ? FEvaluateHandler : FEvents.onEvaluate;
    if (handler)
        handler(this, watch, freeWatch);
    else
        freeWatch = true;
    if (freeWatch)
        delete watch;
}

void TXDebuggerInstance::SendPendingBreakpoint()
{
    // The handshake leaves FCounter at the number of breakpoints sent: after three it is 3, so a
    // fourth at index 3 is the one sent here. Out of range, nothing happens.
    if (!FBreakpoints || FCounter < 0 || FCounter >= FBreakpoints->Count())
        return;
    AddBreakpoint(FBreakpoints->GetBreakpoint(FCounter));
}

// Reads the whole profile before returning. False means no known file, no such file, or a
// malformed one, which is also reported as a message. True does not promise content: a file that
// could not be opened leaves an empty profile without an exception.
bool TXDebuggerInstance::LoadProfile()
{
    if (FProfilerFileName.isEmpty() || !QFileInfo(FProfilerFileName).isFile())
        return false;
    try {
        FProfiler.LoadFromFile(FProfilerFileName);
    } catch (const EInvalidProfilerFileFormat &e) {
        if (FEvents.onMessage)
            FEvents.onMessage(this, dmError, e.Message());
        return false;
    }
    return true;
}

// Ends the script without waiting for the engine's answer, for use when the debugger goes away.
// The command bypasses Send() because no reply will be read, and the flags set first keep stop
// events from reaching handlers during the teardown.
void TXDebuggerInstance::StopNow()
{
    FSilent = true;
    FStopFired = true;
    if (FSocket->state() == QAbstractSocket::ConnectedState) {
        QByteArray line = QStringLiteral("stop -i %1").arg(FTransactionId++).toUtf8();
        line.append('\0');
        FSocket->write(line);
        // Blocks for at most 1000 ms so the command leaves before the caller deletes the socket
        // with the session.
        FSocket->waitForBytesWritten(1000);
    }
    FClosing = true;
    FReplyTimer->stop();
    FSocket->disconnectFromHost();
}

void TXDebuggerInstance::fireStop(const QString &file, TStopReason reason)
{
    if (FStopFired)
        return;
    // Set before the handler is called, so a handler that ends the session in turn does not cause
    // a second report.
    FStopFired = true;
    if (FEvents.onStopDebugSession)
        FEvents.onStopDebugSession(this, file, reason);
}

void TXDebuggerInstance::closeSession()
{
    // From here Send() and readData() do nothing. Pending commands stay in their list without an
    // answer and are freed by the destructor.
    FClosing = true;
    FReplyTimer->stop();
    FSocket->disconnectFromHost();
}

void TXDebuggerInstance::replyTimedOut()
{
    // The window's thread may have been busy past the limit while the
    // answer already waited in the socket: an engine that answered is not
    // silent. What came is read; the timer goes on for what it left open.
    if (FSocket->bytesAvailable() > 0 || FSocket->waitForReadyRead(0)) {
        readData();
        // A reply handled by readData() has already set the timer. If just part of a packet came,
        // nothing was dispatched, and this single-shot timer would stay off while a command still
        // waits.
        if (!FClosing && !FAwaited.isEmpty() && !FReplyTimer->isActive())
            FReplyTimer->start();
        return;
    }
    if (FEvents.onMessage)
        FEvents.onMessage(this, dmError, QStringLiteral("The debugged script stopped answering"));
    // Nothing is waited for any more: the stop is reported as aborted and the socket is torn down
    // at once instead of being closed politely.
    fireStop(FScript, srAborted);
    closeSession();
    FSocket->abort();
}

// --------------------------------------------------------------- debugger

TXDebugger::TXDebugger(QObject *owner) : TDebugger(owner), FServer(new QTcpServer(this))
{
    bool ok = false;
    const QString setting = DebuggerPort().trimmed();
    // Empty or non-numeric text leaves ok false; "70000" converts but fails the range test below,
    // which must come before the cast to 16 bits.
    const uint port = setting.toUInt(&ok);
    const QString busy = QStringLiteral("Debugger Port is busy");
    // Port 0 asks the system for any free port (Port() then tells which):
    // nobody can take it between choosing and listening.
    if (!ok || port > 65535)
        throw EDebuggerNotAvailable(busy, setting, QStringLiteral("it is not a port number (0 to 65535)"));
    // Bound to the loopback address, so the engine has to run on this machine or reach it through
    // a local tunnel.
    if (!FServer->listen(QHostAddress::LocalHost, quint16(port)))
        throw EDebuggerNotAvailable(busy, setting, FServer->errorString());
    connect(FServer, &QTcpServer::newConnection, this, &TXDebugger::acceptConnections);
}

TXDebugger::~TXDebugger()
{
    if (BreakpointManager().DebuggerLink() == this)
        BreakpointManager().SetDebuggerLink(nullptr);
    // The sessions are worked through from a copy and their signals cut first, since ending one
    // emits Closed, and its handler would alter the list and schedule a deletion of what is
    // deleted here.
    const QList<TXDebuggerInstance *> sessions = FSessions;
    FSessions.clear();
    for (TXDebuggerInstance *session : sessions) {
        session->disconnect(this);
        // The IDE (or its debugger) goes away: the debugged script is ended
        // rather than left to run on without its client.
        session->StopNow();
        delete session;
    }
}

quint16 TXDebugger::Port() const
{
    return FServer->serverPort();
}

void TXDebugger::acceptConnections()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = FServer->nextPendingConnection()) {
        // The session that started or paused last is the one the IDE
        // shows: it is asked first for the file it stands in.
        TDebuggerEvents events = Events;
        // The session gets its own copy of the events, with these two wrapped. FCurrent is set
        // before the original handler runs, so calls the handler makes by file name already reach
        // this session. Handlers assigned to Events later do not reach sessions accepted before.
        events.onStartDebugSession = [this, start = Events.onStartDebugSession](QObject *sender, const QString &file,
                                                                                 TRunOrStep &what) {
            FCurrent = qobject_cast<TXDebuggerInstance *>(sender);
            if (start)
                start(sender, file, what);
        };
        events.onDebuggerPause = [this, pause = Events.onDebuggerPause](QObject *sender, const QString &file,
                                                                         int line, TStopReason reason) {
            FCurrent = qobject_cast<TXDebuggerInstance *>(sender);
            if (pause)
                pause(sender, file, line, reason);
        };
        auto *session = new TXDebuggerInstance(socket, events, this, Insight(), Refactoring());
        // Set before control returns to the event loop, which delivers the init packet;
        // negotiate() chooses its question about the profiler by this flag.
        session->Profiled = Profiling;
        FSessions.append(session);
        connect(session, &TXDebuggerInstance::Closed, this, [this](TXDebuggerInstance *closed) {
            FSessions.removeOne(closed);
            // Deferred because Closed is emitted from the session's own code, which still has to
            // return.
            closed->deleteLater();
        });
        emit SessionAccepted(session);
    }
}

// The script compared is the file where the session last stopped, so the answer changes as
// execution moves. Of several sessions in the same file the current one wins, then the earliest
// accepted. The per-file methods below do nothing when this returns null.
TXDebuggerInstance *TXDebugger::FindSession(const QString &fileName) const
{
    if (FCurrent && FSessions.contains(FCurrent.data()) && SameFileName(FCurrent->Script(), fileName))
        return FCurrent;
    for (TXDebuggerInstance *session : FSessions)
        if (SameFileName(session->Script(), fileName))
            return session;
    return nullptr;
}

void TXDebugger::Run(const QString &fileName, TRunOrStep what)
{
    if (auto *session = FindSession(fileName))
        session->Run(what);
}

void TXDebugger::SendCommand(const QString &fileName, const QString &command)
{
    if (auto *session = FindSession(fileName)) {
        // "property_get -n $a" is split at the first blank, so Send() can put the number after the
        // command name. There is no handler: the reply shows up in the log event alone, and the
        // reply timer does not wait for it.
        const int blank = command.indexOf(QLatin1Char(' '));
        session->Send(blank < 0 ? command : command.left(blank), blank < 0 ? QString() : command.mid(blank + 1));
    }
}

void TXDebugger::SetVarValue(const QString &fileName, const QString &name, const QString &value)
{
    if (auto *session = FindSession(fileName))
        session->SetVarValue(name, value);
}

void TXDebugger::AddBreakpoint(const QString &fileName, TBreakpoint *breakpoint)
{
    if (auto *session = FindSession(fileName))
        session->AddBreakpoint(breakpoint);
}

bool TXDebugger::RemoveBreakpoint(const QString &fileName, TBreakpoint *breakpoint)
{
    auto *session = FindSession(fileName);
    return session && session->RemoveBreakpoint(breakpoint);
}

void TXDebugger::UpdateBreakpoint(const QString &fileName, TBreakpoint *breakpoint)
{
    if (auto *session = FindSession(fileName))
        session->UpdateBreakpoint(breakpoint);
}

void TXDebugger::Stop(const QString &fileName)
{
    if (auto *session = FindSession(fileName))
        session->Stop();
}

void TXDebugger::BreakExecution(const QString &fileName)
{
    if (auto *session = FindSession(fileName))
        session->BreakExecution();
}

void TXDebugger::SetRunToCursor(const QString &fileName, TBreakpoint *breakpoint)
{
    if (auto *session = FindSession(fileName))
        session->SetRunToCursor(breakpoint);
}

QString TXDebugger::GetProfilerFileName(const QString &fileName)
{
    auto *session = FindSession(fileName);
    // An empty name stands both for no session in this file and for one whose engine gave no
    // profile name.
    return session ? session->ProfilerFileName() : QString();
}

void TXDebugger::GetCallStack(const QString &fileName)
{
    if (auto *session = FindSession(fileName))
        session->GetCallStack();
}

void TXDebugger::LoadProfile(const QString &fileName)
{
    if (auto *session = FindSession(fileName))
        session->LoadProfile();
}

void TXDebugger::AddWatch(const QString &fileName, const QString &expression)
{
    if (auto *session = FindSession(fileName))
        session->AddWatch(expression);
}

void TXDebugger::RemoveWatch(const QString &fileName, const QString &expression)
{
    if (auto *session = FindSession(fileName))
        session->RemoveWatch(expression);
}

void TXDebugger::RefreshWatches(const QString &fileName, int maxDepth)
{
    if (auto *session = FindSession(fileName))
        session->RefreshWatches(maxDepth);
}

void TXDebugger::RefreshLocals(const QString &fileName, int maxDepth)
{
    if (auto *session = FindSession(fileName))
        session->RefreshLocals(maxDepth);
}

void TXDebugger::RefreshGlobals(const QString &fileName, int maxDepth)
{
    if (auto *session = FindSession(fileName))
        session->RefreshGlobals(maxDepth);
}

void TXDebugger::SendPendingBreakpoint(const QString &fileName, TWatch *)
{
    if (auto *session = FindSession(fileName))
        session->SendPendingBreakpoint();
}

void TXDebugger::Evaluate(const QString &fileName, const QString &expression, bool asWatch)
{
    if (auto *session = FindSession(fileName))
        session->Evaluate(expression, asWatch);
}

void TXDebugger::SetEvaluateHandler(const QString &fileName, TOnEvaluateEvent handler)
{
    // Applies to this one session and takes the place of the common onEvaluate event for it.
    if (auto *session = FindSession(fileName))
        session->SetEvaluateHandler(std::move(handler));
}

void TXDebugger::AddBreakpoint(TBreakpoint *breakpoint)
{
    // Sessions still in the handshake are passed over: they work through the breakpoint list
    // themselves, and sending here as well could set the breakpoint twice.
    for (TXDebuggerInstance *session : std::as_const(FSessions))
        if (session->State() == TSessionState::Running)
            session->AddBreakpoint(breakpoint);
}

void TXDebugger::UpdateBreakpoint(TBreakpoint *breakpoint)
{
    // The state need not be checked: a session that does not know the breakpoint does nothing, and
    // one awaiting its id marks the change.
    for (TXDebuggerInstance *session : std::as_const(FSessions))
        session->UpdateBreakpoint(breakpoint);
}

void TXDebugger::RemoveBreakpoint(TBreakpoint *breakpoint)
{
    // Goes to sessions in the handshake too, since one of them may hold the pointer for an answer
    // still to come and the breakpoint may be freed after this.
    for (TXDebuggerInstance *session : std::as_const(FSessions))
        session->RemoveBreakpoint(breakpoint);
}
