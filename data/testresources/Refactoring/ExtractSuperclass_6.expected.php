<?php

class fourth extends two
{
   public $myvar;
   
   function myfunct()
   {
      return $this->myvar;
   }
}

class third extends fourth
{
}
?>
