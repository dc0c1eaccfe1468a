<?php
  class test
  {
    public $param1;
  }
?>
