<?php
  class testbaseclass
  {
    public $field=100;
  }

  class derivedclass extends testbaseclass
  {
    function method()
    {
      echo $this->field;
    }
  }

  $d=new testbaseclass();
?>
