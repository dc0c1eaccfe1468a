<?php
$a=3;
if ($a>2) $b=1; else $b=2;
if ($a==1) $c='one'; elseif ($a==2) $c='two'; else $c='many';
while ($a>0) $a--;
echo $b, $c;
?>
