<?php
  class test
  {
    public $param1;

    function method1($param1)
    {
      global $nuevavar;
      echo $nuevavar;
      echo $param1;
      $var1=10;
      echo $var1;
    }

    function method2($param1)
    {
      global $nuevavar;
      echo $nuevavar;
      echo $param1;
      $var1=10;
      echo $var1;
    }
  }
?>
