<?php
class Util
{
    static function label($i)
    {
        return sprintf('item %03d', $i) . str_repeat('.', $i % 4);
    }
}
