<?php
$a = 'single \'quoted\' string';
$b = "double \"quoted\" string with \n escapes";
$c = "interpolated $name and {$obj->prop} and ${var} and $arr[0] and $arr[key] and $arr[$i]";
$d = "object $obj->prop->notprop and $$ and {{$x}} and \$notvar and \{$y}";
$e = `ls -l $dir`;
$f = "multi
line $string
here";
$g = <<<EOT
Heredoc with $var and {$obj->method()}
and a second line
EOT;
$h = <<<LABEL
plain heredoc text
LABEL;
$i = <<<X
X;
$j = b'binary' . b"binary2";
$k = "trailing dollar $";
$l = "{$a['key']} {$b[1][2]}";
