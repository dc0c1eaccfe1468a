<?php
/**
 * Vorn component library: panels, images and timers.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A box that holds other controls. */
class Panel extends FocusControl
{
    protected $_borderstyle = 'bsNone';

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 41;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 41; }
    public function getBorderStyle() { return $this->_borderstyle; }
    public function setBorderStyle($value) { $this->_borderstyle = (string)$value; }
    public function defaultBorderStyle() { return 'bsNone'; }

    public function dumpContents()
    {
        $border = $this->_borderstyle === 'bsSingle' ? ' border: 1px solid #808080;' : '';
        // In the designer an empty panel still shows where it is.
        if ($border === '' && $this->isDesigning()) {
            $border = ' border: 1px dashed #a0a0a0;';
        }
        echo '<div id="' . html($this->_name) . '" style="position: relative; ' . $this->readBoxStyle() . $border
            . '"' . $this->readJSEvents() . ">\n";
        if ($this->_caption !== '') {
            echo html($this->_caption) . "\n";
        }
        $this->dumpChildren();
        echo "</div>\n";
    }
}

/** A picture from a file or a web address. */
class Image extends Control
{
    protected $_imagesource = '';
    protected $_stretch = false;
    protected $_alt = '';

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 105;
        $this->_height = 105;
    }

    public function defaultWidth() { return 105; }
    public function defaultHeight() { return 105; }
    public function getImageSource() { return $this->_imagesource; }
    public function setImageSource($value) { $this->_imagesource = (string)$value; }
    public function defaultImageSource() { return ''; }
    public function getStretch() { return $this->_stretch; }
    public function setStretch($value) { $this->_stretch = self::toBool($value); }
    public function defaultStretch() { return false; }
    public function getAlt() { return $this->_alt; }
    public function setAlt($value) { $this->_alt = (string)$value; }
    public function defaultAlt() { return ''; }

    public function readControlStyle()
    {
        return array('csSlowRedraw' => '1');
    }

    public function dumpContents()
    {
        if ($this->_imagesource === '') {
            $border = $this->isDesigning() ? ' border: 1px dashed #a0a0a0;' : '';
            echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle() . $border . '"></div>' . "\n";
            return;
        }
        $size = $this->_stretch ? ' width="' . $this->_width . '" height="' . $this->_height . '"' : '';
        echo '<img id="' . html($this->_name) . '" src="' . html($this->_imagesource) . '" alt="' . html($this->_alt)
            . '"' . $size . $this->readJSEvents() . ' />' . "\n";
    }
}

/** Runs JavaScript at intervals; it has no picture on the page. */
class Timer extends Component
{
    protected $_interval = 1000;
    protected $_enabled = true;
    protected $_jsontimer = '';

    public function getInterval() { return $this->_interval; }
    public function setInterval($value) { $this->_interval = max(1, (int)$value); }
    public function defaultInterval() { return 1000; }
    public function getEnabled() { return $this->_enabled; }
    public function setEnabled($value) { $this->_enabled = Control::toBool($value); }
    public function defaultEnabled() { return true; }
    public function getjsOnTimer() { return $this->_jsontimer; }
    public function setjsOnTimer($value) { $this->_jsontimer = (string)$value; }
    public function defaultjsOnTimer() { return ''; }

    public function dumpJavascript()
    {
        // The event names a JavaScript function; anything else is not code to print.
        if ($this->_enabled && preg_match('/^[A-Za-z_$][A-Za-z0-9_$]*$/', $this->_jsontimer) === 1
            && !$this->isDesigning()) {
            echo 'window.setInterval(function () { ' . $this->_jsontimer . '(null); }, ' . $this->_interval . ");\n";
        }
    }
}
