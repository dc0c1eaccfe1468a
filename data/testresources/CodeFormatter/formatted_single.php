<?php
function twice($a)
{
   return $a * 2;
}
class Box
{
   var $size;
   function getSize()
   {
      return $this->size;
   }
   function setSize($value)
   {
      $this->size = $value;
   }
}
echo twice(3);
?>
