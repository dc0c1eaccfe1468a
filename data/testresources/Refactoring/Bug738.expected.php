<?php
  class baseclass
  {
    public $newfield=100;
  }

  class derivedclass extends baseclass
  {
    function method()
    {
      echo $this->newfield;
    }
  }

  $d=new baseclass();
?>
