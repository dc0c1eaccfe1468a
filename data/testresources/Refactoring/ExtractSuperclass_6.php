<?php
class third extends two
{
   public $myvar;
   function myfunct()
   {
      return $this->myvar;
   }
}
?>
