<?php
    function method1($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo $param1;
      $var1=10;
      echo $var1;
    }
  class test
  {
    public $param1=100;

    function method1($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo $param1;
      echo $this->param1;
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
  $b->param1=5;
?>
