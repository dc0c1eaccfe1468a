<?php

  class Superclass
  {
     public $param1;
  }

  class test extends Superclass
  {
  }
?>
