<?php
class palmito
{
  function vamos()
  {
  }
}
?>
