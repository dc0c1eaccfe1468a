// The debugger's wire protocol against a scripted engine on a real socket:
// packet framing over reads, the exact command lines of a session from the
// init packet to stop, breakpoints during a session and the busy port; a
// call-stack frame on a line below 1 is kept without its line, and the Call
// Stack makes no breakpoint there.

#include "debugger/uCallStack.h"
#include "debugger/uCallStackList.h"
#include "debugger/uDebugEvaluator.h"
#include "debugger/uXDebugger.h"
#include "debugger/uXMLTronHelper.h"
#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"
#include "language/uPHPFileIncluder.h"
#include "shell/models/uBreakpoints.h"
#include "shell/models/uWatches.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QTreeWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Frames XML the way the engine does: the byte length in decimal, a NUL, the XML, a closing NUL.
// The length counts neither NUL, so "<a/>" becomes "4", NUL, "<a/>", NUL, which is 7 bytes in all.
QByteArray packet(const QByteArray &xml)
{
    return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

// Leaves the start tag open right after the transaction id, so rest must finish it, either with
// "/>" or with ">", content and "</response>". Attributes in rest need a leading space here;
// FakeEngine::reply() puts that space in by itself.
QByteArray response(const QByteArray &command, int id, const QByteArray &rest = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<response xmlns=\"urn:debugger_protocol_v1\" "
           "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" command=\""
           + command + "\" transaction_id=\"" + QByteArray::number(id) + "\"" + rest;
}

// The engine's end of a session: writes packets, reads command lines.
class FakeEngine
{
public:
    // The debugger lives in the same thread, so it cannot accept while this blocks. The system
    // completes the connection from the listening socket's queue, and the session appears later,
    // once command() or a QTRY macro runs the event loop.
    explicit FakeEngine(quint16 port)
    {
        FSocket.connectToHost(QStringLiteral("127.0.0.1"), port);
        FSocket.waitForConnected(10000);
    }
    void write(const QByteArray &bytes)
    {
        // flush() hands the bytes to the system at once. Tests that split a packet over several
        // reads, or want an answer to lie unread in the socket, depend on that.
        FSocket.write(bytes);
        FSocket.flush();
    }
    // The next command line without its NUL; empty when none came in time.
    QByteArray command()
    {
        // Up to 200 rounds of at most 50 ms of waiting, so about 10 seconds before a missing
        // command is given up. A line already buffered from an earlier read skips the loop.
        for (int i = 0; i < 200 && !FBuffer.contains('\0'); ++i) {
            // Lets the debugger read and answer. Without it both ends would stand still, since
            // waitForReadyRead() serves only this socket and not the session's.
            QCoreApplication::processEvents();
            FBuffer += FSocket.readAll();
            if (!FBuffer.contains('\0') && FSocket.waitForReadyRead(50))
                FBuffer += FSocket.readAll();
        }
        // Takes one line and keeps what follows its NUL for the next call, so two commands that
        // arrive in one read still come out one by one, in order.
        const qsizetype nul = FBuffer.indexOf('\0');
        if (nul < 0)
            return QByteArray();
        const QByteArray line = FBuffer.left(nul);
        FBuffer.remove(0, nul + 1);
        return line;
    }
    // Answers a command with a plain reply.
    void reply(const QByteArray &line, const QByteArray &rest = "/>")
    {
        // The first word is the command and the word after "-i" its id: "run -i 6" is answered as
        // command "run" with transaction id 6. Without "-i", indexOf() gives -1, the word at 0 is
        // taken, and a command name converts to id 0.
        const QList<QByteArray> words = line.split(' ');
        const int id = words.value(words.indexOf("-i") + 1).toInt();
        write(packet(response(words.value(0), id, " " + rest)));
    }
    QTcpSocket FSocket;
    QByteArray FBuffer;
};

QByteArray b64(const QByteArray &text)
{
    return text.toBase64();
}

// A property as the engine writes it.
QByteArray prop(const QByteArray &name, const QByteArray &type, const QByteArray &value,
                    const QByteArray &inner = QByteArray())
{
    // With inner the property is a container marked children="1" and value is ignored. Without it
    // the value goes out in base64, even when it is empty.
    QByteArray xml = "<property name=\"" + name + "\" fullname=\"" + name + "\" type=\"" + type + "\"";
    if (!inner.isEmpty())
        return xml + " children=\"1\">" + inner + "</property>";
    return xml + " encoding=\"base64\"><![CDATA[" + b64(value) + "]]></property>";
}

QByteArray frame(const QByteArray &index, const QByteArray &function, const QByteArray &file, int line,
                 const QByteArray &params = QByteArray())
{
    // The line number is written as plain text without an encoding attribute, unlike the strings
    // around it, so the reader has to cope with both forms within one frame.
    QByteArray inner = prop("function", "string", function) + prop("file", "string", file)
                       + "<property name=\"line\" type=\"int\"><![CDATA[" + QByteArray::number(line) + "]]></property>";
    // Arguments go under the name "params" here, while callStackFromBacktrace() sends them as
    // "args". Both must end up in the frame's text, as in "foo(1)".
    if (!params.isEmpty())
        inner += prop("params", "array", QByteArray(), params);
    return prop(index, "array", QByteArray(), inner);
}

// A property_get reply nesting that many array properties, as a damaged
// or hostile peer could send it.
QByteArray nestedReply(int depth)
{
    // The response element is a level of its own, so depth properties make depth + 1 nested
    // elements. replyDepthBound() allows for that.
    QByteArray xml = response("property_get", 1, ">");
    for (int i = 0; i < depth; ++i)
        xml += "<property name=\"a\" type=\"array\" children=\"1\" numchildren=\"1\">";
    for (int i = 0; i < depth; ++i)
        xml += "</property>";
    return xml + "</response>";
}

QByteArray fixture(const char *name)
{
    // DEBUGGER_FIXTURES has to be a string literal from the build, as it is joined to "/" at
    // compile time. A file that cannot be opened gives empty bytes, so a test that relies on the
    // content should check for that first.
    QFile file(QStringLiteral(DEBUGGER_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The script's path as the session reports it. The space is there on purpose: the wire carries it
// as "%20" in kInit and in the breakpoint commands, so a missing conversion in either direction
// shows up.
const QByteArray kScript = "/srv/www/a b/index.php";
const QByteArray kInit =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<init xmlns=\"urn:debugger_protocol_v1\" "
    "fileuri=\"file:///srv/www/a%20b/index.php\" language=\"PHP\" appid=\"42\" idekey=\"tessaly\"/>";

}  // namespace

// Each test calls listen(), connects a FakeEngine and then plays the engine's side step by step in
// the same thread. The expected lines contain transaction ids, which count up per session: 1 to 4
// for the features, 5 for the profiler eval, then 6 for the first run when there are no
// breakpoints. One more or one fewer command anywhere shifts the ids of all the lines after it.
class tst_dbgpsession : public QObject
{
    Q_OBJECT

private:
    // Made anew by listen(), so sessions and handlers of one test do not reach the next.
    std::unique_ptr<TXDebugger> FDebugger;
    // The session events in the order they fired, as short texts with the reason as a number, such
    // as "start /srv/www/a b/index.php" or "stopping 3". Tests compare both content and count.
    QStringList FEvents;

    // Call this before making a FakeEngine, which needs the port. The port setting outlives a
    // debugger, and busyPort() leaves an unusable one behind, so it is set again each time.
    void listen()
    {
        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        FDebugger = std::make_unique<TXDebugger>();
        // Cleared after the assignment above, which destroys the previous debugger, so nothing
        // that one reported up to its end is left in the list.
        FEvents.clear();
        TDebuggerEvents &e = FDebugger->Events;
        // The run mode is passed by reference and left alone here, and the session then begins
        // with a plain "run".
        e.onStartDebugSession = [this](QObject *, const QString &file, TRunOrStep &) {
            FEvents << QStringLiteral("start ") + file;
        };
        e.onDebuggerPause = [this](QObject *, const QString &file, int line, TStopReason reason) {
            FEvents << QStringLiteral("pause %1 %2 %3").arg(file).arg(line).arg(int(reason));
        };
        // Fires while the session is still listed and before the engine gets "stop", so a handler
        // can still ask the session for its data. profiledRunLearnsTheProfileAtItsStart() uses
        // that.
        e.onStoppingDebugSession = [this](QObject *, const QString &, TStopReason reason) {
            FEvents << QStringLiteral("stopping %1").arg(int(reason));
        };
        e.onStopDebugSession = [this](QObject *, const QString &, TStopReason reason) {
            FEvents << QStringLiteral("stopped %1").arg(int(reason));
        };
    }

    // Init, the four features and the profiler eval: the session then asks
    // for breakpoints.
    void handshake(FakeEngine &engine)
    {
        // Needs an engine that is connected and has sent nothing yet. By default a failed QCOMPARE
        // in here leaves only this helper, and the calling test goes on, so the first failure
        // reported is the one to look at.
        engine.write(packet(kInit));
        const QList<QByteArray> features = {"-n multiple_sessions -v 1", "-n max_data -v 32768",
                                            "-n max_children -v 512", "-n max_depth -v 1"};
        // The commands come in step: the next feature goes out only after the answer to the one
        // before. Hence each line is read, compared and answered before the next is expected, with
        // ids 1 to 4.
        for (int i = 0; i < features.size(); ++i) {
            const QByteArray line = engine.command();
            QCOMPARE(line, "feature_set -i " + QByteArray::number(i + 1) + " " + features.at(i));
            engine.reply(line);
        }
        // The expression travels in base64 after "--", which keeps spaces and quotes in PHP code
        // from being taken for parts of the command line.
        const QByteArray eval = engine.command();
        QCOMPARE(eval, "eval -i 5 -- " + QByteArray("xdebug_get_profiler_filename()").toBase64());
        engine.reply(eval, "><property type=\"string\" encoding=\"base64\">"
                           + QByteArray("/tmp/cachegrind.out.1").toBase64() + "</property></response>");
    }

    // Keeps "name=value" per watch ("!" after an invalid one) in text.
    void recordWatches(QString &text)
    {
        // Keeps a reference to the caller's string, which must live as long as the handler can be
        // called. Each report replaces the text, so it shows the last refresh only.
        FDebugger->Events.onWatchesVars = [&text](QObject *, TWatches *list) {
            QStringList texts;
            for (const TWatch *w : *list)
                texts << QStringLiteral("%1=%2%3").arg(w->Name, w->Value, w->Valid ? QString() : QStringLiteral("!"));
            text = texts.join(QLatin1Char(' '));
        };
    }

    // The handshake, then the first run stops at line 3 of the script.
    void breakAtLine3(FakeEngine &engine)
    {
        // Leaves the session paused with two events recorded, the start and the pause. Ids 1 to 6
        // are used, so the next command a test causes has id 7.
        handshake(engine);
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        engine.write(packet(response("run", 6, " status=\"break\" reason=\"ok\"><xdebug:message "
                                               "filename=\"file:///srv/www/a%20b/index.php\" lineno=\"3\"/></response>")));
        // The wait also runs the event loop, in which the session reads the break. Without it the
        // caller could ask for variables before the session knows it is paused.
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 10000);
    }

private slots:
    void splitPackets_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("expected");
        // a is 7 bytes, "4" NUL "<a/>" NUL, and b is 8 bytes, "5" NUL "<bb/>" NUL. The cuts in the
        // rows below refer to these positions.
        const QByteArray a = packet("<a/>"), b = packet("<bb/>");
        QTest::newRow("whole") << QList<QByteArray>{a} << QList<QByteArray>{"<a/>"};
        QTest::newRow("two in one read") << QList<QByteArray>{a + b} << QList<QByteArray>{"<a/>", "<bb/>"};
        // The first chunk is empty, as a read without data would be. The second is only the "5" of
        // b, which is not yet a length, because more digits could follow until the NUL has come.
        QTest::newRow("split in the length") << QList<QByteArray>{a.left(0) + "", b.left(1), b.mid(1)}
                                             << QList<QByteArray>{"<bb/>"};
        // The first two bytes are "4" and its NUL: the length is known, yet no XML is there.
        QTest::newRow("split after length and NUL") << QList<QByteArray>{a.left(2), a.mid(2)}
                                                    << QList<QByteArray>{"<a/>"};
        // b.left(5) is "5", NUL, "<bb". The whole packet in front must be delivered at once while
        // the rest of b waits for its last three bytes.
        QTest::newRow("split in the XML") << QList<QByteArray>{a + b.left(5), b.mid(5)}
                                          << QList<QByteArray>{"<a/>", "<bb/>"};
        // All four bytes of XML are there, but a packet counts as complete only with its closing
        // NUL. Taking it early would leave that NUL to be read as the start of the next length.
        QTest::newRow("closing NUL late") << QList<QByteArray>{a.chopped(1), a.right(1)}
                                          << QList<QByteArray>{"<a/>"};
        // The accented letter is one character but two bytes, so the packet's length is 9, not 8.
        // Counting characters would cut the XML short or wait for too much.
        QTest::newRow("XML holding NUL-free UTF-8") << QList<QByteArray>{packet("<p>\xc3\xa9</p>")}
                                                    << QList<QByteArray>{"<p>\xc3\xa9</p>"};
        // The size is given because the literal holds NULs. The good packet after the bad one is
        // lost too: once a length cannot be read, there is no telling where the next packet
        // begins.
        QTest::newRow("bad length drops the buffer") << QList<QByteArray>{QByteArray("x\0<a/>\0", 7) + a}
                                                     << QList<QByteArray>{};
    }
    void splitPackets()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, expected);
        // Plays the session's receive buffer: it lives across the chunks, SplitPackets() takes
        // complete packets off its front and leaves an unfinished one for the next round.
        QByteArray buffer;
        QList<QByteArray> got;
        for (const QByteArray &chunk : chunks) {
            buffer += chunk;
            got += TXDebuggerInstance::SplitPackets(buffer);
        }
        QCOMPARE(got, expected);
        // Even with the right packets returned, a leftover byte such as a closing NUL would spoil
        // the next length.
        QVERIFY(buffer.isEmpty());
    }

    // Damaged framing never reads outside the buffer: the packet is
    // refused with a reason and the rest of the buffer dropped.
    void damagedFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray overflow = fixture("dbgp-length-overflow.bin");
        // A fixture that is not found reads as empty bytes, and the row would then test no damage
        // at all.
        QVERIFY(!overflow.isEmpty());
        QTest::newRow("length of 2^63-1") << overflow << "larger than 4096 bytes";
        // One above the limit of 4096 that damagedFraming() passes. It is refused for the
        // announced length alone, without waiting for 4097 bytes to arrive.
        QTest::newRow("length above the limit") << QByteArray("4097\0<a/>\0", 11) << "larger than 4096 bytes";
        // No NUL ever ends these digits. Waiting for one would let the buffer grow without bound,
        // so the length is refused as soon as the digits are beyond the limit.
        QTest::newRow("digits without end") << QByteArray(40, '7') << "larger than 4096 bytes";
        // The value stays 0 however many zeros come, so the size limit never catches this row, and
        // it has to be refused as no valid length instead.
        QTest::newRow("zeros without end") << QByteArray(40, '0') << "without a valid length";
        QTest::newRow("no length") << QByteArray("\0<a/>\0", 6) << "without a valid length";
        QTest::newRow("zero length") << QByteArray("0\0\0", 3) << "without a valid length";
        // Read as a signed number this would be -4, which passes a check against an upper limit
        // only. A sign is therefore refused like any other character that is not a digit.
        QTest::newRow("sign before the length") << QByteArray("-4\0<a/>\0", 8) << "without a valid length";
    }
    void damagedFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The good packet in front arrived whole before the damage, so it must still be returned
        // along with the error.
        QByteArray buffer = packet("<ok/>") + bytes;
        QString error;
        const QList<QByteArray> got = TXDebuggerInstance::SplitPackets(buffer, 4096, &error);
        QCOMPARE(got, QList<QByteArray>{"<ok/>"});
        // Nothing of the damaged bytes may stay, or the next read would be appended to them and
        // fail again.
        QVERIFY(buffer.isEmpty());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // What the engine's port may be sent by anyone on the machine: the
    // session ends with a message, and the listener serves the next one.
    void damagedSessionEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // 33554432 is 32 * 1024 * 1024, the limit a session uses when none is passed, in contrast
        // to the 4096 of damagedFraming().
        QTest::newRow("length overflow") << fixture("dbgp-length-overflow.bin")
                                         << "The debug engine announced a packet larger than 33554432 bytes; "
                                            "the debug session was ended.";
        // Each level is 72 bytes with both tags, so the reply is about 1.4 million bytes. That is
        // well below the size limit, and the nesting alone ends the session.
        QTest::newRow("nested 20000 deep") << packet(nestedReply(20000))
                                           << "The debug engine sent a reply nested deeper than 512 levels; "
                                              "the debug session was ended.";
    }
    void damagedSessionEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        listen();
        QStringList messages;
        // Set before the engine connects, so the session has it from its first packet on. The list
        // must match exactly, which also proves that the message comes only once.
        FDebugger->Events.onMessage = [&](QObject *, TDebugMessageType, const QString &text) { messages << text; };
        {
            // The inner block closes this engine's socket before the next one connects, so the
            // second session meets the listener after the first is entirely gone.
            FakeEngine engine(FDebugger->Port());
            engine.write(bytes);
            QTRY_COMPARE_WITH_TIMEOUT(messages, QStringList{message}, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 10000);
        }
        FakeEngine next(FDebugger->Port());
        handshake(next);
        // The ids start again at 1 for a new session, so its first run is number 6 once more.
        QCOMPARE(next.command(), QByteArray("run -i 6"));
    }

    // The nesting a reply may have is read whole; one level more is refused
    // at once, however deep the reply goes.
    void replyDepthBound()
    {
        // With a limit of 512 this gives 511 nested properties, which together with the response
        // element reach exactly 512 levels.
        const int levels = TXMLTronHelper::MaxDepth() - 1;  // under "response"
        TXMLTronHelper deepest(nestedReply(levels));
        QVERIFY(deepest.IsValid());
        QVERIFY(!deepest.TooDeep());
        TWatch watch;
        deepest.ReadIntoWatch(&watch);
        int depth = 0;
        // Walks down the first child of each level until one has none. The outermost property
        // becomes the watch itself, so 511 properties give 510 steps, hence levels - 1.
        for (const TWatch *w = &watch; w->Children() && w->Children()->Count() > 0; w = w->Children()->Item(0))
            ++depth;
        QCOMPARE(depth, levels - 1);
        // The first value is a single level too many and the second far beyond it. Both must be
        // marked as too deep and not just as invalid, since the session's message to the user
        // depends on the cause.
        for (int tooDeep : {levels + 1, 20000}) {
            TXMLTronHelper refused(nestedReply(tooDeep));
            QVERIFY(!refused.IsValid());
            QVERIFY(refused.TooDeep());
        }
    }

    // A NUL or a line break would split a command on the wire: no such line
    // goes out; the command is answered with an error instead, and a watch
    // holding one shows why.
    void unsendableArguments()
    {
        listen();
        QString watchesText;
        // Called before the engine connects, as the session needs the handler when it reports its
        // watches.
        recordWatches(watchesText);
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        QStringList answers;
        // The NUL ends a command on the wire. The two line breaks are tried separately, as a check
        // for one would let the other through.
        for (const QString &name : {QStringLiteral("$a") + QChar(0) + QStringLiteral("x"), QStringLiteral("$a\nx"),
                                    QStringLiteral("$a\rx")})
            session->Send(QStringLiteral("property_get -n ") + TXDebuggerInstance::QuotedArgument(name), QString(),
                          [&](TXDebugCommand *, TXMLTronHelper &reply) {
                              answers << QString::number(reply.ErrorCode()) + QLatin1Char(' ') + reply.ErrorMessage();
                          });
        // The refusal comes to the callback in the form of an engine error with code 3, so callers
        // need no second path for a command that was never sent.
        const QString refused = QStringLiteral("3 ") + TXDebuggerInstance::UnsendableText();
        QTRY_COMPARE_WITH_TIMEOUT(answers, (QStringList{refused, refused, refused}), 10000);
        // No callback tells about this one. Its only trace is that the engine does not see it and
        // that the ids below have moved on.
        session->SetVarValue(QStringLiteral("$b") + QChar(0) + QStringLiteral("y"), QStringLiteral("1"));

        const QString script = QString::fromUtf8(kScript);
        FDebugger->AddWatch(script, QStringLiteral("$a") + QChar(0) + QStringLiteral("x"));
        FDebugger->AddWatch(script, QStringLiteral("$c"));
        // Depth 1 is what the handshake already set, so no feature_set goes out first. With
        // another depth, as in viewRequestLines(), it would.
        FDebugger->RefreshWatches(script, 1);
        // The next line the engine reads is the next command as a whole.
        const QByteArray self = engine.command();
        // The last id before was 6. Ids 7 to 10 went to the four refused commands: three sends and
        // one SetVarValue. The refused watch between $this and $c takes no id, so $c follows with
        // 12.
        QCOMPARE(self, QByteArray("property_get -n $this -i 11"));
        engine.reply(self, "><error code=\"300\"><message>no</message></error></response>");
        const QByteArray c = engine.command();
        QCOMPARE(c, QByteArray("property_get -n $c -i 12"));
        engine.reply(c, ">" + prop("$c", "int", "5") + "</response>");
        // The refused watch is marked invalid with the reason as its value, and the watch after it
        // is still read.
        QTRY_COMPARE_WITH_TIMEOUT(watchesText,
                                  QStringLiteral("$a") + QChar(0) + QStringLiteral("x=")
                                      + TXDebuggerInstance::UnsendableText() + QStringLiteral("! $c=5"),
                                  10000);
    }

    void busyPort()
    {
        listen();
        // Port 0 listened on a port of the system's choice.
        QVERIFY(FDebugger->Port() != 0);
        // The first debugger keeps listening on this port for the whole test, which is what makes
        // the second one fail.
        const QString taken = QString::number(FDebugger->Port());
        SetDebuggerPort(taken);
        // The constructor itself throws, so no debugger exists without a listening port. The try
        // block below repeats the attempt because the macro gives no access to the exception's
        // details.
        QVERIFY_THROWS_EXCEPTION(EDebuggerNotAvailable, TXDebugger second);
        try {
            TXDebugger second;
        } catch (const EDebuggerNotAvailable &e) {
            QCOMPARE(e.Message(), QStringLiteral("Debugger Port is busy"));
            // What went wrong, for the user's message.
            QCOMPARE(e.Port(), taken);
            QVERIFY2(e.Reason().contains(QLatin1String("in use")), qPrintable(e.Reason()));
        }
        // 65536 is one above the highest port number, and a conversion to 16 bits would turn it
        // into 0, which means any free port. The other text is no number at all.
        for (const QString &bad : {QStringLiteral("65536"), QStringLiteral("port")}) {
            SetDebuggerPort(bad);
            try {
                TXDebugger second;
                QFAIL("a debugger listened on a port that is none");
            } catch (const EDebuggerNotAvailable &e) {
                // The exception keeps the setting as it was written, so the message can show the
                // user the text to correct.
                QCOMPARE(e.Port(), bad);
                QVERIFY(!e.Reason().isEmpty());
            }
        }
    }

    // Init arriving in chunks, features, three breakpoints one after the
    // other, run, a break on a breakpoint, stop.
    void sessionCommandLines()
    {
        listen();
        TBreakpointManager breakpoints;
        // The three breakpoints each bring out one part of the command line: a pass count of 3, a
        // condition, and a disabled one in another file. They must be in the manager before the
        // engine connects, because the session asks for the list during its start.
        breakpoints.AddBreakpoint({QString::fromUtf8(kScript), 12, QString(), 3, QString()});
        breakpoints.AddBreakpoint({QString::fromUtf8(kScript), 14, QStringLiteral("$i > 2"), 0, QString()});
        breakpoints.AddBreakpoint({QStringLiteral("/srv/www/lib.php"), 3, QString(), 0, QString()});
        breakpoints.GetBreakpoint(2)->SetEnabled(false);
        // The session gets the list by having its pointer set here. Without this handler, as in
        // the other tests, there are no breakpoints and run follows the eval directly.
        FDebugger->Events.onNeedBreakpoints = [&](QObject *, const QString &, TBreakpointManager *&list) {
            list = &breakpoints;
        };

        FakeEngine engine(FDebugger->Port());
        // The session exists as soon as the connection is accepted, before any byte of the init
        // packet.
        QTRY_COMPARE_WITH_TIMEOUT(FDebugger->Sessions().size(), 1, 10000);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        // The init packet in three reads: in the length, in the XML.
        const QByteArray init = packet(kInit);
        // The length has three digits, so this is only its first one. Waiting for PendingBytes()
        // after each write makes sure the parts arrive as separate reads and are not joined by the
        // socket.
        engine.write(init.left(1));
        QTRY_COMPARE_WITH_TIMEOUT(session->PendingBytes(), qsizetype(1), 10000);
        // These 30 bytes are the other two digits, the NUL and the first 27 bytes of XML. With the
        // digit from before, 31 bytes are pending, and the session must still wait for init.
        engine.write(init.mid(1, 30));
        QTRY_COMPARE_WITH_TIMEOUT(session->PendingBytes(), qsizetype(31), 10000);
        QCOMPARE(session->State(), TSessionState::AwaitingInit);
        engine.write(init.mid(31));
        QTRY_COMPARE_WITH_TIMEOUT(session->State(), TSessionState::Negotiating, 10000);
        // The engine named the script by a file URL with "%20". The session keeps it as a plain
        // path, and that path is what FindSession() and the debugger's other calls take.
        QCOMPARE(session->Script(), QString::fromUtf8(kScript));
        QCOMPARE(session->AppId(), QStringLiteral("42"));
        QCOMPARE(FDebugger->FindSession(QString::fromUtf8(kScript)), session);

        // The rest of the handshake, as handshake() would do after init.
        const QList<QByteArray> features = {"-n multiple_sessions -v 1", "-n max_data -v 32768",
                                            "-n max_children -v 512", "-n max_depth -v 1"};
        for (int i = 0; i < features.size(); ++i) {
            const QByteArray line = engine.command();
            QCOMPARE(line, "feature_set -i " + QByteArray::number(i + 1) + " " + features.at(i));
            engine.reply(line);
        }
        const QByteArray eval = engine.command();
        QCOMPARE(eval, "eval -i 5 -- " + QByteArray("xdebug_get_profiler_filename()").toBase64());
        engine.reply(eval, "><property type=\"string\" encoding=\"base64\">"
                           + QByteArray("/tmp/cachegrind.out.1").toBase64() + "</property></response>");

        // A pass count becomes "-h 3 -o %", a break on each multiple of 3 hits, and is left out
        // when 0. A condition goes last, in base64 after "--". The space in the path must stay
        // "%20", as a bare one would end the argument.
        const QList<QByteArray> expected = {
            "breakpoint_set -i 6 -t line -s enabled -f file:///srv/www/a%20b/index.php -n 12 -h 3 -o %",
            "breakpoint_set -i 7 -t line -s enabled -f file:///srv/www/a%20b/index.php -n 14 -- "
                + QByteArray("$i > 2").toBase64(),
            "breakpoint_set -i 8 -t line -s disabled -f file:///srv/www/lib.php -n 3",
        };
        // Breakpoints go out in the manager's order, one per answer, and the state changes only
        // after the last answer. A run sent earlier could pass a line whose breakpoint the engine
        // does not have yet.
        for (int i = 0; i < expected.size(); ++i) {
            const QByteArray line = engine.command();
            QCOMPARE(line, expected.at(i));
            QCOMPARE(session->State(), TSessionState::SendingBreakpoints);
            // Gives the ids 100, 101 and 102, so the breakpoint at index 1 is later found under
            // "101" and the one at index 0 is removed with "-d 100".
            engine.reply(line, "id=\"10" + QByteArray::number(i) + "\"/>");
        }
        QCOMPARE(engine.command(), QByteArray("run -i 9"));
        QCOMPARE(session->ProfilerFileName(), QStringLiteral("/tmp/cachegrind.out.1"));
        QCOMPARE(FEvents, QStringList{QStringLiteral("start ") + QString::fromUtf8(kScript)});
        QCOMPARE(session->BreakpointId(breakpoints.GetBreakpoint(1)), QStringLiteral("101"));

        // A break on the second breakpoint, then one on a line without.
        const QByteArray breakAt14 = response("run", 9, " status=\"break\" reason=\"ok\"><xdebug:message "
                                                     "filename=\"file:///srv/www/a%20b/index.php\" lineno=\"14\"/></response>");
        engine.write(packet(breakAt14));
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 10000);
        QCOMPARE(FEvents.last(), QStringLiteral("pause %1 14 %2").arg(QString::fromUtf8(kScript)).arg(int(srBreakpoint)));
        FDebugger->Run(QString::fromUtf8(kScript), rsStepOver);
        QCOMPARE(engine.command(), QByteArray("step_over -i 10"));
        engine.write(packet(response("step_over", 10, " status=\"break\" reason=\"ok\"><xdebug:message "
                                                      "filename=\"file:///srv/www/a%20b/index.php\" lineno=\"15\"/></response>")));
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 3, 10000);
        QCOMPARE(FEvents.last(), QStringLiteral("pause %1 15 %2").arg(QString::fromUtf8(kScript)).arg(int(srOk)));

        // Breakpoints during the session: remove needs an id; the 11th command.
        TBreakpoint *unsent = breakpoints.AddBreakpoint({QString::fromUtf8(kScript), 20, QString(), 0, QString()});
        // This breakpoint was added to the manager only and never sent, so the session knows no
        // engine id for it. The call returns false and sends nothing, as the next command still
        // gets id 11.
        QVERIFY(!FDebugger->RemoveBreakpoint(QString::fromUtf8(kScript), unsent));
        // Returns true once the command is on its way, without waiting for the engine's answer.
        QVERIFY(FDebugger->RemoveBreakpoint(QString::fromUtf8(kScript), breakpoints.GetBreakpoint(0)));
        const QByteArray removal = engine.command();
        QCOMPARE(removal, QByteArray("breakpoint_remove -i 11 -d 100"));
        engine.reply(removal);

        FDebugger->Stop(QString::fromUtf8(kScript));
        const QByteArray stop = engine.command();
        QCOMPARE(stop, QByteArray("stop -i 12"));
        engine.reply(stop, "status=\"stopped\" reason=\"ok\"/>");
        // Five events: the start, two pauses, then stopping and stopped. Both of the last carry
        // reason 3 for a stop asked for here, where engineEndsSession() sees 0.
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 5, 10000);
        QCOMPARE(FEvents.mid(3), (QStringList{QStringLiteral("stopping 3"), QStringLiteral("stopped 3")}));
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 10000);
    }

    // The engine ends the script: "stopping" gets "stop", then the session
    // closes; no breakpoints at all means run follows the profiler eval.
    void engineEndsSession()
    {
        listen();
        FakeEngine engine(FDebugger->Port());
        handshake(engine);
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        // "stopping" means that the script is done but the engine still waits for a last command.
        // Without the "stop" that follows, the connection would stay open.
        engine.write(packet(response("run", 6, " status=\"stopping\" reason=\"ok\"/>")));
        const QByteArray stop = engine.command();
        QCOMPARE(stop, QByteArray("stop -i 7"));
        engine.reply(stop, "status=\"stopped\" reason=\"ok\"/>");
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 10000);
        // mid(1) skips the start event. Reason 0 tells a script that ended by itself from one that
        // was stopped.
        QCOMPARE(FEvents.mid(1), (QStringList{QStringLiteral("stopping 0"), QStringLiteral("stopped 0")}));
    }

    // A profiled run learns its profile's name at the start, also when the
    // profiler has not started yet (the engine refuses eval once the script
    // ended, so a run that never breaks could not ask later).
    void profiledRunLearnsTheProfileAtItsStart()
    {
        listen();
        // Set before the engine connects, because it changes the expression the session sends as
        // its fifth command.
        FDebugger->Profiling = true;
        QString profileAtStop;
        // Replaces the handler from listen(), so this event does not reach FEvents. The session is
        // still listed at this point, and the check for an empty list only keeps first() from
        // being called without one.
        FDebugger->Events.onStoppingDebugSession = [&](QObject *, const QString &, TStopReason) {
            profileAtStop = FDebugger->Sessions().isEmpty() ? QString()
                                                           : FDebugger->Sessions().first()->ProfilerFileName();
        };
        FakeEngine engine(FDebugger->Port());
        engine.write(packet(kInit));
        for (int i = 1; i <= 4; ++i)
            engine.reply(engine.command());
        const QByteArray name = engine.command();
        // When Xdebug has no file name yet, "?:" falls back to building it. With an output
        // directory "/tmp/" and process id 42 that gives "/tmp/cachegrind.out.42"; rtrim() avoids
        // a double slash. This works only for the name pattern "cachegrind.out.%p", and any other
        // one yields false.
        QCOMPARE(name, "eval -i 5 -- " + QByteArray("xdebug_get_profiler_filename() ?: "
                                                    "(ini_get('xdebug.profiler_output_name') === 'cachegrind.out.%p' ? "
                                                    "rtrim(ini_get('xdebug.output_dir'), '/') . '/cachegrind.out.' . "
                                                    "getmypid() : false)")
                                             .toBase64());
        engine.reply(name, "><property type=\"string\" encoding=\"base64\">"
                               + QByteArray("/tmp/cachegrind.out.42").toBase64() + "</property></response>");
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        engine.write(packet(response("run", 6, " status=\"stopping\" reason=\"ok\"/>")));
        const QByteArray stop = engine.command();
        QCOMPARE(stop, QByteArray("stop -i 7"));
        // The engine has just read "stop", and the handler ran before that was sent, so the value
        // is there without a further wait.
        QCOMPARE(profileAtStop, QStringLiteral("/tmp/cachegrind.out.42"));
        engine.reply(stop, "status=\"stopped\" reason=\"ok\"/>");
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 10000);
    }

    // A command answered while the script runs leaves no timeout behind:
    // the run waits for the script as long as it takes.
    void runningScriptIsNotTimedOut()
    {
        listen();
        FakeEngine engine(FDebugger->Port());
        handshake(engine);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        // Shortened after the handshake so that a timer left running by mistake would end the
        // session soon.
        session->SetReplyTimeout(200);
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        TBreakpointManager breakpoints;
        TBreakpoint *bp = breakpoints.AddBreakpoint({QStringLiteral("/srv/www/lib.php"), 4, QString(), 0, QString()});
        // Sent as a second command while run is still without its answer. Its own answer must not
        // be taken for the end of the run.
        FDebugger->AddBreakpoint(QString::fromUtf8(kScript), bp);
        engine.reply(engine.command(), "id=\"1\"/>");
        QTRY_COMPARE_WITH_TIMEOUT(session->BreakpointId(bp), QStringLiteral("1"), 10000);
        // Nothing is timed while the script runs, so no timeout can end it.
        QCoreApplication::processEvents();
        // The run is still unanswered here. It does not count as an awaited reply, since a script
        // may take any time until its next break.
        QVERIFY(!session->AwaitsReply());
        QCOMPARE(FDebugger->Sessions().size(), 1);
        QCOMPARE(FEvents.size(), 1);
    }

    // An engine that stops answering is given up and the session ends.
    void silentEngineTimesOut()
    {
        listen();
        FakeEngine engine(FDebugger->Port());
        engine.write(packet(kInit));
        QTRY_COMPARE_WITH_TIMEOUT(FDebugger->Sessions().size(), 1, 10000);
        // The limit is set before the test reads the first command and leaves it unanswered, which
        // keeps the wait short.
        FDebugger->Sessions().first()->SetReplyTimeout(200);
        QCOMPARE(engine.command(), QByteArray("feature_set -i 1 -n multiple_sessions -v 1"));
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 10000);
        // Only the stopped event appears. There is no start, because the negotiation never got
        // past its first feature, and no stopping event before it.
        QCOMPARE(FEvents, QStringList{QStringLiteral("stopped 3")});
    }

    // The limit passes while the window's thread is busy and the answer
    // already waits unread: the engine answered, and the session goes on.
    void answerWaitingWhenTheLimitPasses()
    {
        listen();
        FakeEngine engine(FDebugger->Port());
        engine.write(packet(kInit));
        QTRY_COMPARE_WITH_TIMEOUT(FDebugger->Sessions().size(), 1, 10000);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        const QByteArray first = engine.command();
        QCOMPARE(first, QByteArray("feature_set -i 1 -n multiple_sessions -v 1"));
        QVERIFY(session->AwaitsReply());
        // Between this write and the timer below nothing may run the event loop. A QTRY macro or
        // processEvents() here would let the session read the answer, and the case under test
        // would be gone.
        engine.reply(first);
        // The answer is in the socket; the timer fires before it is read.
        auto *timer = session->findChild<QTimer *>();
        // The session's timer is found as its child object. The check for an active one proves
        // that the session was really timing this command.
        QVERIFY(timer && timer->isActive());
        // Emits the signal directly in this call, so the limit passes at an exact point without
        // any real waiting.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
        // The second feature goes out only after the first was answered, so this line proves that
        // the waiting answer was read and used.
        QCOMPARE(engine.command(), QByteArray("feature_set -i 2 -n max_data -v 32768"));
        QCOMPARE(FDebugger->Sessions().size(), 1);
        QVERIFY(session->AwaitsReply());
        QCOMPARE(FEvents, QStringList{});
    }

    // An error the engine cannot tie to a command (it names no transaction)
    // ends the command that waits for an answer; the session goes on. A
    // watch without a name is never asked for.
    void errorWithoutTransactionEndsTheCommand()
    {
        listen();
        QString watchesText;
        recordWatches(watchesText);
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        const QString script = QString::fromUtf8(kScript);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        FDebugger->AddWatch(script, QStringLiteral(" "));
        FDebugger->AddWatch(script, QStringLiteral("$a"));
        // The watch whose name is a single space was not taken into the list, so the one at index
        // 0 is $a.
        QCOMPARE(session->Watches()->Count(), 1);
        FDebugger->RefreshWatches(script, 1);
        const QByteArray self = engine.command();
        QCOMPARE(self, QByteArray("property_get -n $this -i 7"));
        engine.reply(self, "><error code=\"300\"><message><![CDATA[can not get property]]></message></error></response>");
        QCOMPARE(engine.command(), QByteArray("property_get -n $a -i 8"));
        // Written out by hand because response() always adds a transaction id, and its absence is
        // the case here. The session can only tie such an error to the command it is waiting for,
        // number 8.
        engine.write(packet("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<response xmlns=\"urn:debugger_protocol_v1\" "
                            "command=\"property_get\"><error code=\"3\"><message><![CDATA[invalid or missing "
                            "options]]></message></error></response>"));
        // The watch's command ended: the session goes on to the constant.
        const QByteArray lookup = engine.command();
        // A name that cannot be read as a property is next tried as a constant, so a failed read
        // costs one more command before the watch is settled.
        QVERIFY2(lookup.startsWith("eval -i 9 -- "), lookup.constData());
        // The value the lookup expression yields for a constant that is not defined;
        // viewRequestLines() shows the whole expression. The watch then ends up invalid and
        // without a value.
        engine.reply(lookup, ">" + prop("", "string", "_C_N_O_V_A_L_") + "</response>");
        QTRY_COMPARE_WITH_TIMEOUT(watchesText, QStringLiteral("$a=!"), 10000);
        QVERIFY(!session->IsBusy());
        QVERIFY(!session->AwaitsReply());
        QCOMPARE(session->Watches()->Item(0)->FullName, QStringLiteral("$a"));
        QCOMPARE(FDebugger->Sessions().size(), 1);
    }

    void setVarValueLines_data()
    {
        // The columns are what the user types, the type announced with "-t" (none when empty) and
        // the PHP text sent, before its base64 encoding.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("int") << "42" << QByteArray("int") << QByteArray("42");
        QTest::newRow("float") << "1.5" << QByteArray("float") << QByteArray("1.5");
        // "true" is sent as 1, the form in which a value of type bool goes over the wire.
        QTest::newRow("bool") << "true" << QByteArray("bool") << QByteArray("1");
        QTest::newRow("quoted") << "'abc'" << QByteArray() << QByteArray("'abc'");
        // Text that is neither a number, a bool nor quoted gets quotes around it, so that PHP
        // reads it as a string and not as the name of a constant.
        QTest::newRow("bare text stays whole") << "abc" << QByteArray() << QByteArray("'abc'");
        QTest::newRow("bare text escaped") << "it's \\" << QByteArray() << QByteArray("'it\\'s \\\\'");
        QTest::newRow("UTF-8") << QString::fromUtf8("'é'") << QByteArray() << QByteArray("'\xc3\xa9'");
    }
    void setVarValueLines()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, sent);
        listen();
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        bool success = false;
        FDebugger->Events.onSetVarValue = [&](QObject *, const QString &, bool ok) { success = ok; };
        // Sessions took their copy of the handlers when accepted.
        FDebugger->SetVarValue(QString::fromUtf8(kScript), QStringLiteral("$a"), value);
        const QByteArray line = engine.command();
        // "-l" counts the encoded text and not the value: 42 becomes "NDI=", so the line reads
        // "property_set -n $a -t int -i 7 -l 4 -- NDI=".
        const QByteArray b64 = sent.toBase64();
        QCOMPARE(line, "property_set -n $a" + (type.isEmpty() ? QByteArray() : " -t " + type) + " -i 7 -l " + QByteArray::number(b64.size()) + " -- " + b64);
    }

    // The view requests: depth set first, a call stack asked while the
    // locals are read waits (queued once), watches with the constant
    // lookup, and the 11th command's id.
    void viewRequestLines()
    {
        listen();
        QList<int> callStackCounts;
        QString localsText, watchesText;
        FDebugger->Events.onLocalVars = [&](QObject *, TWatches *list) { localsText = list->GetValuesText(); };
        FDebugger->Events.onCallStackValues = [&](QObject *, const QString &, TCallStackList *list) {
            // Hiding {main} changes the text and the shown frames but not Count(), which is why
            // the count below is 2 while the text has one line.
            list->HideMain = true;
            callStackCounts << list->Count();
            FEvents << QStringLiteral("stack ") + list->GetText();
        };
        recordWatches(watchesText);
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        const QString script = QString::fromUtf8(kScript);
        TXDebuggerInstance *session = FDebugger->Sessions().first();

        // The handshake set depth 1, so depth 2 needs a feature_set before the locals. MaxDepth()
        // gives the new value at once, before the engine has confirmed it.
        FDebugger->RefreshLocals(script, 2);
        QCOMPARE(session->MaxDepth(), 2);
        FDebugger->GetCallStack(script);
        FDebugger->GetCallStack(script);
        // The session is busy with the locals, so the stack has to wait its turn. The second
        // request adds nothing, since one answer serves both.
        QCOMPARE(session->RequestQueue(), QStringList{QStringLiteral("callstack")});
        const QByteArray depth = engine.command();
        QCOMPARE(depth, QByteArray("feature_set -i 7 -n max_depth -v 2"));
        engine.reply(depth);
        const QByteArray context = engine.command();
        QCOMPARE(context, QByteArray("context_get -i 8"));
        engine.reply(context, "context=\"0\">" + prop("$a", "int", "1") + "</response>");
        QTRY_COMPARE_WITH_TIMEOUT(localsText, QStringLiteral("1"), 10000);

        // The queued call stack: depth 4 (an argument's members, no
        // deeper), the stack, the depth set back.
        const QByteArray deep = engine.command();
        QCOMPARE(deep, QByteArray("feature_set -i 9 -n max_depth -v 4"));
        engine.reply(deep);
        const QByteArray stack = engine.command();
        // debug_backtrace() lists the innermost call first. The slice drops that first entry, the
        // frame of the eval itself, and the reversal puts the outermost frame in front, the order
        // the reply below uses.
        QCOMPARE(stack, "eval -i 10 -- " + b64("array_reverse(array_slice(debug_backtrace(0), 1))"));
        engine.reply(stack, "><property type=\"array\" children=\"1\">"
                            + frame("0", "{main}", "/srv/www/a b/index.php", 7)
                            + frame("1", "foo", "/srv/www/a b/index.php", 3, prop("$x", "int", "1"))
                            + "</property></response>");
        QTRY_COMPARE_WITH_TIMEOUT(callStackCounts, QList<int>{2}, 10000);
        QCOMPARE(FEvents.last(), QStringLiteral("stack index.php\\foo(1)"));
        const QByteArray back = engine.command();
        // The greater depth is for the stack alone. Left in place, it would make later reads of
        // locals and watches fetch more than was asked for.
        QCOMPARE(back, QByteArray("feature_set -i 11 -n max_depth -v 2"));
        // The session stays busy until this last answer, so no view request can slip in while the
        // depth is still that of the stack.
        QVERIFY(session->IsBusy());
        engine.reply(back);
        QTRY_VERIFY_WITH_TIMEOUT(!session->IsBusy(), 10000);

        // Watches: $this first, a variable, then a constant that the engine
        // cannot read as a property, whose name is only a string literal.
        FDebugger->AddWatch(script, QStringLiteral("$a"));
        // The name holds quotes and code on purpose: put into the lookup unescaped, it would close
        // the string and run die() in the script being debugged.
        FDebugger->AddWatch(script, QStringLiteral("X')||die('"));
        FDebugger->RefreshWatches(script, 2);
        const QByteArray self = engine.command();
        QCOMPARE(self, QByteArray("property_get -n $this -i 12"));
        // $this does not exist outside an object, so an error here is ordinary, and the session
        // goes on to the watches themselves.
        engine.reply(self, "><error code=\"300\"><message><![CDATA[can not get property]]></message></error></response>");
        const QByteArray a = engine.command();
        QCOMPARE(a, QByteArray("property_get -n $a -i 13"));
        engine.reply(a, ">" + prop("$a", "int", "5") + "</response>");
        const QByteArray odd = engine.command();
        QCOMPARE(odd, QByteArray("property_get -n X')||die(' -i 14"));
        engine.reply(odd, "><error code=\"300\"><message><![CDATA[can not get property]]></message></error></response>");
        const QByteArray lookup = engine.command();
        // Each quote in the name has a backslash before it, so PHP sees one string that is not a
        // defined constant, and the expression gives the marker value.
        QCOMPARE(lookup, "eval -i 15 -- " + b64("defined('X\\')||die(\\'') ? constant('X\\')||die(\\'') : '_C_N_O_V_A_L_'"));
        engine.reply(lookup, ">" + prop("", "string", "_C_N_O_V_A_L_") + "</response>");
        QTRY_COMPARE_WITH_TIMEOUT(watchesText, QStringLiteral("$a=5 X')||die('=!"), 10000);
    }

    // An expression is evaluated only when its variables exist in the
    // context, which the session reads itself.
    void evaluateChecksVariables_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        // $a is in the locals that the test sends and $g in the globals, so $b and $c are the
        // missing ones. Missing names are listed in the order of the expression, and an empty
        // result stands for an expression that may run.
        QTest::newRow("one undefined") << "$a + $b" << "Variable $b not defined in this context";
        QTest::newRow("two undefined") << "$c + $b" << "Variables $c,$b not defined in this context";
        QTest::newRow("a global") << "$a + $g" << "";
    }
    void evaluateChecksVariables()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        listen();
        // The refactoring engine lists variables once code insight has
        // parsed something.
        TPHPFileIncluder includer;
        includer.OnGetFileText = [](TPHPFileIncluder *, const QString &, bool &handled, int &, qint64 &,
                                    TEditorLines **, QStringList &) { handled = false; };
        TCodeInsight insight;
        insight.SetFileIncluder(&includer);
        bool parsed = false;
        insight.OnParsed = [&] { parsed = true; };
        insight.SetFileName(testsupport::sandboxDir() + QStringLiteral("/unit1.php"));
        insight.SetSource({QStringLiteral("<?php"), QStringLiteral("$a = 1;")});
        insight.StartParse();
        // Parsing goes on in the background, so both the signal and the end of the work are
        // awaited before the refactoring object relies on it.
        QTRY_VERIFY_WITH_TIMEOUT(parsed && !insight.IsBusy(), 20000);
        TRefactoring refactoring;
        refactoring.SetCodeInsight(&insight);
        FDebugger->SetRefactoring(&refactoring);
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        const QString script = QString::fromUtf8(kScript);
        // As the code editor's hints ask it, through the hub's evaluator.
        QStringList answers;
        TDebugEvaluator evaluator([this] { return FDebugger.get(); });
        // No session runs for this file, so the answer comes at once, without a value and without
        // a command to the engine.
        evaluator.Evaluate(QStringLiteral("/srv/www/other.php"), expression, [&](bool hasValue, const QString &value) {
            answers << QStringLiteral("none %1 %2").arg(hasValue).arg(value);
        });
        QCOMPARE(answers, QStringList{QStringLiteral("none 0 ")});
        answers.clear();
        evaluator.Evaluate(script, expression, [&](bool hasValue, const QString &value) {
            answers << (hasValue ? QStringLiteral("=") : QStringLiteral("!")) + value;
        });
        const QByteArray locals = engine.command();
        QCOMPARE(locals, QByteArray("context_get -i 7"));
        engine.reply(locals, "context=\"0\">" + prop("$a", "int", "1") + "</response>");
        const QByteArray globals = engine.command();
        // Context 1 follows the locals of context 0, and only with both read can a name count as
        // undefined. $g would otherwise be refused in the third row.
        QCOMPARE(globals, QByteArray("context_get -c 1 -i 8"));
        engine.reply(globals, "context=\"1\">" + prop("$g", "int", "2") + "</response>");
        if (!result.isEmpty()) {
            // The evaluator passes on only that there is no value. The text that explains why is
            // checked below through the session's own handler.
            QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList{QStringLiteral("!")}, 10000);
            QString text;
            FDebugger->SetEvaluateHandler(script, [&](QObject *, TWatch *watch, bool &) { text = watch->Value; });
            // Asks a second time, and both contexts are read afresh, so the loop below has to
            // answer two more commands.
            FDebugger->Evaluate(script, expression, false);
            for (const QByteArray reply : {QByteArray("context=\"0\">" + prop("$a", "int", "1") + "</response>"),
                                           QByteArray("context=\"1\">" + prop("$g", "int", "2") + "</response>")})
                engine.reply(engine.command(), reply);
            QTRY_COMPARE_WITH_TIMEOUT(text, result, 10000);
            return;
        }
        const QByteArray eval = engine.command();
        // Reached only by the row with defined variables: two context reads as 7 and 8, then the
        // expression itself as 9.
        QCOMPARE(eval, "eval -i 9 -- " + expression.toUtf8().toBase64());
        engine.reply(eval, ">" + prop("", "int", "3") + "</response>");
        QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList{QStringLiteral("=3")}, 10000);
    }

    // The breakpoint link reaches every running session; closing the
    // debugger sends stop to the engine.
    void breakpointLinkAndClose()
    {
        listen();
        TBreakpointManager breakpoints;
        FakeEngine engine(FDebugger->Port());
        handshake(engine);
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        TBreakpoint *bp = breakpoints.AddBreakpoint({QStringLiteral("/srv/www/lib.php"), 4, QString(), 0, QString()});
        // Called through the link interface, whose methods take no script name and so are not
        // bound to one session.
        static_cast<TBreakpointDebuggerLink *>(FDebugger.get())->AddBreakpoint(bp);
        const QByteArray set = engine.command();
        QCOMPARE(set, QByteArray("breakpoint_set -i 7 -t line -s enabled -f file:///srv/www/lib.php -n 4"));
        engine.reply(set, "id=\"55\"/>");
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        QTRY_COMPARE_WITH_TIMEOUT(session->BreakpointId(bp), QStringLiteral("55"), 10000);
        bp->SetPassCount(2);
        static_cast<TBreakpointDebuggerLink *>(FDebugger.get())->UpdateBreakpoint(bp);
        // An update repeats the whole description of the breakpoint together with the engine's id
        // 55, so a pass count set later appears as "-h 2 -o %".
        QCOMPARE(engine.command(), QByteArray("breakpoint_update -i 8 -d 55 -t line -s enabled -f file:///srv/www/lib.php -n 4 -h 2 -o %"));
        // Destroys the debugger while the script runs. The stop command has to be written out
        // before the socket closes, or the engine would go on with the script.
        FDebugger.reset();
        QCOMPARE(engine.command(), QByteArray("stop -i 9"));
        // Only the start event: closing the debugger this way reports neither stopping nor
        // stopped.
        QCOMPARE(FEvents.size(), 1);
    }

    // A breakpoint deleted before the engine named it: the later id is
    // removed from the engine and tied to nothing; one changed meanwhile is
    // updated once named.
    void breakpointAnsweredAfterItsDeletion()
    {
        listen();
        TBreakpointManager breakpoints;
        FakeEngine engine(FDebugger->Port());
        handshake(engine);
        QCOMPARE(engine.command(), QByteArray("run -i 6"));
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        auto *link = static_cast<TBreakpointDebuggerLink *>(FDebugger.get());
        TBreakpoint *gone = breakpoints.AddBreakpoint({QStringLiteral("/srv/www/lib.php"), 4, QString(), 0, QString()});
        link->AddBreakpoint(gone);
        const QByteArray set = engine.command();
        QVERIFY(set.startsWith("breakpoint_set -i 7 "));
        // There is no engine id to remove yet, so nothing is sent now, as the next command with id
        // 8 shows. The session has to remember the removal until the answer to command 7 comes.
        link->RemoveBreakpoint(gone);
        breakpoints.DeleteBreakpoint(gone, false);
        TBreakpoint *changed = breakpoints.AddBreakpoint({QStringLiteral("/srv/www/lib.php"), 9, QString(), 0, QString()});
        link->AddBreakpoint(changed);
        const QByteArray second = engine.command();
        QVERIFY(second.startsWith("breakpoint_set -i 8 "));
        changed->SetEnabled(false);
        // Also held back: an update needs the engine's id, which comes with the answer to command
        // 8.
        link->UpdateBreakpoint(changed);
        // Answers command 7 after command 8 was already sent, so answers must be matched by
        // transaction id and not by which breakpoint came last.
        engine.reply(set, "id=\"55\"/>");
        QCOMPARE(engine.command(), QByteArray("breakpoint_remove -i 9 -d 55"));
        // Id 55 must not land on the breakpoint that is still waiting for its own.
        QCOMPARE(session->BreakpointId(changed), QString());
        engine.reply(second, "id=\"56\"/>");
        QCOMPARE(engine.command(),
                 QByteArray("breakpoint_update -i 10 -d 56 -t line -s disabled -f file:///srv/www/lib.php -n 9"));
        QCOMPARE(session->BreakpointId(changed), QStringLiteral("56"));
    }

    // A member of $this that the engine cannot read shows the engine's
    // message as the watch's value; a member after it is not found.
    void thisMemberReadFails()
    {
        listen();
        QString watchesText;
        recordWatches(watchesText);
        FakeEngine engine(FDebugger->Port());
        breakAtLine3(engine);
        const QString script = QString::fromUtf8(kScript);
        FDebugger->AddWatch(script, QStringLiteral("$this->var"));
        FDebugger->AddWatch(script, QStringLiteral("$this->obj->x"));
        FDebugger->RefreshWatches(script, 1);
        const QByteArray self = engine.command();
        QCOMPARE(self, QByteArray("property_get -n $this -i 7"));
        // $this arrives with both members in it, yet the session asks for each again by its full
        // name, and those second reads are the ones that fail.
        engine.reply(self, ">" + prop("$this", "object", QByteArray(),
                                      prop("var", "int", "5") + prop("obj", "object", QByteArray(), prop("x", "int", "1")))
                               + "</response>");
        const QByteArray error = "><error code=\"300\"><message><![CDATA[can not get property]]></message></error></response>";
        const QByteArray var = engine.command();
        QCOMPARE(var, QByteArray("property_get -n $this->var -i 8"));
        engine.reply(var, error);
        const QByteArray obj = engine.command();
        QCOMPARE(obj, QByteArray("property_get -n $this->obj -i 9"));
        engine.reply(obj, error);
        // The first watch has no "!", so it counts as valid with the engine's message as its value
        // and "Error" as its type. The second needed a member of the object that could not be
        // read, so it is invalid and empty.
        QTRY_COMPARE_WITH_TIMEOUT(watchesText, QStringLiteral("$this->var=can not get property $this->obj->x=!"), 10000);
        TXDebuggerInstance *session = FDebugger->Sessions().first();
        QCOMPARE(session->Watches()->Item(0)->TypeName, QStringLiteral("Error"));
    }

    // PHP's backtrace as the session reads it: arguments as parameters, an
    // include frame, a leading {main} of the script; the shown frames
    // follow the text lines whether {main} is hidden or not.
    void callStackFromBacktrace()
    {
        // Needs no socket, as the reply goes straight to the reader. The second frame has its
        // arguments before its function name, so the reader must not depend on the order of the
        // properties.
        const QByteArray xml = response("eval", 3, "><property type=\"array\" children=\"1\">"
            "<property name=\"0\" type=\"array\" children=\"1\">" + prop("file", "string", "/w/index.php")
            + "<property name=\"line\" type=\"int\"><![CDATA[8]]></property>" + prop("function", "string", "foo")
            + prop("args", "array", QByteArray(), prop("0", "int", "1")) + "</property>"
            "<property name=\"1\" type=\"array\" children=\"1\">" + prop("file", "string", "/w/index.php")
            + "<property name=\"line\" type=\"int\"><![CDATA[3]]></property>"
            + prop("args", "array", QByteArray(), prop("0", "string", "/w/lib.php"))
            + prop("function", "string", "include") + "</property></property></response>");
        TXMLTronHelper reply(xml);
        TCallStackList list;
        // The script's path makes the reader put a {main} frame in front, so two frames in the
        // reply become three in the list.
        reply.ReadCallStack(&list, QStringLiteral("/w/index.php"));
        QCOMPARE(list.GetText(), QStringLiteral("index.php\\{main}\r\nindex.php\\foo(1)\r\nindex.php\\include(lib.php)"));
        list.HideMain = true;
        QCOMPARE(list.GetText(), QStringLiteral("index.php\\foo(1)\r\nindex.php\\include(lib.php)"));
        QCOMPARE(list.ShownFrames().size(), 2);
        QCOMPARE(list.ShownFrames().at(1)->Line, 3);
        QCOMPARE(list.ShownFrames().at(1)->IncludeFile, QStringLiteral("/w/lib.php"));
    }

    // Frames as an engine (or anything on the debugger port) may report
    // them, "file|line|function" a line: the line -2147483648 is no place in
    // the file. The frame stays, without a line; the Call Stack's Toggle
    // Breakpoint makes nothing there (View Source opens the file at its
    // first line, counting back from 1).
    void callStackFrameLineBelowOne()
    {
        // Trimmed first, because a line end at the close of the file would add an empty third
        // entry.
        const QList<QByteArray> lines = fixture("callstack-frame-line-intmin.txt").trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QByteArray frames;
        for (int i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).split('|');
            QCOMPARE(fields.size(), 3);
            // -2147483648 is the smallest int, so toInt() still reads it and does not fall back to
            // 0. The 0 checked below thus comes from the reader.
            frames += frame(QByteArray::number(i), fields.at(2), fields.at(0), fields.at(1).toInt());
        }
        TXMLTronHelper reply(response("eval", 3, "><property type=\"array\" children=\"1\">" + frames
                                                     + "</property></response>"));
        TCallStackList list;
        reply.ReadCallStack(&list, QString());
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(0)->Function, QStringLiteral("foo"));
        // 0 stands for a frame without a line. The function and the frame's place in the list are
        // kept.
        QCOMPARE(list.Item(0)->Line, 0);
        QCOMPARE(list.Item(1)->Line, 3);

        // The Call Stack works on the shared breakpoint manager, so it is emptied first for the
        // count of 0 at the end to mean anything.
        BreakpointManager().DeleteAll();
        TCallStack stack;
        stack.SetTreeEnabled(true);
        list.HideMain = true;
        stack.SetCallStack(&list);
        // The list holds two frames, but with HideMain only one row is shown, the one without a
        // line.
        QCOMPARE(stack.RowCount(), 1);
        QCOMPARE(stack.RowFrame(0).Line, 0);
        // ToggleBreakpoint() works on the current row. Without a selection the test would pass for
        // the wrong reason.
        stack.Tree()->setCurrentItem(stack.Tree()->topLevelItem(0));
        stack.ToggleBreakpoint();
        QCOMPARE(BreakpointManager().Count(), 0);
    }
};

// The moc include after this is needed because the class with Q_OBJECT is declared in a .cpp file
// and not in a header.
TESSALY_TEST(tst_dbgpsession)
#include "tst_dbgpsession.moc"
