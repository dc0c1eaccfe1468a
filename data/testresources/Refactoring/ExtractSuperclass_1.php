<?php
class third
{
   public $myvar;
   function myfunct()
   {
      return $this->myvar;
   }
}
?>
