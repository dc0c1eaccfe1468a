<?php
class third implements interface_one
{
   public $myvar;
   function myfunct()
   {
      return $this->myvar;
   }
}
?>
