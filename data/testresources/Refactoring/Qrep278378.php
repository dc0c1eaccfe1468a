<?php
  class test
  {
    public $param1;

    function method1($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo $param1;
      $var1=10;
      echo $var1;
    }

    function method2($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo $param1;
      $var1=10;
      echo $var1;
    }
  }
  $b=new test();
  $b->method1(4);
?>
