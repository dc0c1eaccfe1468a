<?php
class Colors
{
const RED='#ff0000';
var $names=array('red','green','blue');
var $codes=array('red'=>Colors::RED,'green'=>'#00ff00',
'blue'=>'#0000ff');
function names($all=array('x','y')) { return $this->names; }
}
$c=new Colors();
echo count($c->names());
?>
