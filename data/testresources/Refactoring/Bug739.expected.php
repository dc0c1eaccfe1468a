<?php
  class test
  {
    public $param1;

    function method($param1)
    {
      $this->extracted_method($param1);
    }

    function extracted_method($param1)
    {
       echo $param1;
    }
  }
?>
