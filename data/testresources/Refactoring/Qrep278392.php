<?php
  class test
  {
    function method1($param1)
    {
      echo $param1;
    }

  }
?>
