<?php
class Page19 extends Page
{
  function mymethod($param1, $param2)
  {
    $localvar=100;

    echo $localvar;

    $newvar=$localvar*10;

    global $globalvar;

    echo $globalvar;
  }

  function anothermethod($param1)
  {
    global $globalvar;

    $globalvar=200;
  }
}
?>
