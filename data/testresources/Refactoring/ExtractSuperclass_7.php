<?php
class third extends two implements interface_one
{
   public $myvar;
   function myfunct()
   {
      return $this->myvar;
   }
}
?>
