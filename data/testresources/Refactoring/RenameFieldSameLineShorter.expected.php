<?php
class myClass
{
  public $leg;
}

$obj = new myClass();
$obj->leg = 20;
$obj->leg = $obj->leg + 5;
$result = $obj->leg;
?>
