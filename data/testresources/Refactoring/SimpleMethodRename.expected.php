<?php
class palmito
{
  function comeon()
  {
  }
}
?>
