<?php
/**
 * Vorn component library: pages and data modules.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A web page: the root component that prints the whole document. */
class Page extends FocusControl
{
    protected string $_doctype = 'dtNone';
    protected string $_encoding = 'UTF-8';
    /** The page's language: "(default)", or the language of the translation read last. */
    protected string $_language = '(default)';
    protected string $_activelayer = '';
    protected string $_oncreate = '';
    protected string $_onbeforeshow = '';

    private const DOCTYPES = [
        'dtXHTML_1_0_Strict' => ['html', '-//W3C//DTD XHTML 1.0 Strict//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd'],
        'dtXHTML_1_0_Transitional' => ['html', '-//W3C//DTD XHTML 1.0 Transitional//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'],
        'dtXHTML_1_0_Frameset' => ['html', '-//W3C//DTD XHTML 1.0 Frameset//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd'],
        'dtHTML_4_01_Strict' => ['HTML', '-//W3C//DTD HTML 4.01//EN', 'http://www.w3.org/TR/html4/strict.dtd'],
        'dtHTML_4_01_Transitional' => ['HTML', '-//W3C//DTD HTML 4.01 Transitional//EN', 'http://www.w3.org/TR/html4/loose.dtd'],
        'dtHTML_4_01_Frameset' => ['HTML', '-//W3C//DTD HTML 4.01 Frameset//EN', 'http://www.w3.org/TR/html4/frameset.dtd'],
        'dtXHTML_1_1' => ['html', '-//W3C//DTD XHTML 1.1//EN', 'http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd'],
    ];

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 400;
        $this->_height = 300;
        $this->_color = '';
    }

    public function getWidth(): int { return $this->_width; }
    public function setWidth($value): void { $this->_width = (int)$value; }
    public function defaultWidth(): int { return 400; }
    public function getHeight(): int { return $this->_height; }
    public function setHeight($value): void { $this->_height = (int)$value; }
    public function defaultHeight(): int { return 300; }
    public function getDocType(): string { return $this->_doctype; }
    public function setDocType($value): void { $this->_doctype = (string)$value; }
    public function defaultDocType(): string { return 'dtNone'; }
    public function getEncoding(): string { return $this->_encoding; }
    public function setEncoding($value): void { $this->_encoding = (string)$value; }
    public function defaultEncoding(): string { return 'UTF-8'; }
    public function getLanguage(): string { return $this->_language; }
    public function setLanguage($value): void { $this->_language = (string)$value; }
    public function defaultLanguage(): string { return '(default)'; }
    public function getActiveLayer(): string { return $this->_activelayer; }
    public function setActiveLayer($value): void { $this->_activelayer = (string)$value; }
    public function defaultActiveLayer(): string { return ''; }
    public function getOnCreate(): string { return $this->_oncreate; }
    public function setOnCreate($value): void { $this->_oncreate = (string)$value; }
    public function defaultOnCreate(): string { return ''; }
    public function getOnBeforeShow(): string { return $this->_onbeforeshow; }
    public function setOnBeforeShow($value): void { $this->_onbeforeshow = (string)$value; }
    public function defaultOnBeforeShow(): string { return ''; }

    /** Calls the page's PHP event handler of that name, when it has one. */
    protected function callEvent(string $handler, array $params = []): void
    {
        if ($handler !== '' && method_exists($this, $handler)) {
            $this->$handler($this, $params);
        }
    }

    public function loaded(): void
    {
        parent::loaded();
        $this->callEvent($this->_oncreate);
    }

    /** Prints the document: declaration, head with every component's header code, body with the controls. */
    public function show(): void
    {
        $this->callEvent($this->_onbeforeshow);
        $xhtml = false;
        if (isset(self::DOCTYPES[$this->_doctype])) {
            [$root, $public, $system] = self::DOCTYPES[$this->_doctype];
            $xhtml = $root === 'html';
            echo '<!DOCTYPE ' . $root . ' PUBLIC "' . $public . '" "' . $system . '">' . "\n";
        }
        echo $xhtml ? '<html xmlns="http://www.w3.org/1999/xhtml">' : '<html>', "\n";
        echo "<head>\n";
        echo '<meta http-equiv="Content-Type" content="text/html; charset=' . html($this->_encoding) . '"' . ($xhtml ? ' />' : '>') . "\n";
        echo '<title>' . html($this->_caption) . "</title>\n";
        foreach ($this->_components as $component) {
            $component->dumpHeaderCode();
        }
        echo "</head>\n";
        $style = $this->_color !== '' ? ' style="background-color: ' . html($this->_color) . ';"' : '';
        echo '<body' . $style . ">\n";
        echo '<div id="' . html($this->_name) . '" style="position: relative; width: ' . $this->_width
            . 'px; height: ' . $this->_height . 'px;">' . "\n";
        $this->dumpChildren();
        echo "</div>\n</body>\n</html>\n";
    }
}

/** A page for small screens: the same document with a viewport for the device. */
class MPage extends Page
{
    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 320;
        $this->_height = 480;
    }

    public function defaultWidth(): int { return 320; }
    public function defaultHeight(): int { return 480; }

    public function dumpHeaderCode(): void
    {
        echo '<meta name="viewport" content="width=device-width, initial-scale=1">' . "\n";
    }

    public function show(): void
    {
        ob_start();
        parent::show();
        $page = (string)ob_get_clean();
        // The viewport belongs in the head, before the page's title.
        ob_start();
        $this->dumpHeaderCode();
        $viewport = (string)ob_get_clean();
        echo preg_replace('/<title>/', $viewport . '<title>', $page, 1);
    }
}

/** A container of non-visual components; prints nothing. */
class DataModule extends Component
{
    protected string $_oncreate = '';

    public function getOnCreate(): string { return $this->_oncreate; }
    public function setOnCreate($value): void { $this->_oncreate = (string)$value; }
    public function defaultOnCreate(): string { return ''; }

    public function readControlStyle(): array
    {
        return ['csAcceptsControls' => '1'];
    }

    public function show(): void
    {
    }
}
