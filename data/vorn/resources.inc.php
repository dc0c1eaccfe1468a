<?php
/**
 * Vorn component library: reading a page's form file at run time.
 *
 * Beside the unit U.php lies U.xml.php: a "<?php" line, one tree of object
 * and property elements, and a "?>" line. The root object is the page
 * itself; every object inside it is created with the page as owner and the
 * enclosing object as parent. A property element sets a published property
 * (events are properties too); a property element holding property
 * elements is a group that sets the properties of a sub-object (Font).
 * Text inside a CDATA section is entity-encoded: "&amp;" and the other
 * named entities of the IDE's table, "&#n;" and "&#xn;" references, where
 * the numbers 128 to 159 stand for the Windows-1252 characters of those
 * bytes. A reference is at most 13 characters long and its number is
 * digits alone (no blank, no sign); any other text stays as it is.
 */

require_once __DIR__ . '/vorn.inc.php';

class FormResourceReader
{
    /**
     * The entity names of the table, by name.
     * @var array|null
     */
    private static $entities = null;
    /** The characters of the references 128 to 159, which name those of windows-1252. */
    private static $high = array(0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
        0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x2DC,
        0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178);

    /**
     * The form file of a unit: its last extension replaced by ".xml.php".
     * @return string
     */
    public static function formFileName($unitFile)
    {
        $dir = dirname($unitFile);
        $name = basename($unitFile);
        $dot = strrpos($name, '.');
        $stem = $dot === false || $dot === 0 ? $name : substr($name, 0, $dot);
        return ($dir === '.' && !str_starts_with($unitFile, '.') ? '' : $dir . '/') . $stem . '.xml.php';
    }

    /** Reads the unit's form file into the root component. */
    public function load(Component $root, $unitFile)
    {
        $file = self::formFileName($unitFile);
        $text = @file_get_contents($file);
        if ($text === false) {
            throw new EVornError("Cannot read the form file \"$file\"");
        }
        $lines = preg_split('/\r\n|\n|\r/', $text);
        while ($lines !== array() && trim(end($lines)) === '') {
            array_pop($lines);
        }
        if (count($lines) < 2) {
            throw new EVornError("The form file \"$file\" holds no form");
        }
        $xml = implode("\n", array_slice($lines, 1, -1));
        $document = new DOMDocument();
        $previous = libxml_use_internal_errors(true);
        $parsed = $document->loadXML($xml, LIBXML_NONET);
        $errors = libxml_get_errors();
        libxml_clear_errors();
        libxml_use_internal_errors($previous);
        if (!$parsed || $document->documentElement === null || $document->documentElement->tagName !== 'object') {
            $message = $errors !== array() ? trim($errors[0]->message) . ' (line ' . ($errors[0]->line + 1) . ')' : 'no form';
            throw new EVornError("The form file \"$file\" cannot be read: $message");
        }
        $root->writeControlState($root->readControlState() | csLoading);
        $created = array();
        $this->readObject($document->documentElement, $root, $root, null, $created);
        foreach ($created as $component) {
            $component->writeControlState($component->readControlState() & ~csLoading);
            $component->loaded();
        }
        $root->writeControlState($root->readControlState() & ~csLoading);
        $root->loaded();
    }

    private function readObject(DOMElement $element, Component $root, $component, $enclosing,
                                array &$created)
    {
        $name = $element->getAttribute('name');
        if ($component === null) {
            $class = $element->getAttribute('class');
            if (!class_exists($class) || !is_subclass_of($class, 'Component')) {
                throw new EVornError("Unknown component class \"$class\" of \"$name\"");
            }
            $component = new $class($root);
            $component->writeControlState($component->readControlState() | csLoading);
            if ($component instanceof Control && $enclosing instanceof Control && $enclosing !== $root) {
                $component->writeParent($enclosing);
            }
            // The page's public field of that name, when its class declares one.
            if ($name !== '' && property_exists($root, $name)) {
                $property = new ReflectionProperty($root, $name);
                if ($property->isPublic()) {
                    $root->$name = $component;
                }
            }
            $created[] = $component;
        }
        if ($name !== '') {
            $component->setName($name);
        }
        foreach ($element->childNodes as $node) {
            if (!$node instanceof DOMElement) {
                continue;
            }
            if ($node->tagName === 'object') {
                $this->readObject($node, $root, null, $component, $created);
            } elseif ($node->tagName === 'property') {
                $this->readProperty($node, $component);
            }
        }
    }

    private function readProperty(DOMElement $element, VornObject $target)
    {
        $name = $element->getAttribute('name');
        $group = false;
        $sections = false;
        foreach ($element->childNodes as $node) {
            if ($node instanceof DOMElement) {
                $group = true;
            } elseif ($node instanceof DOMCdataSection) {
                $sections = true;
            }
        }
        if ($group) {
            if (!isset($target->$name)) {
                return;
            }
            $sub = $target->$name;
            if (!$sub instanceof VornObject) {
                return;
            }
            foreach ($element->childNodes as $node) {
                if ($node instanceof DOMElement && $node->tagName === 'property') {
                    $this->readProperty($node, $sub);
                }
            }
            return;
        }
        // The value is all of the text and the sections in their order,
        // sections next to each other decoded as one (the IDE splits a value
        // where it holds "]]>"). Blanks alone beside a section are layout.
        $value = '';
        $cdata = '';
        foreach ($element->childNodes as $node) {
            if ($node instanceof DOMCdataSection) {
                $cdata .= $node->data;
            } elseif ($node instanceof DOMText && !($sections && trim($node->data, " \t\r\n") === '')) {
                $value .= self::decode($cdata) . $node->data;
                $cdata = '';
            }
        }
        $value .= self::decode($cdata);
        // A published property is set; so is a run-time setting the IDE
        // writes for a run of its own (IsPhoneGapEnabled while it exports
        // the page). Any other property the class does not publish (a
        // design-time setting of the IDE) is left alone.
        if (method_exists($target, 'set' . $name)) {
            $setter = 'set' . $name;
            $target->$setter(self::arrayValue($target, $name, $value));
        } elseif (in_array(strtolower($name), array_map('strtolower', $target->readRunTimeSettings()), true)) {
            $writer = 'write' . $name;
            $target->$writer($value);
        }
    }

    /**
     * The value of an array property (Items, Lines) is kept in the file in
     * PHP's serialize() form: read back as the array it stands for. Objects
     * are never created from the file's text.
     * @return mixed
     */
    private static function arrayValue(VornObject $target, $name, $value)
    {
        $getter = 'get' . $name;
        if (!method_exists($target, $getter) || !is_array($target->$getter()) || !str_starts_with($value, 'a:')) {
            return $value;
        }
        $array = @unserialize($value, array('allowed_classes' => false));
        return is_array($array) ? $array : $value;
    }

    /**
     * The UTF-8 bytes of a code point.
     * @return string
     */
    private static function chr($code)
    {
        if ($code < 0x80) {
            return chr($code);
        }
        if ($code < 0x800) {
            return chr(0xC0 | ($code >> 6)) . chr(0x80 | ($code & 0x3F));
        }
        if ($code < 0x10000) {
            return chr(0xE0 | ($code >> 12)) . chr(0x80 | (($code >> 6) & 0x3F)) . chr(0x80 | ($code & 0x3F));
        }
        return chr(0xF0 | ($code >> 18)) . chr(0x80 | (($code >> 12) & 0x3F)) . chr(0x80 | (($code >> 6) & 0x3F))
            . chr(0x80 | ($code & 0x3F));
    }

    /**
     * The text of a CDATA section with its references resolved, read once from left to right.
     * @return string
     */
    public static function decode($text)
    {
        if (self::$entities === null) {
            self::$entities = array();
            $names = array('iexcl', 'cent', 'pound', 'curren', 'yen', 'brvbar', 'sect', 'uml', 'copy', 'ordf', 'laquo',
                'not', 'shy', 'reg', 'macr', 'deg', 'plusmn', 'sup2', 'sup3', 'acute', 'micro', 'para', 'middot',
                'cedil', 'sup1', 'ordm', 'raquo', 'frac14', 'frac12', 'frac34', 'iquest', 'Agrave', 'Aacute', 'Acirc',
                'Atilde', 'Auml', 'Aring', 'AElig', 'Ccedil', 'Egrave', 'Eacute', 'Ecirc', 'Euml', 'Igrave', 'Iacute',
                'Icirc', 'Iuml', 'ETH', 'Ntilde', 'Ograve', 'Oacute', 'Ocirc', 'Otilde', 'Ouml', 'times', 'Oslash',
                'Ugrave', 'Uacute', 'Ucirc', 'Uuml', 'Yacute', 'THORN', 'szlig', 'agrave', 'aacute', 'acirc', 'atilde',
                'auml', 'aring', 'aelig', 'ccedil', 'egrave', 'eacute', 'ecirc', 'euml', 'igrave', 'iacute', 'icirc',
                'iuml', 'eth', 'ntilde', 'ograve', 'oacute', 'ocirc', 'otilde', 'ouml', 'divide', 'oslash', 'ugrave',
                'uacute', 'ucirc', 'uuml', 'yacute', 'thorn', 'yuml');
            foreach ($names as $i => $entity) {
                self::$entities[$entity] = self::chr(0xA1 + $i);
            }
            self::$entities += array('quot' => '"', 'lt' => '<', 'gt' => '>', 'amp' => '&', 'euro' => "\u{20AC}");
        }
        // A reference is at most 13 characters from "&" to ";" and its
        // number is ASCII digits alone, as the IDE reads it: anything else
        // stays as text.
        return preg_replace_callback('/&(#[0-9]{1,10}|#[xX][0-9A-Fa-f]{1,9}|[A-Za-z0-9]{1,11});/',
            array('FormResourceReader', 'decodeReference'), $text);
    }

    /**
     * The character of one reference (its match: the reference and its
     * body), or the reference as it stands when it names none.
     * @return string
     */
    private static function decodeReference(array $m)
    {
        $body = $m[1];
        if ($body[0] !== '#') {
            return isset(self::$entities[$body]) ? self::$entities[$body] : $m[0];
        }
        $hex = $body[1] === 'x' || $body[1] === 'X';
        $code = $hex ? hexdec(substr($body, 2)) : (int)substr($body, 1);
        if (!$hex && $code >= 0x80 && $code <= 0x9F) {
            $code = self::$high[$code - 0x80];
        }
        if ($code <= 0 || $code > 0x10FFFF || ($code >= 0xD800 && $code <= 0xDFFF)) {
            return $m[0];
        }
        return self::chr($code);
    }
}
