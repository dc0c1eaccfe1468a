// A libFuzzer program for one reader (TESSALY_FUZZ_TARGET names it):
//   fuzz_<target> -max_total_time=<seconds> <work corpus> <seed folder>
// scripts/fuzz.sh runs it and keeps what it finds.

#include "tests/fuzz/FuzzReaders.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {
const TFuzzTarget *g_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Readers warn about what they refuse; thousands of inputs a second
    // would drown the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    FuzzSetup(*argc, *argv);
    g_target = FindFuzzTarget(QStringLiteral(TESSALY_FUZZ_TARGET));
    if (!g_target) {
        std::fprintf(stderr, "no fuzz target %s\n", TESSALY_FUZZ_TARGET);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_target->run(data, size);
    return 0;
}
