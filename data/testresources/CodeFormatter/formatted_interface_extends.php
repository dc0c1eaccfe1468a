<?php
interface Shape extends Countable, Serializable
{
   function area();
}
?>
