<?php
    define('CONSTANT',5);
    function method1($param1)
    {
      global $globalvar;
      echo $globalvar;
      echo CONSTANT;
      echo $param1;
      $var1=10;
      echo $var1;
    }

  class superclass
  {
     public $param1;
     
     function method1($param1)
     {
        global $globalvar;
        echo $globalvar;
        echo CONSTANT;
        echo $param1;
        echo $this->param1;
        $var1 = 10;
        echo $var1;
     }
     
     function method2($param1)
     {
        global $globalvar;
        echo $globalvar;
        echo CONSTANT;
        echo $param1;
        $var1 = 10;
        echo $var1;
     }
  }

  class test extends superclass
  {


  }
  $b=new test();
  $b->param1=5;
  echo CONSTANT;
?>
