<?php
// Theme functions: each FUNCTION returns the markup of one element.

class ThemeRegistry extends PageCache
{
    public function register($name, $callback)
    {
        $this->set($name, $callback);
    }
}

function theme_link($text, $url, $class = 'link')
{
    return '<a class="' . $class . '" href="' . $url . '">' . $text . '</a>';
}
