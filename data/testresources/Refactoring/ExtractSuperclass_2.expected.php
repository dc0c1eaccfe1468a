<?php

class fourth
{
   public $myvar;
   
   function myfunct()
   {
      return $this->myvar;
   }
}

class third extends fourth{
}
?>
