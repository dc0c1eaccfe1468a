<?php
  class baseclass
  {
    function comeon()
    {
      echo "base";
    }
  }

  class derivedclass extends baseclass
  {
    function comeon()
    {
      echo "inherited";
    }
  }
?>
