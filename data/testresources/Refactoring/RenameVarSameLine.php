<?php
$legolas = 4;
$legolas = $legolas - 3;
$a = $legolas;
?>
