<?php
  class baseclass
  {
  }
  class test extends baseclass
  {
    public $param1;

    function method1($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo CONSTANT;
      echo $param1;
      echo $this->param1;
      $var1=10;
      echo $var1;
    }

    function method2($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo CONSTANT;
      echo $param1;
      $var1=10;
      echo $var1;
    }
  }
  class derived extends test
  {
  }
  $b=new test();
  $b->method2(5);
  echo CONSTANT;
?>
