<?php
class Settings
{
   var $name;
   public $size = 10;
   private static $count = 0;
}
?>
