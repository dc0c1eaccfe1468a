<?php
class Point
{
var $x;
}
function move(Point   $p,array  $steps,$scale=1): Point { return $p; }
function label(string  $name,int $size): ?string
{
return $name.$size;
}
class Mover
{
public function apply(Point $p):void { move($p, array()); }
public static function make(): static { return new self(); }
}
echo label('a',1);
?>
