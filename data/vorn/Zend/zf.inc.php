<?php
/**
 * Design-time stand-ins for three Zend Framework components: their class
 * names and published properties, so that the designer can place them and
 * the object inspector can offer their property editors. The framework
 * itself does not ship with the IDE; these classes do no framework work.
 */

require_once __DIR__ . '/../vorn.inc.php';

/** An array property: arrays are kept as they are, anything else empties it. */
function zf_array_value($value): array
{
    return is_array($value) ? $value : [];
}

/** Access control: named rule sets of role and resource rules. */
class ZACL extends Component
{
    protected array $_rules = [];

    public function getRules(): array { return $this->_rules; }
    public function setRules($value): void { $this->_rules = zf_array_value($value); }
    public function defaultRules(): array { return []; }
}

/** A feed writer: authors, feed links, images and categories of a feed. */
class ZFeedWriter extends Component
{
    protected array $_authorsfeed = [];
    protected array $_feedlinksfeed = [];
    protected array $_imagesfeed = [];
    protected array $_categoriesfeed = [];

    public function getAuthorsFeed(): array { return $this->_authorsfeed; }
    public function setAuthorsFeed($value): void { $this->_authorsfeed = zf_array_value($value); }
    public function defaultAuthorsFeed(): array { return []; }
    public function getFeedLinksFeed(): array { return $this->_feedlinksfeed; }
    public function setFeedLinksFeed($value): void { $this->_feedlinksfeed = zf_array_value($value); }
    public function defaultFeedLinksFeed(): array { return []; }
    public function getImagesFeed(): array { return $this->_imagesfeed; }
    public function setImagesFeed($value): void { $this->_imagesfeed = zf_array_value($value); }
    public function defaultImagesFeed(): array { return []; }
    public function getCategoriesFeed(): array { return $this->_categoriesfeed; }
    public function setCategoriesFeed($value): void { $this->_categoriesfeed = zf_array_value($value); }
    public function defaultCategoriesFeed(): array { return []; }
}

/** A barcode: the folder of the fonts it is drawn with. */
class ZBarcode extends Component
{
    protected string $_fontpath = '';

    public function getFontPath(): string { return $this->_fontpath; }
    public function setFontPath($value): void { $this->_fontpath = (string)$value; }
    public function defaultFontPath(): string { return ''; }
}
