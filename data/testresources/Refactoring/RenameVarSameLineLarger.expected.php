<?php
$legolas22 = 4;
$legolas22 = $legolas22 - 3;
$a = $legolas22;
?>
