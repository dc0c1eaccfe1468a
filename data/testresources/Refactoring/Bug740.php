<?php
  class test
  {
    public $param1;

    function method($param1)
    {
      echo $param1;
    }
  }

  class newtest extends test
  {
  }
?>
