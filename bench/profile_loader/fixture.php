<?php
// A small request with the shapes real pages have: classes with
// constructors and private helpers, static calls, recursion, an include,
// and many calls of library functions.
require_once __DIR__ . '/fixture_lib.php';

class Renderer
{
    private $items = array();

    function __construct($count)
    {
        for ($i = 0; $i < $count; $i++)
            $this->items[] = Util::label($i);
    }

    function render()
    {
        $out = '';
        foreach ($this->items as $i => $item)
            $out .= $this->_row($i, $item);
        return $out;
    }

    private function _row($i, $item)
    {
        return '<tr><td>' . htmlspecialchars(strtoupper($item)) . '</td><td>' . fib($i % 7) . '</td></tr>';
    }
}

function fib($n)
{
    return $n < 2 ? $n : fib($n - 1) + fib($n - 2);
}

$r = new Renderer(30);
echo strlen($r->render()), "\n";
