<?php
/**
 * Vorn component library: the image list, which lends its pictures to the
 * components whose items name them by an index.
 */

require_once __DIR__ . '/vorn.inc.php';

/**
 * A list of pictures by key (the ImageList editor writes a key and a file
 * name per picture; file names are relative to the page). It prints
 * nothing itself.
 */
class ImageList extends Component
{
    /** @var array<string|int, string> */
    protected $_images = array();

    public function getImages() { return $this->_images; }
    public function setImages($value)
    {
        $this->_images = array();
        foreach (is_array($value) ? $value : array() as $key => $file) {
            if (is_scalar($file) && (string)$file !== '') {
                $this->_images[$key] = (string)$file;
            }
        }
    }
    public function defaultImages() { return array(); }

    /**
     * The file of the picture of that key; "" when the list has none.
     * @return string
     */
    public function readImage($key)
    {
        if (isset($this->_images[$key])) {
            return $this->_images[$key];
        }
        return isset($this->_images[(string)$key]) ? $this->_images[(string)$key] : '';
    }

    /**
     * An img element of the picture of that key; "" when the list has none.
     * @return string
     */
    public function imageTag($key, $alt = '')
    {
        $file = $this->readImage($key);
        if ($file === '') {
            return '';
        }
        return '<img src="' . html($file) . '" alt="' . html($alt) . '" style="vertical-align: middle; border: 0;" />';
    }
}
