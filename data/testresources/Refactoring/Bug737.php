<?php
  class baseclass
  {
    public $field=100;
  }

  class derivedclass extends baseclass
  {
    function method()
    {
      echo $this->field;
    }
  }

  $d=new baseclass();
?>
