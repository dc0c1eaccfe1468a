<?php
/**
 * Vorn component library: pages and data modules.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A web page: the root component that prints the whole document. */
class Page extends CustomPage
{
    protected $_doctype = 'dtNone';
    protected $_encoding = 'UTF-8';
    /**
     * The page's language: "(default)", or the language of the translation read last.
     * @var string
     */
    protected $_language = '(default)';
    protected $_activelayer = '';
    protected $_oncreate = '';
    protected $_onbeforeshow = '';
    protected $_isphonegapenabled = false;
    /**
     * The unit whose form file was read (the page's own script).
     * @var string
     */
    protected $_unitfile = '';

    private static $doctypes = array(
        'dtXHTML_1_0_Strict' => array('html', '-//W3C//DTD XHTML 1.0 Strict//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd'),
        'dtXHTML_1_0_Transitional' => array('html', '-//W3C//DTD XHTML 1.0 Transitional//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'),
        'dtXHTML_1_0_Frameset' => array('html', '-//W3C//DTD XHTML 1.0 Frameset//EN', 'http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd'),
        'dtHTML_4_01_Strict' => array('HTML', '-//W3C//DTD HTML 4.01//EN', 'http://www.w3.org/TR/html4/strict.dtd'),
        'dtHTML_4_01_Transitional' => array('HTML', '-//W3C//DTD HTML 4.01 Transitional//EN', 'http://www.w3.org/TR/html4/loose.dtd'),
        'dtHTML_4_01_Frameset' => array('HTML', '-//W3C//DTD HTML 4.01 Frameset//EN', 'http://www.w3.org/TR/html4/frameset.dtd'),
        'dtXHTML_1_1' => array('html', '-//W3C//DTD XHTML 1.1//EN', 'http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd'),
    );

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 400;
        $this->_height = 300;
        $this->_color = '';
    }

    public function getWidth() { return $this->_width; }
    public function setWidth($value) { $this->_width = (int)$value; }
    public function defaultWidth() { return 400; }
    public function getHeight() { return $this->_height; }
    public function setHeight($value) { $this->_height = (int)$value; }
    public function defaultHeight() { return 300; }
    public function getDocType() { return $this->_doctype; }
    public function setDocType($value) { $this->_doctype = (string)$value; }
    public function defaultDocType() { return 'dtNone'; }
    public function getEncoding() { return $this->_encoding; }
    public function setEncoding($value) { $this->_encoding = (string)$value; }
    public function defaultEncoding() { return 'UTF-8'; }
    public function getLanguage() { return $this->_language; }
    public function setLanguage($value) { $this->_language = (string)$value; }
    public function defaultLanguage() { return '(default)'; }
    public function getActiveLayer() { return $this->_activelayer; }
    public function setActiveLayer($value) { $this->_activelayer = (string)$value; }
    public function defaultActiveLayer() { return ''; }
    public function getOnCreate() { return $this->_oncreate; }
    public function setOnCreate($value) { $this->_oncreate = (string)$value; }
    public function defaultOnCreate() { return ''; }
    public function getOnBeforeShow() { return $this->_onbeforeshow; }
    public function setOnBeforeShow($value) { $this->_onbeforeshow = (string)$value; }
    public function defaultOnBeforeShow() { return ''; }

    /** Calls the page's PHP event handler of that name, when it has one. */
    protected function callEvent($handler, array $params = array(), Component $sender = null)
    {
        if ($handler !== '' && method_exists($this, $handler)) {
            $this->$handler(isset($sender) ? $sender : $this, $params);
        }
    }

    /**
     * The hidden field of the page's form that names the page: a request
     * that carries it was posted by this page's own form, so its fields
     * are the values the user gave the page's controls.
     */
    const POSTED_FIELD = 'vorn_posted_page';

    /**
     * Whether the request is this page's own form posted back.
     * @return bool
     */
    protected function isPostedBack()
    {
        return (isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : '') === 'POST' && !$this->isDesigning() && $this->_name !== ''
            && (isset($_POST[self::POSTED_FIELD]) ? $_POST[self::POSTED_FIELD] : null) === $this->_name;
    }

    /**
     * Every control takes the value the user gave it from the posted
     * fields, before any event runs: the events see what was typed and the
     * page is printed with it.
     */
    protected function restorePostedValues()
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
    protected function processPostedClick()
    {
        if ((isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : '') !== 'POST' || $this->isDesigning()) {
            return;
        }
        foreach ($this->_components as $component) {
            if ($component instanceof Control && $component->getName() !== '' && $component->getOnClick() !== ''
                && array_key_exists($component->getName(), $_POST)) {
                $this->callEvent($component->getOnClick(), array(), $component);
                return;
            }
        }
    }

    /**
     * Every action list of the page runs the action the request names, as
     * a button's click runs: after the controls took the posted values.
     */
    protected function processRequestedActions()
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

    public function loaded()
    {
        parent::loaded();
        $this->callEvent($this->_oncreate);
    }

    public function loadResource($filename)
    {
        $this->_unitfile = $filename;
        parent::loadResource($filename);
    }

    /**
     * The template file the page prints through: TemplateFilename with "*"
     * replaced by the unit's path without its extension, read from the
     * unit's folder when relative; "" without a template.
     * @return string
     */
    public function readTemplateFile()
    {
        if ($this->_templateengine === '' || $this->_templatefilename === '') {
            return '';
        }
        $unit = $this->_unitfile !== '' ? $this->_unitfile : (string)(isset($_SERVER['SCRIPT_FILENAME']) ? $_SERVER['SCRIPT_FILENAME'] : '');
        $info = pathinfo($unit);
        $base = (isset($info['dirname']) ? $info['dirname'] : '.') . '/' . (isset($info['filename']) ? $info['filename'] : '');
        $name = str_replace('*', $base, $this->_templatefilename);
        if (!preg_match('~^(/|[A-Za-z]:[\\\\/])~', $name)) {
            $name = dirname($unit) . '/' . $name;
        }
        return $name;
    }

    /**
     * The page's component of that name, without regard to case.
     * @return Component
     */
    private function templateComponent($name)
    {
        foreach ($this->_components as $component) {
            if (strcasecmp($component->getName(), $name) === 0) {
                return $component;
            }
        }
        return null;
    }

    /**
     * The value of an attribute in the attribute text of a tag ("" when none).
     * @return string
     */
    private static function attributeValue($attributes, $name)
    {
        $pattern = '~(?<![\w-])' . preg_quote($name, '~') . '\s*=\s*(?:"([^"]*)"|\'([^\']*)\'|([^\s"\'>/]+))~i';
        if (!preg_match($pattern, $attributes, $m)) {
            return '';
        }
        return html_entity_decode($m[1] !== '' ? $m[1] : (isset($m[2]) ? $m[2] : '') . (isset($m[3]) ? $m[3] : ''), ENT_QUOTES | ENT_HTML5, 'UTF-8');
    }

    /**
     * The HTML of the component a template's component tag names (its
     * match: the tag, its attributes, its content), "" for none.
     * @return string
     */
    private function templateTagHTML(array $m)
    {
        $component = $this->templateComponent(self::attributeValue($m[2], 'id'));
        if (!$component instanceof Control) {
            return '';
        }
        ob_start();
        $component->show();
        return rtrim((string)ob_get_clean(), "\n");
    }

    /**
     * Prints the template: each component tag replaced by its component's
     * HTML (a tag without a visual component prints nothing), the header
     * code of the page and its components at the end of the head, and the
     * body's content inside the one form that posts the page back.
     */
    protected function showTemplate($template)
    {
        $html = preg_replace_callback(
            '~<([A-Za-z][\w.-]*):php\b((?:[^>"\']|"[^"]*"|\'[^\']*\')*?)(?:/>|>(.*?)</\1:php\s*>)~is',
            array($this, 'templateTagHTML'),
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
     * @return bool
     */
    public function readIsPhoneGapEnabled() { return $this->_isphonegapenabled; }
    public function writeIsPhoneGapEnabled($value) { $this->_isphonegapenabled = self::toBool($value); }
    public function readRunTimeSettings() { return array('IsPhoneGapEnabled'); }

    /**
     * The part of the page the request asks for when the page is rendered
     * for the export: "js" (its scripts), "css" (its style rules), or ""
     * (the document).
     * @return string
     */
    public function readHeaderFile()
    {
        if (!$this->_isphonegapenabled) {
            return '';
        }
        $part = isset($_GET['header_file']) ? $_GET['header_file'] : '';
        return $part === 'js' || $part === 'css' ? $part : '';
    }

    /** The page's own rules: its box and the document's background. */
    public function dumpCSS()
    {
        if ($this->_color !== '') {
            echo 'body { background-color: ' . self::cssValue($this->_color) . "; }\n";
        }
        if (self::isCssName($this->_name)) {
            echo '#' . $this->_name . ' { position: relative; width: ' . $this->_width . 'px; height: '
                . $this->_height . "px; }\n";
        }
    }

    /**
     * A value kept from closing its rule or the style element.
     * @return string
     */
    private static function cssValue($value)
    {
        return str_replace(array(';', '{', '}', '<', '>'), '', $value);
    }

    private static function isCssName($name)
    {
        return preg_match('/^[A-Za-z_][A-Za-z0-9_-]*$/', $name) === 1;
    }

    /** Prints the meta elements of the head that come before the title. */
    protected function dumpMetaTags($xhtml)
    {
    }

    /** Prints the style rules of the page and of every component on it. */
    public function dumpPageCSS()
    {
        $this->dumpCSS();
        foreach ($this->_components as $component) {
            $component->dumpCSS();
        }
    }

    /** Prints the scripts of the page and of every component on it. */
    public function dumpPageJavascript()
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
    public function show()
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
        if (isset(self::$doctypes[$this->_doctype])) {
            list($root, $public, $system) = self::$doctypes[$this->_doctype];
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
            $file = rawurlencode(pathinfo((string)(isset($_SERVER['SCRIPT_FILENAME']) ? $_SERVER['SCRIPT_FILENAME'] : ''), PATHINFO_FILENAME));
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
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 320;
        $this->_height = 480;
    }

    public function defaultWidth() { return 320; }
    public function defaultHeight() { return 480; }

    /** The viewport for the device, before the page's title. */
    protected function dumpMetaTags($xhtml)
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
    protected $_oncreate = '';
    /** @var array[] Each action: Action (its name), UseView, UseDefaultView, OnExecute. */
    protected $_actions = array();
    /**
     * The unit whose form file was read (the data module's own script).
     * @var string
     */
    protected $_unitfile = '';

    public function getOnCreate() { return $this->_oncreate; }
    public function setOnCreate($value) { $this->_oncreate = (string)$value; }
    public function defaultOnCreate() { return ''; }
    public function getActions() { return $this->_actions; }
    public function setActions($value) { $this->_actions = is_array($value) ? array_values(array_filter($value, 'is_array')) : array(); }
    public function defaultActions() { return array(); }

    public function loadResource($filename)
    {
        $this->_unitfile = $filename;
        parent::loadResource($filename);
    }

    /** Runs the requested action once the form file is read, when the request is for this unit. */
    public function loaded()
    {
        parent::loaded();
        if ($this->isDesigning() || $this->_unitfile === '') {
            return;
        }
        $script = (string)(isset($_SERVER['SCRIPT_FILENAME']) ? $_SERVER['SCRIPT_FILENAME'] : '');
        if ($script === '' || realpath($script) !== realpath($this->_unitfile)) {
            return;
        }
        $action = isset($_POST['action']) ? $_POST['action'] : (isset($_GET['action']) ? $_GET['action'] : null);
        if (is_string($action) && $action !== '') {
            $this->executeAction($action);
        }
    }

    /**
     * Runs the OnExecute handler of the action of that name with the data
     * module as sender and the action's settings as parameters; false when
     * there is no such action or it names no method of the data module.
     * @return bool
     */
    public function executeAction($name)
    {
        foreach ($this->_actions as $action) {
            if ((string)(isset($action['Action']) ? $action['Action'] : '') !== $name) {
                continue;
            }
            $handler = trim((string)(isset($action['OnExecute']) ? $action['OnExecute'] : ''));
            if ($handler === '' || !method_exists($this, $handler)) {
                return false;
            }
            $this->$handler($this, $action);
            return true;
        }
        return false;
    }

    public function readControlStyle()
    {
        return array('csAcceptsControls' => '1');
    }

    public function show()
    {
    }
}
