<?php
  class test
  {
    public $param1;

    function method1($param1)
    {
      echo $param1;
      $var1=10;
      echo $var1;
    }

    function method2($param1)
    {
      echo $param1;
      $nuevavar=10;
      echo $nuevavar;
    }
  }
?>
