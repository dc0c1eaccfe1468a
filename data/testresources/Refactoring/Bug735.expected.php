<?php
class Page19 extends Page
{
  function mymethod($param1, $param2)
  {
    $localvar=100;

    echo $localvar;

    $newvar=$localvar*10;

    global $nuevavar;

    echo $nuevavar;
  }

  function anothermethod($param1)
  {
    global $nuevavar;

    $nuevavar=200;
  }
}
?>
