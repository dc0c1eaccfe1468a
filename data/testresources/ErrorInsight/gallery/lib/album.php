<?php
class Album
{
    var $title;
    var $folder;
    var $extensions = array('jpg', 'jpeg', 'png', 'gif');

    function Album_files()
    {
        $files = array();
        if (!is_dir($this->folder)) return $files;
        $handle = opendir($this->folder);
        while (($name = readdir($handle)) !== false) {
            $extension = strtolower(pathinfo($name, PATHINFO_EXTENSION));
            if (in_array($extension, $this->extensions)) $files[] = $name;
        }
        closedir($handle);
        sort($files);
        return $files;
    }

    function __construct($title, $folder)
    {
        $this->title = $title;
        $this->folder = $folder;
    }

    function photos($offset, $count)
    {
        $photos = array();
        foreach (array_slice($this->Album_files(), $offset, $count) as $name) {
            $photos[] = array('name' => $name, 'thumb' => 'thumbs/' . rawurlencode($name), 'size' => @filesize($this->folder . '/' . $name));
        }
        return $photos;
    }
}
