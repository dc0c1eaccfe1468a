<?php
class myClass
{
  public $legolas;
}

$obj = new myClass();
$obj->legolas = 20;
$obj->legolas = $obj->legolas + 5;
$result = $obj->legolas;
?>
