<?php
/**
 * Vorn component library: the base every unit builds on.
 *
 * A component class publishes a property by a public getter and setter
 * pair (getCaption / setCaption); an optional defaultCaption() gives the
 * value the property has when it is not set. Properties whose names start
 * with "On" are PHP events, those starting with "jsOn" JavaScript events.
 * Members that are reachable as properties but not published use the
 * read / write prefixes instead (readOwner, writeControlState).
 */

if (!defined('VORN_ROOT')) {
    define('VORN_ROOT', __DIR__);
}

// The states a component can be in (a set of bits in ControlState).
define('csLoading', 1);
define('csDesigning', 2);
define('csDestroying', 4);

// Alignments of a control inside its parent.
define('alNone', 'alNone');
define('alTop', 'alTop');
define('alBottom', 'alBottom');
define('alLeft', 'alLeft');
define('alRight', 'alRight');
define('alClient', 'alClient');

// Whether scripts raise exceptions for errors of the library.
global $exceptions_enabled;
if (!isset($exceptions_enabled)) {
    $exceptions_enabled = true;
}

class EVornError extends Exception
{
}

class EPropertyNotFound extends EVornError
{
}

/**
 * Loads a unit of the library once. A unit is named by its path below the
 * library's folder, by an absolute path, by a path relative to the file
 * that calls use_unit (a unit of the user's own beside the page or in
 * another folder of the project, so that the project can move), or by a
 * path the include path finds.
 */
function use_unit($unit)
{
    $candidates = array();
    if ($unit !== '' && ($unit[0] === '/' || preg_match('/^[A-Za-z]:[\\\\\/]/', $unit))) {
        $candidates[] = $unit;
    } else {
        $candidates[] = VORN_ROOT . '/' . $unit;
        $trace = debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS, 1);
        $caller = isset($trace[0]['file']) ? $trace[0]['file'] : '';
        if ($caller !== '') {
            $candidates[] = dirname($caller) . '/' . $unit;
        }
        $resolved = stream_resolve_include_path($unit);
        if ($resolved !== false) {
            $candidates[] = $resolved;
        }
    }
    foreach ($candidates as $file) {
        if (is_file($file)) {
            require_once $file;
            return;
        }
    }
    throw new EVornError("Cannot find unit \"$unit\"");
}

if (!function_exists('each')) {
    /**
     * The key and value at an array's internal pointer, which then moves
     * on; false at the end. The designer's value-list scripts walk the
     * lists a component method answers with it.
     * @return array|false
     */
    function each(array &$array)
    {
        $key = key($array);
        if ($key === null) {
            return false;
        }
        $value = current($array);
        next($array);
        return array(1 => $value, 'value' => $value, 0 => $key, 'key' => $key);
    }
}

/**
 * Writes a text into HTML with its special characters escaped.
 * @return string
 */
function html($text)
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

/** The root of the class tree: published properties through get/set. */
class VornObject
{
    public function __get($name)
    {
        foreach (array('get', 'read') as $prefix) {
            $method = $prefix . $name;
            if (method_exists($this, $method)) {
                return $this->$method();
            }
        }
        throw new EPropertyNotFound('Property ' . get_class($this) . '::' . $name . ' not found');
    }

    public function __set($name, $value)
    {
        foreach (array('set', 'write') as $prefix) {
            $method = $prefix . $name;
            if (method_exists($this, $method)) {
                $this->$method($value);
                return;
            }
        }
        throw new EPropertyNotFound('Property ' . get_class($this) . '::' . $name . ' not found');
    }

    public function __isset($name)
    {
        return method_exists($this, 'get' . $name) || method_exists($this, 'read' . $name);
    }

    /**
     * Unpublished properties a form file may still set (through their
     * write method): settings the IDE puts there for a run of its own.
     * @return array
     */
    public function readRunTimeSettings()
    {
        return array();
    }

    public function className()
    {
        return get_class($this);
    }

    public function inheritsFrom($class)
    {
        return $this instanceof $class;
    }
}

/** An object whose published properties are stored with its owner. */
class Persistent extends VornObject
{
    /** @var Persistent */
    protected $_owner = null;

    /** @return Persistent */
    public function readOwner()
    {
        return $this->_owner;
    }

    /** Copies the published properties of another object of this class. */
    public function assignTo(Persistent $dest)
    {
        foreach (get_class_methods($this) as $method) {
            if (str_starts_with($method, 'get') && method_exists($dest, 'set' . substr($method, 3))) {
                $setter = 'set' . substr($method, 3);
                $dest->$setter($this->$method());
            }
        }
    }
}

/** The font of a control, printed as CSS. */
class Font extends Persistent
{
    protected $_family = 'Verdana';
    protected $_size = '10px';
    protected $_color = '';
    protected $_weight = '';
    protected $_style = '';
    protected $_align = 'taNone';

    public function __construct(Persistent $owner = null)
    {
        $this->_owner = $owner;
    }

    public function getFamily() { return $this->_family; }
    public function setFamily($value) { $this->_family = (string)$value; }
    public function defaultFamily() { return 'Verdana'; }
    public function getSize() { return $this->_size; }
    public function setSize($value) { $this->_size = (string)$value; }
    public function defaultSize() { return '10px'; }
    public function getColor() { return $this->_color; }
    public function setColor($value) { $this->_color = (string)$value; }
    public function defaultColor() { return ''; }
    public function getWeight() { return $this->_weight; }
    public function setWeight($value) { $this->_weight = (string)$value; }
    public function defaultWeight() { return ''; }
    public function getStyle() { return $this->_style; }
    public function setStyle($value) { $this->_style = (string)$value; }
    public function defaultStyle() { return ''; }
    public function getAlign() { return $this->_align; }
    public function setAlign($value) { $this->_align = (string)$value; }
    public function defaultAlign() { return 'taNone'; }

    /**
     * The CSS declarations of the font.
     * @return string
     */
    public function readFontString()
    {
        $css = 'font-family: ' . $this->_family . '; font-size: ' . $this->_size . ';';
        if ($this->_color !== '') {
            $css .= ' color: ' . $this->_color . ';';
        }
        if ($this->_weight !== '') {
            $css .= ' font-weight: ' . $this->_weight . ';';
        }
        if ($this->_style !== '') {
            $css .= ' font-style: ' . $this->_style . ';';
        }
        $aligns = array('taLeft' => 'left', 'taCenter' => 'center', 'taRight' => 'right', 'taJustify' => 'justify');
        if (isset($aligns[$this->_align])) {
            $css .= ' text-align: ' . $aligns[$this->_align] . ';';
        }
        return $css;
    }
}

/** A named object that owns other components. */
class Component extends Persistent
{
    protected $_name = '';
    protected $_controlstate = 0;
    protected $_tag = 0;
    /** @var Component[] */
    protected $_components = array();

    public function __construct(Component $aowner = null)
    {
        if ($aowner !== null) {
            $aowner->insertComponent($this);
        }
    }

    public function getName() { return $this->_name; }
    public function setName($value) { $this->_name = (string)$value; }
    public function defaultName() { return ''; }
    public function getTag() { return $this->_tag; }
    public function setTag($value) { $this->_tag = (int)$value; }
    public function defaultTag() { return 0; }

    public function readControlState() { return $this->_controlstate; }
    public function writeControlState($value) { $this->_controlstate = (int)$value; }

    public function readComponents() { return $this->_components; }
    public function readComponentCount() { return count($this->_components); }

    /** Takes a component into this one's list of owned components. */
    public function insertComponent(Component $component)
    {
        if ($component->_owner !== null && $component->_owner !== $this && $component->_owner instanceof Component) {
            $component->_owner->removeComponent($component);
        }
        $component->_owner = $this;
        if (!in_array($component, $this->_components, true)) {
            $this->_components[] = $component;
        }
    }

    public function removeComponent(Component $component)
    {
        $index = array_search($component, $this->_components, true);
        if ($index !== false) {
            array_splice($this->_components, $index, 1);
            $component->_owner = null;
        }
    }

    /** @return Component */
    public function findComponent($name)
    {
        foreach ($this->_components as $component) {
            if ($component->_name === $name) {
                return $component;
            }
        }
        return null;
    }

    /** Called after the properties were set. */
    public function loaded()
    {
    }

    /**
     * Reads the form file of the unit (its last extension replaced by
     * ".xml.php"): this component's properties and the components on it.
     */
    public function loadResource($filename)
    {
        require_once __DIR__ . '/resources.inc.php';
        $reader = new FormResourceReader();
        $reader->load($this, $filename);
    }

    /**
     * Prints what the page's head needs for this component: its style
     * rules and its script, each in its element when there is any.
     */
    public function dumpHeaderCode()
    {
        ob_start();
        $this->dumpCSS();
        $css = (string)ob_get_clean();
        if ($css !== '') {
            echo "<style type=\"text/css\">\n" . $css . "</style>\n";
        }
        ob_start();
        $this->dumpJavascript();
        $script = (string)ob_get_clean();
        if ($script !== '') {
            echo "<script type=\"text/javascript\">\n" . $script . "</script>\n";
        }
    }

    /** Prints the component's style rules (no style element around them). */
    public function dumpCSS()
    {
    }

    /** Prints the component's JavaScript (no script element around it). */
    public function dumpJavascript()
    {
    }

    /**
     * Whether the component is shown in the designer.
     * @return bool
     */
    public function isDesigning()
    {
        return ($this->_controlstate & csDesigning) === csDesigning;
    }

    /**
     * Design-time styles of the class (name => value).
     * @return array
     */
    public function readControlStyle()
    {
        return array();
    }

    /**
     * Looks a linked component up by name among the owner's components and the globals.
     * @return mixed
     */
    protected function fixupComponent($value)
    {
        if (!is_string($value) || $value === '') {
            return $value;
        }
        if ($this->_owner instanceof Component) {
            $found = $this->_owner->findComponent($value);
            if ($found !== null) {
                return $found;
            }
        }
        if (isset($GLOBALS[$value]) && $GLOBALS[$value] instanceof Component) {
            return $GLOBALS[$value];
        }
        return $value;
    }
}

/** A component that prints HTML in a rectangle of its page. */
class Control extends Component
{
    protected $_left = 0;
    protected $_top = 0;
    protected $_width = 75;
    protected $_height = 25;
    protected $_caption = '';
    protected $_color = '';
    protected $_hint = '';
    protected $_visible = true;
    protected $_enabled = true;
    protected $_align = alNone;
    protected $_onclick = '';
    protected $_jsonclick = '';
    /** @var Control */
    protected $_parent = null;
    /** @var Font */
    protected $_font;

    public function __construct(Component $aowner = null)
    {
        $this->_font = new Font($this);
        parent::__construct($aowner);
    }

    public function getLeft() { return $this->_left; }
    public function setLeft($value) { $this->_left = (int)$value; }
    public function defaultLeft() { return 0; }
    public function getTop() { return $this->_top; }
    public function setTop($value) { $this->_top = (int)$value; }
    public function defaultTop() { return 0; }
    public function getWidth() { return $this->_width; }
    public function setWidth($value) { $this->_width = (int)$value; }
    public function getHeight() { return $this->_height; }
    public function setHeight($value) { $this->_height = (int)$value; }
    /**
     * The control's caption. A Label prints it as HTML, so markup in it
     * is markup of the page (the HTML editor edits it); the other controls
     * print it as text. Text a visitor posted (an Edit's Text) goes into a
     * Label's caption escaped with html(), so markup typed by the visitor
     * shows as typed and never runs: $this->Label1->Caption =
     * html($this->Edit1->Text);
     * @return string
     */
    public function getCaption() { return $this->_caption; }
    public function setCaption($value) { $this->_caption = (string)$value; }
    public function defaultCaption() { return ''; }
    public function getColor() { return $this->_color; }
    public function setColor($value) { $this->_color = (string)$value; }
    public function defaultColor() { return ''; }
    public function getHint() { return $this->_hint; }
    public function setHint($value) { $this->_hint = (string)$value; }
    public function defaultHint() { return ''; }
    public function getVisible() { return $this->_visible; }
    public function setVisible($value) { $this->_visible = self::toBool($value); }
    public function defaultVisible() { return true; }
    public function getEnabled() { return $this->_enabled; }
    public function setEnabled($value) { $this->_enabled = self::toBool($value); }
    public function defaultEnabled() { return true; }
    public function getAlign() { return $this->_align; }
    public function setAlign($value) { $this->_align = (string)$value; }
    public function defaultAlign() { return alNone; }
    /** @return Font */
    public function getFont() { return $this->_font; }
    public function setFont($value)
    {
        if ($value instanceof Font) {
            $value->assignTo($this->_font);
        }
    }
    public function getOnClick() { return $this->_onclick; }
    public function setOnClick($value) { $this->_onclick = (string)$value; }
    public function defaultOnClick() { return ''; }
    public function getjsOnClick() { return $this->_jsonclick; }
    public function setjsOnClick($value) { $this->_jsonclick = (string)$value; }
    public function defaultjsOnClick() { return ''; }

    /** @return Control */
    public function readParent() { return $this->_parent; }
    public function writeParent($value)
    {
        if ($this->_parent instanceof FocusControl) {
            $this->_parent->removeControl($this);
        }
        $this->_parent = $value instanceof Control ? $value : null;
        if ($this->_parent instanceof FocusControl) {
            $this->_parent->addControl($this);
        }
    }

    /**
     * "0", "false" and "" read as false, everything else as true.
     * @return bool
     */
    public static function toBool($value)
    {
        if (is_string($value)) {
            $value = strtolower(trim($value));
            return !($value === '' || $value === '0' || $value === 'false');
        }
        return (bool)$value;
    }

    /**
     * The CSS of the control's own box (size, colour, font).
     * @return string
     */
    protected function readBoxStyle()
    {
        $css = 'width: ' . $this->_width . 'px; height: ' . $this->_height . 'px; ' . $this->_font->readFontString();
        if ($this->_color !== '') {
            $css .= ' background-color: ' . $this->_color . ';';
        }
        return $css;
    }

    /**
     * The onclick attribute that calls the JavaScript event, if any.
     * @return string
     */
    protected function readJSEvents()
    {
        return $this->_jsonclick !== '' ? ' onclick="return ' . html($this->_jsonclick) . '(event)"' : '';
    }

    /**
     * Whether the browser shows the control, so that its form posts its
     * field: it and every control around it are visible.
     * @return bool
     */
    public function readShownOnPage()
    {
        for ($control = $this; $control !== null; $control = $control->_parent) {
            if (!$control->_visible) {
                return false;
            }
        }
        return true;
    }

    /**
     * Whether the fields its page's form posted back hold the control's
     * value: a named control the browser showed and let the user change
     * (a disabled field is never posted, so it keeps its own value).
     * @return bool
     */
    protected function postsValue()
    {
        return $this->_name !== '' && $this->_enabled && $this->readShownOnPage();
    }

    /**
     * Takes the value the user gave the control from the fields its page's
     * form posted back (field names are control names). Controls without a
     * value of their own take nothing.
     */
    public function restorePostedValue(array $posted)
    {
    }

    /** Prints the control when it is visible (always in the designer). */
    public function show()
    {
        if ($this->_visible || $this->isDesigning()) {
            $this->dumpContents();
        }
    }

    /** Prints the control's HTML. */
    public function dumpContents()
    {
    }
}

/** A control that holds other controls. */
class FocusControl extends Control
{
    /** @var Control[] */
    protected $_controls = array();

    public function addControl(Control $control)
    {
        if (!in_array($control, $this->_controls, true)) {
            $this->_controls[] = $control;
        }
    }

    public function removeControl(Control $control)
    {
        $index = array_search($control, $this->_controls, true);
        if ($index !== false) {
            array_splice($this->_controls, $index, 1);
        }
    }

    public function readControls()
    {
        return $this->_controls;
    }

    public function readControlStyle()
    {
        return array('csAcceptsControls' => '1');
    }

    /** Controls without a parent of their own belong to their owner. */
    public function insertComponent(Component $component)
    {
        parent::insertComponent($component);
        if ($component instanceof Control && $component->readParent() === null) {
            $component->writeParent($this);
        }
    }

    /** Prints every child control at its place. */
    protected function dumpChildren()
    {
        foreach ($this->_controls as $control) {
            $style = 'position: absolute; left: ' . $control->getLeft() . 'px; top: ' . $control->getTop()
                . 'px; width: ' . $control->getWidth() . 'px; height: ' . $control->getHeight() . 'px;';
            echo '<div id="' . html($control->getName()) . '_outer" style="' . $style . '">' . "\n";
            $control->show();
            echo "</div>\n";
        }
    }
}

/** What every page has: the template it may be printed through. */
abstract class CustomPage extends FocusControl
{
    protected $_templateengine = '';
    protected $_templatefilename = '';

    /**
     * A page printed through a template: "VornTemplate" prints the HTML
     * template file (TemplateFilename) with each component tag
     * "<class:php id=Name>...</class:php>" replaced by that component.
     * @return string
     */
    public function getTemplateEngine() { return $this->_templateengine; }
    public function setTemplateEngine($value) { $this->_templateengine = (string)$value; }
    public function defaultTemplateEngine() { return ''; }
    /**
     * The template file; "*" stands for the unit's path without its extension.
     * @return string
     */
    public function getTemplateFilename() { return $this->_templatefilename; }
    public function setTemplateFilename($value) { $this->_templatefilename = (string)$value; }
    public function defaultTemplateFilename() { return ''; }
}
