<?php
class Shape
{
const SIDES=0;
const NAME='shape';
function describe() { return strtoupper(self::NAME).'('.Shape::SIDES.')'; }
}
echo max(Shape::SIDES,1);
echo strlen(Shape::NAME);
?>
