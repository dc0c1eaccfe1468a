<?php
function countdown($n)
{
do {
echo $n;
$n--;
} while ($n > 0);
return $n;
}
?>
