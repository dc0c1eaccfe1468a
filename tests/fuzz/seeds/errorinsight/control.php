<html><body>
<?php
// a plain comment
# a hash comment
/* a block
   comment */
$total = 0;
for ($i = 0, $j = 10; $i < $j; $i++, $j--) {
    $total += $i * 2 - $j / 3 % 4;
    if ($total > 100) break;
    elseif ($total >= 50) continue 1;
    else $total .= '';
}
foreach ($list as $key => &$value) {
    $value <<= 1; $value >>= 2; $value |= 4; $value &= 8; $value ^= 16;
}
while (false): endwhile;
if ($a): echo 1; elseif ($b): echo 2; else: echo 3; endif;
switch ($x) {
    case 1:
    case 'two';
        break;
    default:
        die("no");
}
do { $x--; } while ($x > 0);
declare(ticks=1);
$r = $a or $b xor $c and !$d || $e && $f;
$cast = (int) "1" + (float) '2.5' . (string) 3 . (bool) 0 . (array) null . (object) array();
list($one, , $three) = array(1, 2, 3);
unset($one, $three);
$isset = isset($a, $b) && empty($c);
$f = @file('x');
$g = $h ? $i : $j;
global $config;
static $counter = 0, $other = -1;
$n = 0x1F + 017 + 1.5e3 - .5 + 7E-10;
$m = $a <> $b || $a != $b || $a === $b || $a !== $b || $a <= $b;
eval('return 1;');
include 'a.php'; include_once "b.php"; require('c.php'); require_once dirname(__FILE__) . '/d.php';
?>
<p>tail</p>
<?php echo "done";
