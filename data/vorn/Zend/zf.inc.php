<?php
/**
 * Design-time stand-ins for three Zend Framework components: their class
 * names and published properties, so that the designer can place them and
 * the object inspector can offer their property editors. The framework
 * itself does not ship with the IDE; these classes do no framework work.
 */

require_once __DIR__ . '/../vorn.inc.php';

/**
 * An array property: arrays are kept as they are, anything else empties it.
 * @return array
 */
function zf_array_value($value)
{
    return is_array($value) ? $value : array();
}

/** Access control: named rule sets of role and resource rules. */
class ZACL extends Component
{
    protected $_rules = array();

    public function getRules() { return $this->_rules; }
    public function setRules($value) { $this->_rules = zf_array_value($value); }
    public function defaultRules() { return array(); }
}

/** A feed writer: authors, feed links, images and categories of a feed. */
class ZFeedWriter extends Component
{
    protected $_authorsfeed = array();
    protected $_feedlinksfeed = array();
    protected $_imagesfeed = array();
    protected $_categoriesfeed = array();

    public function getAuthorsFeed() { return $this->_authorsfeed; }
    public function setAuthorsFeed($value) { $this->_authorsfeed = zf_array_value($value); }
    public function defaultAuthorsFeed() { return array(); }
    public function getFeedLinksFeed() { return $this->_feedlinksfeed; }
    public function setFeedLinksFeed($value) { $this->_feedlinksfeed = zf_array_value($value); }
    public function defaultFeedLinksFeed() { return array(); }
    public function getImagesFeed() { return $this->_imagesfeed; }
    public function setImagesFeed($value) { $this->_imagesfeed = zf_array_value($value); }
    public function defaultImagesFeed() { return array(); }
    public function getCategoriesFeed() { return $this->_categoriesfeed; }
    public function setCategoriesFeed($value) { $this->_categoriesfeed = zf_array_value($value); }
    public function defaultCategoriesFeed() { return array(); }
}

/** A barcode: the folder of the fonts it is drawn with. */
class ZBarcode extends Component
{
    protected $_fontpath = '';

    public function getFontPath() { return $this->_fontpath; }
    public function setFontPath($value) { $this->_fontpath = (string)$value; }
    public function defaultFontPath() { return ''; }
}
