<?php
class Square implements Countable,ArrayAccess
{
function count() { return 4; }
}
?>
