<?php
function thumbnail_size($width, $height, $max = 160)
{
    if ($width <= $max && $height <= $max) return array($width, $height);
    $ratio = $width > $height ? $max / $width : $max / $height;
    return array((int)round($width * $ratio), (int)round($height * $ratio));
}

do {
    list($w, $h) = thumbnail_size(1024, 768);
    printf("%dx%d\n", $w, $h);
} while (false);
