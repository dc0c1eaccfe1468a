<?php
function next_id()
{
   static $id = 0;
   static $prefix = 'n', $step = 1;
   $id += $step;
   return $prefix . $id;
}
class Registry
{
   public static function get($name) {static $cache = array();return isset($cache[$name])? $cache[$name]: null;}
}
echo next_id();
?>
