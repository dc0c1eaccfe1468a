<?php
$leg = 4;
$leg = $leg - 3;
$a = $leg;
?>
