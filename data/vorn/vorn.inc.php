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
const csLoading = 1;
const csDesigning = 2;
const csDestroying = 4;

// Alignments of a control inside its parent.
const alNone = 'alNone';
const alTop = 'alTop';
const alBottom = 'alBottom';
const alLeft = 'alLeft';
const alRight = 'alRight';
const alClient = 'alClient';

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
function use_unit(string $unit): void
{
    $candidates = [];
    if ($unit !== '' && ($unit[0] === '/' || preg_match('/^[A-Za-z]:[\\\\\/]/', $unit))) {
        $candidates[] = $unit;
    } else {
        $candidates[] = VORN_ROOT . '/' . $unit;
        $caller = debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS, 1)[0]['file'] ?? '';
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
     */
    function each(array &$array): array|false
    {
        $key = key($array);
        if ($key === null) {
            return false;
        }
        $value = current($array);
        next($array);
        return [1 => $value, 'value' => $value, 0 => $key, 'key' => $key];
    }
}

/** Writes a text into HTML with its special characters escaped. */
function html(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

/** The root of the class tree: published properties through get/set. */
class VornObject
{
    public function __get(string $name): mixed
    {
        foreach (['get', 'read'] as $prefix) {
            $method = $prefix . $name;
            if (method_exists($this, $method)) {
                return $this->$method();
            }
        }
        throw new EPropertyNotFound('Property ' . static::class . '::' . $name . ' not found');
    }

    public function __set(string $name, mixed $value): void
    {
        foreach (['set', 'write'] as $prefix) {
            $method = $prefix . $name;
            if (method_exists($this, $method)) {
                $this->$method($value);
                return;
            }
        }
        throw new EPropertyNotFound('Property ' . static::class . '::' . $name . ' not found');
    }

    public function __isset(string $name): bool
    {
        return method_exists($this, 'get' . $name) || method_exists($this, 'read' . $name);
    }

    /**
     * Unpublished properties a form file may still set (through their
     * write method): settings the IDE puts there for a run of its own.
     */
    public function readRunTimeSettings(): array
    {
        return [];
    }

    public function className(): string
    {
        return static::class;
    }

    public function inheritsFrom(string $class): bool
    {
        return $this instanceof $class;
    }
}

/** An object whose published properties are stored with its owner. */
class Persistent extends VornObject
{
    protected ?Persistent $_owner = null;

    public function readOwner(): ?Persistent
    {
        return $this->_owner;
    }

    /** Copies the published properties of another object of this class. */
    public function assignTo(Persistent $dest): void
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
    protected string $_family = 'Verdana';
    protected string $_size = '10px';
    protected string $_color = '';
    protected string $_weight = '';
    protected string $_style = '';
    protected string $_align = 'taNone';

    public function __construct(?Persistent $owner = null)
    {
        $this->_owner = $owner;
    }

    public function getFamily(): string { return $this->_family; }
    public function setFamily($value): void { $this->_family = (string)$value; }
    public function defaultFamily(): string { return 'Verdana'; }
    public function getSize(): string { return $this->_size; }
    public function setSize($value): void { $this->_size = (string)$value; }
    public function defaultSize(): string { return '10px'; }
    public function getColor(): string { return $this->_color; }
    public function setColor($value): void { $this->_color = (string)$value; }
    public function defaultColor(): string { return ''; }
    public function getWeight(): string { return $this->_weight; }
    public function setWeight($value): void { $this->_weight = (string)$value; }
    public function defaultWeight(): string { return ''; }
    public function getStyle(): string { return $this->_style; }
    public function setStyle($value): void { $this->_style = (string)$value; }
    public function defaultStyle(): string { return ''; }
    public function getAlign(): string { return $this->_align; }
    public function setAlign($value): void { $this->_align = (string)$value; }
    public function defaultAlign(): string { return 'taNone'; }

    /** The CSS declarations of the font. */
    public function readFontString(): string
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
        $aligns = ['taLeft' => 'left', 'taCenter' => 'center', 'taRight' => 'right', 'taJustify' => 'justify'];
        if (isset($aligns[$this->_align])) {
            $css .= ' text-align: ' . $aligns[$this->_align] . ';';
        }
        return $css;
    }
}

/** A named object that owns other components. */
class Component extends Persistent
{
    protected string $_name = '';
    protected int $_controlstate = 0;
    protected int $_tag = 0;
    /** @var Component[] */
    protected array $_components = [];

    public function __construct(?Component $aowner = null)
    {
        if ($aowner !== null) {
            $aowner->insertComponent($this);
        }
    }

    public function getName(): string { return $this->_name; }
    public function setName($value): void { $this->_name = (string)$value; }
    public function defaultName(): string { return ''; }
    public function getTag(): int { return $this->_tag; }
    public function setTag($value): void { $this->_tag = (int)$value; }
    public function defaultTag(): int { return 0; }

    public function readControlState(): int { return $this->_controlstate; }
    public function writeControlState($value): void { $this->_controlstate = (int)$value; }

    public function readComponents(): array { return $this->_components; }
    public function readComponentCount(): int { return count($this->_components); }

    /** Takes a component into this one's list of owned components. */
    public function insertComponent(Component $component): void
    {
        if ($component->_owner !== null && $component->_owner !== $this && $component->_owner instanceof Component) {
            $component->_owner->removeComponent($component);
        }
        $component->_owner = $this;
        if (!in_array($component, $this->_components, true)) {
            $this->_components[] = $component;
        }
    }

    public function removeComponent(Component $component): void
    {
        $index = array_search($component, $this->_components, true);
        if ($index !== false) {
            array_splice($this->_components, $index, 1);
            $component->_owner = null;
        }
    }

    public function findComponent(string $name): ?Component
    {
        foreach ($this->_components as $component) {
            if ($component->_name === $name) {
                return $component;
            }
        }
        return null;
    }

    /** Called after the properties were set. */
    public function loaded(): void
    {
    }

    /**
     * Reads the form file of the unit (its last extension replaced by
     * ".xml.php"): this component's properties and the components on it.
     */
    public function loadResource(string $filename): void
    {
        require_once __DIR__ . '/resources.inc.php';
        (new FormResourceReader())->load($this, $filename);
    }

    /**
     * Prints what the page's head needs for this component: its style
     * rules and its script, each in its element when there is any.
     */
    public function dumpHeaderCode(): void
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
    public function dumpCSS(): void
    {
    }

    /** Prints the component's JavaScript (no script element around it). */
    public function dumpJavascript(): void
    {
    }

    /** Whether the component is shown in the designer. */
    public function isDesigning(): bool
    {
        return ($this->_controlstate & csDesigning) === csDesigning;
    }

    /** Design-time styles of the class (name => value). */
    public function readControlStyle(): array
    {
        return [];
    }

    /** Looks a linked component up by name among the owner's components and the globals. */
    protected function fixupComponent(mixed $value): mixed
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
    protected int $_left = 0;
    protected int $_top = 0;
    protected int $_width = 75;
    protected int $_height = 25;
    protected string $_caption = '';
    protected string $_color = '';
    protected string $_hint = '';
    protected bool $_visible = true;
    protected bool $_enabled = true;
    protected string $_align = alNone;
    protected string $_onclick = '';
    protected string $_jsonclick = '';
    protected ?Control $_parent = null;
    protected Font $_font;

    public function __construct(?Component $aowner = null)
    {
        $this->_font = new Font($this);
        parent::__construct($aowner);
    }

    public function getLeft(): int { return $this->_left; }
    public function setLeft($value): void { $this->_left = (int)$value; }
    public function defaultLeft(): int { return 0; }
    public function getTop(): int { return $this->_top; }
    public function setTop($value): void { $this->_top = (int)$value; }
    public function defaultTop(): int { return 0; }
    public function getWidth(): int { return $this->_width; }
    public function setWidth($value): void { $this->_width = (int)$value; }
    public function getHeight(): int { return $this->_height; }
    public function setHeight($value): void { $this->_height = (int)$value; }
    /**
     * The control's caption. A Label prints it as HTML, so markup in it
     * is markup of the page (the HTML editor edits it); the other controls
     * print it as text. Text a visitor posted (an Edit's Text) goes into a
     * Label's caption escaped with html(), so markup typed by the visitor
     * shows as typed and never runs: $this->Label1->Caption =
     * html($this->Edit1->Text);
     */
    public function getCaption(): string { return $this->_caption; }
    public function setCaption($value): void { $this->_caption = (string)$value; }
    public function defaultCaption(): string { return ''; }
    public function getColor(): string { return $this->_color; }
    public function setColor($value): void { $this->_color = (string)$value; }
    public function defaultColor(): string { return ''; }
    public function getHint(): string { return $this->_hint; }
    public function setHint($value): void { $this->_hint = (string)$value; }
    public function defaultHint(): string { return ''; }
    public function getVisible(): bool { return $this->_visible; }
    public function setVisible($value): void { $this->_visible = self::toBool($value); }
    public function defaultVisible(): bool { return true; }
    public function getEnabled(): bool { return $this->_enabled; }
    public function setEnabled($value): void { $this->_enabled = self::toBool($value); }
    public function defaultEnabled(): bool { return true; }
    public function getAlign(): string { return $this->_align; }
    public function setAlign($value): void { $this->_align = (string)$value; }
    public function defaultAlign(): string { return alNone; }
    public function getFont(): Font { return $this->_font; }
    public function setFont($value): void
    {
        if ($value instanceof Font) {
            $value->assignTo($this->_font);
        }
    }
    public function getOnClick(): string { return $this->_onclick; }
    public function setOnClick($value): void { $this->_onclick = (string)$value; }
    public function defaultOnClick(): string { return ''; }
    public function getjsOnClick(): string { return $this->_jsonclick; }
    public function setjsOnClick($value): void { $this->_jsonclick = (string)$value; }
    public function defaultjsOnClick(): string { return ''; }

    public function readParent(): ?Control { return $this->_parent; }
    public function writeParent($value): void
    {
        if ($this->_parent instanceof FocusControl) {
            $this->_parent->removeControl($this);
        }
        $this->_parent = $value instanceof Control ? $value : null;
        if ($this->_parent instanceof FocusControl) {
            $this->_parent->addControl($this);
        }
    }

    /** "0", "false" and "" read as false, everything else as true. */
    public static function toBool(mixed $value): bool
    {
        if (is_string($value)) {
            $value = strtolower(trim($value));
            return !($value === '' || $value === '0' || $value === 'false');
        }
        return (bool)$value;
    }

    /** The CSS of the control's own box (size, colour, font). */
    protected function readBoxStyle(): string
    {
        $css = 'width: ' . $this->_width . 'px; height: ' . $this->_height . 'px; ' . $this->_font->readFontString();
        if ($this->_color !== '') {
            $css .= ' background-color: ' . $this->_color . ';';
        }
        return $css;
    }

    /** The onclick attribute that calls the JavaScript event, if any. */
    protected function readJSEvents(): string
    {
        return $this->_jsonclick !== '' ? ' onclick="return ' . html($this->_jsonclick) . '(event)"' : '';
    }

    /**
     * Whether the browser shows the control, so that its form posts its
     * field: it and every control around it are visible.
     */
    public function readShownOnPage(): bool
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
     */
    protected function postsValue(): bool
    {
        return $this->_name !== '' && $this->_enabled && $this->readShownOnPage();
    }

    /**
     * Takes the value the user gave the control from the fields its page's
     * form posted back (field names are control names). Controls without a
     * value of their own take nothing.
     */
    public function restorePostedValue(array $posted): void
    {
    }

    /** Prints the control when it is visible (always in the designer). */
    public function show(): void
    {
        if ($this->_visible || $this->isDesigning()) {
            $this->dumpContents();
        }
    }

    /** Prints the control's HTML. */
    public function dumpContents(): void
    {
    }
}

/** A control that holds other controls. */
class FocusControl extends Control
{
    /** @var Control[] */
    protected array $_controls = [];

    public function addControl(Control $control): void
    {
        if (!in_array($control, $this->_controls, true)) {
            $this->_controls[] = $control;
        }
    }

    public function removeControl(Control $control): void
    {
        $index = array_search($control, $this->_controls, true);
        if ($index !== false) {
            array_splice($this->_controls, $index, 1);
        }
    }

    public function readControls(): array
    {
        return $this->_controls;
    }

    public function readControlStyle(): array
    {
        return ['csAcceptsControls' => '1'];
    }

    /** Controls without a parent of their own belong to their owner. */
    public function insertComponent(Component $component): void
    {
        parent::insertComponent($component);
        if ($component instanceof Control && $component->readParent() === null) {
            $component->writeParent($this);
        }
    }

    /** Prints every child control at its place. */
    protected function dumpChildren(): void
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
    protected string $_templateengine = '';
    protected string $_templatefilename = '';

    /**
     * A page printed through a template: "VornTemplate" prints the HTML
     * template file (TemplateFilename) with each component tag
     * "<class:php id=Name>...</class:php>" replaced by that component.
     */
    public function getTemplateEngine(): string { return $this->_templateengine; }
    public function setTemplateEngine($value): void { $this->_templateengine = (string)$value; }
    public function defaultTemplateEngine(): string { return ''; }
    /** The template file; "*" stands for the unit's path without its extension. */
    public function getTemplateFilename(): string { return $this->_templatefilename; }
    public function setTemplateFilename($value): void { $this->_templatefilename = (string)$value; }
    public function defaultTemplateFilename(): string { return ''; }
}
