<?php
class myClass
{
  public $legolas22;
}

$obj = new myClass();
$obj->legolas22 = 20;
$obj->legolas22 = $obj->legolas22 + 5;
$result = $obj->legolas22;
?>
