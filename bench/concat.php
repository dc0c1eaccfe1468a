<?php
// Joins PHP files into one file of at least SIZE bytes (files are taken in
// turn, again from the first when they run out). A file that ends inside
// PHP code gets a closing tag, so the next file's "<?php" opens code anew.
//   php concat.php OUT SIZE FILE...
[$self, $out, $size] = array_slice($argv, 0, 3);
$files = array_slice($argv, 3);
$parts = [];
$total = 0;
for ($i = 0; $total < (int)$size; $i = ($i + 1) % count($files)) {
    $text = file_get_contents($files[$i]);
    $tokens = token_get_all($text);
    $last = end($tokens);
    if (!is_array($last) || ($last[0] !== T_INLINE_HTML && $last[0] !== T_CLOSE_TAG)) {
        $text .= "\n?>\n";
    }
    $parts[] = $text;
    $total += strlen($text);
}
file_put_contents($out, implode('', $parts));
