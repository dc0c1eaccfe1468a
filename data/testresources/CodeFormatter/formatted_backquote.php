<?php
function listing($dir)
{
   $out = `ls -l $dir`;
   return $out;
}
?>
