<?php
  class baseclass
  {
    function mymethod()
    {
      echo "base";
    }
  }

  class derivedclass extends baseclass
  {
    function mymethod()
    {
      echo "inherited";
    }
  }
?>
