<?php
$width = 10;                                                                              // the width in columns
$height = 20;                                                                             # the height in lines
$area = $width * $height;                                                                 // the area
// a comment on a line of its own stays where it is
echo $area;
?>
