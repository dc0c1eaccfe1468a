<?php
/**
 * Vorn component library: pages and data modules.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A web page: the root component that prints the whole document. */
class Page extends CustomPage
{
    protected string $_doctype = 'dtNone';
    protected string $_encoding = 'UTF-8';
    /** The page's language: "(default)", or the language of the translation read last. */
    protected string $_language = '(default)';
    protected string $_activelayer = '';
    protected string $_oncreate = '';
    protected string $_onbeforeshow = '';
    protected bool $_isphonegapenabled = false;
    /** The unit whose form file was read (the page's own script). */
    protected string $_unitfile = '';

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
    protected function callEvent(string $handler, array $params = [], ?Component $sender = null): void
    {
        if ($handler !== '' && method_exists($this, $handler)) {
            $this->$handler($sender ?? $this, $params);
        }
    }

    /**
     * The hidden field of the page's form that names the page: a request
     * that carries it was posted by this page's own form, so its fields
     * are the values the user gave the page's controls.
     */
    public const POSTED_FIELD = 'vorn_posted_page';

    /** Whether the request is this page's own form posted back. */
    protected function isPostedBack(): bool
    {
        return ($_SERVER['REQUEST_METHOD'] ?? '') === 'POST' && !$this->isDesigning() && $this->_name !== ''
            && ($_POST[self::POSTED_FIELD] ?? null) === $this->_name;
    }

    /**
     * Every control takes the value the user gave it from the posted
     * fields, before any event runs: the events see what was typed and the
     * page is printed with it.
     */
    protected function restorePostedValues(): void
    {
        if (!$this->isPostedBack()) {
            return;
        }
        foreach ($this->_components as $component) {
            if ($component instanceof Control) {
                $component->restorePostedValue($_POST);
            }
        }
    }

    /**
     * A page posted back by one of its submit buttons (the button's name is
     * among the posted fields) runs that button's PHP click handler.
     */
    protected function processPostedClick(): void
    {
        if (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST' || $this->isDesigning()) {
            return;
        }
        foreach ($this->_components as $component) {
            if ($component instanceof Control && $component->getName() !== '' && $component->getOnClick() !== ''
                && array_key_exists($component->getName(), $_POST)) {
                $this->callEvent($component->getOnClick(), [], $component);
                return;
            }
        }
    }

    /**
     * Every action list of the page runs the action the request names, as
     * a button's click runs: after the controls took the posted values.
     */
    protected function processRequestedActions(): void
    {
        if ($this->isDesigning()) {
            return;
        }
        foreach ($this->_components as $component) {
            if ($component instanceof QActionList) {
                $component->executeRequested();
            }
        }
    }

    public function loaded(): void
    {
        parent::loaded();
        $this->callEvent($this->_oncreate);
    }

    public function loadResource(string $filename): void
    {
        $this->_unitfile = $filename;
        parent::loadResource($filename);
    }

    /**
     * The template file the page prints through: TemplateFilename with "*"
     * replaced by the unit's path without its extension, read from the
     * unit's folder when relative; "" without a template.
     */
    public function readTemplateFile(): string
    {
        if ($this->_templateengine === '' || $this->_templatefilename === '') {
            return '';
        }
        $unit = $this->_unitfile !== '' ? $this->_unitfile : (string)($_SERVER['SCRIPT_FILENAME'] ?? '');
        $info = pathinfo($unit);
        $base = ($info['dirname'] ?? '.') . '/' . ($info['filename'] ?? '');
        $name = str_replace('*', $base, $this->_templatefilename);
        if (!preg_match('~^(/|[A-Za-z]:[\\\\/])~', $name)) {
            $name = dirname($unit) . '/' . $name;
        }
        return $name;
    }

    /** The page's component of that name, without regard to case. */
    private function templateComponent(string $name): ?Component
    {
        foreach ($this->_components as $component) {
            if (strcasecmp($component->getName(), $name) === 0) {
                return $component;
            }
        }
        return null;
    }

    /** The value of an attribute in the attribute text of a tag ("" when none). */
    private static function attributeValue(string $attributes, string $name): string
    {
        $pattern = '~(?<![\w-])' . preg_quote($name, '~') . '\s*=\s*(?:"([^"]*)"|\'([^\']*)\'|([^\s"\'>/]+))~i';
        if (!preg_match($pattern, $attributes, $m)) {
            return '';
        }
        return html_entity_decode($m[1] !== '' ? $m[1] : ($m[2] ?? '') . ($m[3] ?? ''), ENT_QUOTES | ENT_HTML5, 'UTF-8');
    }

    /**
     * Prints the template: each component tag replaced by its component's
     * HTML (a tag without a visual component prints nothing), the header
     * code of the page and its components at the end of the head, and the
     * body's content inside the one form that posts the page back.
     */
    protected function showTemplate(string $template): void
    {
        $html = preg_replace_callback(
            '~<([A-Za-z][\w.-]*):php\b((?:[^>"\']|"[^"]*"|\'[^\']*\')*?)(?:/>|>(.*?)</\1:php\s*>)~is',
            function (array $m): string {
                $component = $this->templateComponent(self::attributeValue($m[2], 'id'));
                if (!$component instanceof Control) {
                    return '';
                }
                ob_start();
                $component->show();
                return rtrim((string)ob_get_clean(), "\n");
            },
            $template
        );
        ob_start();
        $this->dumpHeaderCode();
        foreach ($this->_components as $component) {
            $component->dumpHeaderCode();
        }
        $header = (string)ob_get_clean();
        $head = stripos($html, '</head>');
        $html = $head !== false ? substr_replace($html, $header, $head, 0) : $header . $html;
        // The form names the page, as an ordinary page's does: a post of it
        // gives the controls the values the visitor typed.
        $open = '<form id="' . html($this->_name) . '_form" method="post" action="" style="margin: 0;">'
            . '<input type="hidden" name="' . self::POSTED_FIELD . '" value="' . html($this->_name) . '" />';
        if (preg_match('~<body\b[^>]*>~i', $html, $body, PREG_OFFSET_CAPTURE)) {
            $start = $body[0][1] + strlen($body[0][0]);
            $end = strripos($html, '</body>');
            if ($end === false || $end < $start) {
                $end = strlen($html);
            }
            $html = substr($html, 0, $start) . $open . substr($html, $start, $end - $start) . '</form>' . substr($html, $end);
        } else {
            $html = $open . $html . '</form>';
        }
        echo $html;
    }

    /**
     * Whether the page is rendered for the mobile export: the IDE sets it
     * in the form file while it fetches the page. Not published: it is no
     * setting of the user's.
     */
    public function readIsPhoneGapEnabled(): bool { return $this->_isphonegapenabled; }
    public function writeIsPhoneGapEnabled($value): void { $this->_isphonegapenabled = self::toBool($value); }
    public function readRunTimeSettings(): array { return ['IsPhoneGapEnabled']; }

    /**
     * The part of the page the request asks for when the page is rendered
     * for the export: "js" (its scripts), "css" (its style rules), or ""
     * (the document).
     */
    public function readHeaderFile(): string
    {
        if (!$this->_isphonegapenabled) {
            return '';
        }
        $part = $_GET['header_file'] ?? '';
        return $part === 'js' || $part === 'css' ? $part : '';
    }

    /** The page's own rules: its box and the document's background. */
    public function dumpCSS(): void
    {
        if ($this->_color !== '') {
            echo 'body { background-color: ' . self::cssValue($this->_color) . "; }\n";
        }
        if (self::isCssName($this->_name)) {
            echo '#' . $this->_name . ' { position: relative; width: ' . $this->_width . 'px; height: '
                . $this->_height . "px; }\n";
        }
    }

    /** A value kept from closing its rule or the style element. */
    private static function cssValue(string $value): string
    {
        return str_replace([';', '{', '}', '<', '>'], '', $value);
    }

    private static function isCssName(string $name): bool
    {
        return preg_match('/^[A-Za-z_][A-Za-z0-9_-]*$/', $name) === 1;
    }

    /** Prints the meta elements of the head that come before the title. */
    protected function dumpMetaTags(bool $xhtml): void
    {
    }

    /** Prints the style rules of the page and of every component on it. */
    public function dumpPageCSS(): void
    {
        $this->dumpCSS();
        foreach ($this->_components as $component) {
            $component->dumpCSS();
        }
    }

    /** Prints the scripts of the page and of every component on it. */
    public function dumpPageJavascript(): void
    {
        $this->dumpJavascript();
        foreach ($this->_components as $component) {
            $component->dumpJavascript();
        }
    }

    /**
     * Prints the document: declaration, head with every component's header
     * code, body with the controls. Rendered for the export, the head links
     * the page's scripts and style rules as files of the page's name, and a
     * request for one of them gets only that part.
     */
    public function show(): void
    {
        $this->restorePostedValues();
        $this->processPostedClick();
        $this->processRequestedActions();
        $this->callEvent($this->_onbeforeshow);
        $template = $this->readTemplateFile();
        if ($template !== '' && !$this->isDesigning()) {
            $text = is_file($template) ? file_get_contents($template) : false;
            if ($text !== false) {
                $this->showTemplate($text);
                return;
            }
            trigger_error('The page\'s template ' . $template . ' cannot be read', E_USER_WARNING);
        }
        $part = $this->readHeaderFile();
        if ($part !== '') {
            if (!headers_sent()) {
                $type = $part === 'js' ? 'application/javascript' : 'text/css';
                header('Content-Type: ' . $type . '; charset=' . preg_replace('/[^A-Za-z0-9_.:-]/', '', $this->_encoding));
            }
            $part === 'js' ? $this->dumpPageJavascript() : $this->dumpPageCSS();
            return;
        }
        // The document says in its header which encoding it is printed in,
        // as its meta element does (a server default must not override it).
        $charset = preg_replace('/[^A-Za-z0-9_.:-]/', '', $this->_encoding);
        if (!headers_sent() && !$this->isDesigning() && $charset !== '') {
            header('Content-Type: text/html; charset=' . $charset);
        }
        $xhtml = false;
        if (isset(self::DOCTYPES[$this->_doctype])) {
            [$root, $public, $system] = self::DOCTYPES[$this->_doctype];
            $xhtml = $root === 'html';
            echo '<!DOCTYPE ' . $root . ' PUBLIC "' . $public . '" "' . $system . '">' . "\n";
        }
        $close = $xhtml ? ' />' : '>';
        echo $xhtml ? '<html xmlns="http://www.w3.org/1999/xhtml">' : '<html>', "\n";
        echo "<head>\n";
        echo '<meta http-equiv="Content-Type" content="text/html; charset=' . html($this->_encoding) . '"' . $close . "\n";
        $this->dumpMetaTags($xhtml);
        echo '<title>' . html($this->_caption) . "</title>\n";
        if ($this->_isphonegapenabled) {
            $file = rawurlencode(pathinfo((string)($_SERVER['SCRIPT_FILENAME'] ?? ''), PATHINFO_FILENAME));
            echo '<link rel="stylesheet" type="text/css" href="' . html($file . '.css') . '"' . $close . "\n";
            echo '<script type="text/javascript" src="' . html($file . '.js') . "\"></script>\n";
        } else {
            $this->dumpHeaderCode();
            foreach ($this->_components as $component) {
                $component->dumpHeaderCode();
            }
        }
        echo "</head>\n<body>\n";
        echo '<div id="' . html($this->_name) . "\">\n";
        // One form around the controls: a submit button posts the page back
        // to its own address, which runs the button's click handler.
        $form = !$this->isDesigning();
        if ($form) {
            echo '<form id="' . html($this->_name) . '_form" method="post" action="" style="margin: 0;">' . "\n";
            echo '<input type="hidden" name="' . self::POSTED_FIELD . '" value="' . html($this->_name) . '" />' . "\n";
        }
        $this->dumpChildren();
        if ($form) {
            echo "</form>\n";
        }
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

    /** The viewport for the device, before the page's title. */
    protected function dumpMetaTags(bool $xhtml): void
    {
        echo '<meta name="viewport" content="width=device-width, initial-scale=1"' . ($xhtml ? ' />' : '>') . "\n";
    }
}

/**
 * A container of non-visual components; prints nothing. Requested itself,
 * it answers as a controller: the request's "action" parameter names one of
 * its Actions, whose OnExecute handler (a method of the data module) runs.
 */
class DataModule extends Component
{
    protected string $_oncreate = '';
    /** @var array[] Each action: Action (its name), UseView, UseDefaultView, OnExecute. */
    protected array $_actions = [];
    /** The unit whose form file was read (the data module's own script). */
    protected string $_unitfile = '';

    public function getOnCreate(): string { return $this->_oncreate; }
    public function setOnCreate($value): void { $this->_oncreate = (string)$value; }
    public function defaultOnCreate(): string { return ''; }
    public function getActions(): array { return $this->_actions; }
    public function setActions($value): void { $this->_actions = is_array($value) ? array_values(array_filter($value, 'is_array')) : []; }
    public function defaultActions(): array { return []; }

    public function loadResource(string $filename): void
    {
        $this->_unitfile = $filename;
        parent::loadResource($filename);
    }

    /** Runs the requested action once the form file is read, when the request is for this unit. */
    public function loaded(): void
    {
        parent::loaded();
        if ($this->isDesigning() || $this->_unitfile === '') {
            return;
        }
        $script = (string)($_SERVER['SCRIPT_FILENAME'] ?? '');
        if ($script === '' || realpath($script) !== realpath($this->_unitfile)) {
            return;
        }
        $action = $_POST['action'] ?? $_GET['action'] ?? null;
        if (is_string($action) && $action !== '') {
            $this->executeAction($action);
        }
    }

    /**
     * Runs the OnExecute handler of the action of that name with the data
     * module as sender and the action's settings as parameters; false when
     * there is no such action or it names no method of the data module.
     */
    public function executeAction(string $name): bool
    {
        foreach ($this->_actions as $action) {
            if ((string)($action['Action'] ?? '') !== $name) {
                continue;
            }
            $handler = trim((string)($action['OnExecute'] ?? ''));
            if ($handler === '' || !method_exists($this, $handler)) {
                return false;
            }
            $this->$handler($this, $action);
            return true;
        }
        return false;
    }

    public function readControlStyle(): array
    {
        return ['csAcceptsControls' => '1'];
    }

    public function show(): void
    {
    }
}
