<?php
// PHP's own tokenizer over the same files as bench_language, in one
// process: reading is not timed; the best of N rounds counts, by the clock
// and by the processor time the process used.
//   php token_get_all.php [--rounds N] FILE...
$rounds = 5;
$files = [];
for ($i = 1; $i < $argc; $i++) {
    if ($argv[$i] === '--rounds' && $i + 1 < $argc) {
        $rounds = max(1, (int)$argv[++$i]);
    } else {
        $files[] = $argv[$i];
    }
}
$texts = [];
$bytes = 0;
foreach ($files as $f) {
    $t = file_get_contents($f);
    if ($t === false) {
        fwrite(STDERR, "cannot read $f\n");
        exit(2);
    }
    $texts[] = $t;
    $bytes += strlen($t);
}
function processorSeconds()
{
    $u = getrusage();
    return $u['ru_utime.tv_sec'] + $u['ru_utime.tv_usec'] / 1e6 + $u['ru_stime.tv_sec'] + $u['ru_stime.tv_usec'] / 1e6;
}
$best = INF;
$bestCpu = INF;
for ($r = 0; $r < $rounds; $r++) {
    $start = hrtime(true);
    $cpuStart = processorSeconds();
    foreach ($texts as $t) {
        $tokens = token_get_all($t);
    }
    $bestCpu = min($bestCpu, processorSeconds() - $cpuStart);
    $best = min($best, (hrtime(true) - $start) / 1e9);
}
unset($tokens);
$mb = $bytes / 1e6;
printf("%-14s %8.3f s %8.2f MB/s   cpu %8.3f s %8.2f MB/s\n", 'token_get_all', $best, $mb / $best, $bestCpu, $mb / $bestCpu);
