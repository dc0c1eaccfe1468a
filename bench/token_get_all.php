<?php
// PHP's own tokenizer over the same files as bench_language, in one
// process: reading is not timed; the best of N rounds counts.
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
$best = INF;
for ($r = 0; $r < $rounds; $r++) {
    $start = hrtime(true);
    foreach ($texts as $t) {
        $tokens = token_get_all($t);
    }
    $seconds = (hrtime(true) - $start) / 1e9;
    $best = min($best, $seconds);
}
unset($tokens);
printf("%-14s %8.3f s %8.2f MB/s\n", 'token_get_all', $best, $bytes / 1e6 / $best);
