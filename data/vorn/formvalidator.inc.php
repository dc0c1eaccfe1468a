<?php
/**
 * Vorn component library: the form validator.
 */

require_once __DIR__ . '/vorn.inc.php';

/**
 * Checks the fields its page's form posted back by its rules, and shows
 * the error messages of the rules they break where it stands. Each rule:
 * Control (the control whose field is checked; FieldName names a field
 * when no control does), Required, MinLength and MaxLength, MinValue and
 * MaxValue (0 for no limit), Equals (another control whose field must hold
 * the same), ValidationType ("email", "telephone", "zip", "money",
 * "creditcard", "postalzip", "postalcode", or a regular expression
 * between slashes), OnValidate (a method of the page that answers whether
 * the value is valid) and ErrorMessage. A field left empty that is not
 * required passes every other check.
 *
 * The rules are checked when the page is posted back, before any event
 * runs. A failed rule stops no event: the click handler of the button that
 * posted the page (or an action) still runs, so a handler that uses what
 * was posted checks IsValid first, for example
 * if (!$this->FormValidator1->IsValid) { return; }
 * Errors holds the messages of the failed rules, which the validator shows
 * where it stands.
 */
class FormValidator extends Control
{
    /** @var array[] */
    protected $_rules = array();
    /** @var string[] The messages of the rules the posted fields broke. */
    protected $_errors = array();
    protected $_validated = false;

    private static $types = array(
        'email' => null,
        'telephone' => '/^\+?[0-9][0-9 ().\/-]{5,}$/',
        'zip' => '/^[0-9]{5}(-[0-9]{4})?$/',
        'money' => '/^-?[0-9]{1,3}(,?[0-9]{3})*(\.[0-9]{1,2})?$/',
        'creditcard' => null,
        'postalzip' => '/^([0-9]{5}(-[0-9]{4})?|[A-Za-z][0-9][A-Za-z] ?[0-9][A-Za-z][0-9])$/',
        'postalcode' => '/^[A-Za-z0-9][A-Za-z0-9 -]{1,8}[A-Za-z0-9]$/',
    );

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 60;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 60; }
    /**
     * The rules, checked against the fields the page's form posted back
     * before any event runs. A handler runs even when a rule fails: check
     * IsValid in it.
     * @return array
     */
    public function getRules() { return $this->_rules; }
    public function setRules($value) { $this->_rules = is_array($value) ? array_values(array_filter($value, 'is_array')) : array(); }
    public function defaultRules() { return array(); }

    /**
     * Whether the posted fields passed every rule (true before any post).
     * @return bool
     */
    public function readIsValid() { return $this->_errors === array(); }
    /**
     * Whether the fields of a post were checked.
     * @return bool
     */
    public function readValidated() { return $this->_validated; }
    public function readErrors() { return $this->_errors; }

    /** Checks the posted fields when the page is posted back, before any event runs. */
    public function restorePostedValue(array $posted)
    {
        if ($this->_name !== '' && $this->_enabled) {
            $this->validate($posted);
        }
    }

    /**
     * Checks the fields by every rule; the messages of the broken rules are kept.
     * @return bool
     */
    public function validate(array $fields)
    {
        $this->_validated = true;
        $this->_errors = array();
        foreach ($this->_rules as $rule) {
            if (!$this->passes($rule, $fields)) {
                $message = (string)(isset($rule['ErrorMessage']) ? $rule['ErrorMessage'] : '');
                $this->_errors[] = $message !== '' ? $message : 'Please, enter a valid value for this field';
            }
        }
        return $this->_errors === array();
    }

    private static function field(array $fields, $name)
    {
        $value = $name !== '' ? (isset($fields[$name]) ? $fields[$name] : '') : '';
        return is_scalar($value) ? trim((string)$value) : '';
    }

    private function passes(array $rule, array $fields)
    {
        $name = trim((string)(isset($rule['Control']) ? $rule['Control'] : ''));
        if ($name === '') {
            $name = trim((string)(isset($rule['FieldName']) ? $rule['FieldName'] : ''));
        }
        $value = self::field($fields, $name);
        if ($value === '') {
            return !Control::toBool(isset($rule['Required']) ? $rule['Required'] : 'true');
        }
        $length = (int)preg_match_all('/./su', $value);
        $minLength = (int)(isset($rule['MinLength']) ? $rule['MinLength'] : 0);
        $maxLength = (int)(isset($rule['MaxLength']) ? $rule['MaxLength'] : 0);
        if (($minLength > 0 && $length < $minLength) || ($maxLength > 0 && $length > $maxLength)) {
            return false;
        }
        $minValue = (float)(isset($rule['MinValue']) ? $rule['MinValue'] : 0);
        $maxValue = (float)(isset($rule['MaxValue']) ? $rule['MaxValue'] : 0);
        if ($minValue != 0 || $maxValue != 0) {
            if (!is_numeric($value) || ($minValue != 0 && (float)$value < $minValue)
                || ($maxValue != 0 && (float)$value > $maxValue)) {
                return false;
            }
        }
        $equals = trim((string)(isset($rule['Equals']) ? $rule['Equals'] : ''));
        if ($equals !== '' && self::field($fields, $equals) !== $value) {
            return false;
        }
        if (!self::hasType($value, trim((string)(isset($rule['ValidationType']) ? $rule['ValidationType'] : '')))) {
            return false;
        }
        $handler = trim((string)(isset($rule['OnValidate']) ? $rule['OnValidate'] : ''));
        if ($handler !== '' && is_object($this->_owner) && method_exists($this->_owner, $handler)) {
            return (bool)$this->_owner->$handler($this, array('rule' => $rule, 'value' => $value));
        }
        return true;
    }

    private static function hasType($value, $type)
    {
        if ($type === '') {
            return true;
        }
        if (strlen($type) > 2 && $type[0] === '/') {
            return @preg_match($type, $value) === 1;
        }
        if ($type === 'email') {
            return filter_var($value, FILTER_VALIDATE_EMAIL) !== false;
        }
        if ($type === 'creditcard') {
            return self::luhn($value);
        }
        $pattern = isset(self::$types[$type]) ? self::$types[$type] : null;
        return $pattern === null || preg_match($pattern, $value) === 1;
    }

    /**
     * A card number: 13 to 19 digits (blanks and dashes between them) whose check digit is right.
     * @return bool
     */
    private static function luhn($value)
    {
        if (preg_match('/^[0-9 -]+$/', $value) !== 1) {
            return false;
        }
        $digits = preg_replace('/[^0-9]/', '', $value);
        if (strlen($digits) < 13 || strlen($digits) > 19) {
            return false;
        }
        $sum = 0;
        $double = false;
        for ($i = strlen($digits) - 1; $i >= 0; $i--) {
            $digit = (int)$digits[$i];
            if ($double) {
                $digit *= 2;
                if ($digit > 9) {
                    $digit -= 9;
                }
            }
            $sum += $digit;
            $double = !$double;
        }
        return $sum % 10 === 0;
    }

    /**
     * The messages of the broken rules, one a line; in the designer the
     * validator shows its name and the number of its rules.
     */
    public function dumpContents()
    {
        // The messages are red unless the font says otherwise.
        $style = ($this->_font->getColor() === '' ? 'color: #cc0000; ' : '') . $this->readBoxStyle();
        if ($this->isDesigning()) {
            $count = count($this->_rules);
            echo '<div id="' . html($this->_name) . '" style="' . $style . ' border: 1px dashed #a0a0a0;">'
                . html($this->_name) . ': ' . $count . ($count === 1 ? ' rule' : ' rules') . "</div>\n";
            return;
        }
        echo '<div id="' . html($this->_name) . '" style="' . $style . '">';
        if ($this->_errors) {
            echo "\n<ul style=\"margin: 0; padding-left: 16px;\">\n";
            foreach ($this->_errors as $message) {
                echo '<li>' . html($message) . "</li>\n";
            }
            echo '</ul>';
        }
        echo "</div>\n";
    }
}
