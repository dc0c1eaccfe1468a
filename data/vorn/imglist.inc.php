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
    protected array $_images = [];

    public function getImages(): array { return $this->_images; }
    public function setImages($value): void
    {
        $this->_images = [];
        foreach (is_array($value) ? $value : [] as $key => $file) {
            if (is_scalar($file) && (string)$file !== '') {
                $this->_images[$key] = (string)$file;
            }
        }
    }
    public function defaultImages(): array { return []; }

    /** The file of the picture of that key; "" when the list has none. */
    public function readImage(int|string $key): string
    {
        return $this->_images[$key] ?? $this->_images[(string)$key] ?? '';
    }

    /** An img element of the picture of that key; "" when the list has none. */
    public function imageTag(int|string $key, string $alt = ''): string
    {
        $file = $this->readImage($key);
        if ($file === '') {
            return '';
        }
        return '<img src="' . html($file) . '" alt="' . html($alt) . '" style="vertical-align: middle; border: 0;" />';
    }
}
