<?php
// Helpers shared by the pages of the site.

class PageCache
{
    private $entries = array();

    public function get($key)
    {
        return isset($this->entries[$key]) ? $this->entries[$key] : null;
    }

    public function set($key, $value)
    {
        $this->entries[$key] = $value;
    }
}

function common_classname($object)
{
    // The class of the object, or "none": get_class() needs an object.
    return is_object($object) ? get_class($object) : 'none';
}

function common_functions()
{
    return array('common_classname', 'common_functions');
}
