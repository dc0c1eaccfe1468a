<?php
  class test
  {
    public $param1;

    function method($param1,&$param2)
    {
      echo $param1;
    }
  }

  $b=new test();
  $b->method(1,$a);

?>
