<?php
/**
 * Vorn component library: the standard controls.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A push button that submits its page's form. */
class Button extends Control
{
    protected $_buttontype = 'btSubmit';

    public function getButtonType() { return $this->_buttontype; }
    public function setButtonType($value) { $this->_buttontype = (string)$value; }
    public function defaultButtonType() { return 'btSubmit'; }
    public function defaultWidth() { return 75; }
    public function defaultHeight() { return 25; }

    public function dumpContents()
    {
        $types = array('btSubmit' => 'submit', 'btReset' => 'reset', 'btNormal' => 'button');
        $type = isset($types[$this->_buttontype]) ? $types[$this->_buttontype] : 'submit';
        $disabled = $this->_enabled ? '' : ' disabled="disabled"';
        $title = $this->_hint !== '' ? ' title="' . html($this->_hint) . '"' : '';
        echo '<input type="' . $type . '" id="' . html($this->_name) . '" name="' . html($this->_name)
            . '" value="' . html($this->_caption) . '" style="' . $this->readBoxStyle() . '"'
            . $title . $disabled . $this->readJSEvents() . ' />' . "\n";
    }
}

/**
 * A text on the page: its caption is HTML, which the HTML editor edits
 * (a value read from a data field is shown as text).
 */
abstract class CustomLabel extends Control
{
    // Bound to a field of a data source (by their names).
    protected $_datasource = '';
    protected $_datafield = '';
    protected $_wordwrap = true;

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 75;
        $this->_height = 13;
    }

    public function getDataSource() { return $this->_datasource; }
    public function setDataSource($value) { $this->_datasource = $value instanceof Component ? $value->getName() : (string)$value; }
    public function defaultDataSource() { return ''; }
    public function getDataField() { return $this->_datafield; }
    public function setDataField($value) { $this->_datafield = (string)$value; }
    public function defaultDataField() { return ''; }

    public function defaultWidth() { return 75; }
    public function defaultHeight() { return 13; }
    public function getWordWrap() { return $this->_wordwrap; }
    public function setWordWrap($value) { $this->_wordwrap = self::toBool($value); }
    public function defaultWordWrap() { return true; }

    /**
     * The text shown: the bound field of the first row, else the caption.
     * @return string
     */
    public function readText()
    {
        if ($this->_datasource === '' || $this->_datafield === '' || $this->isDesigning()) {
            return $this->_caption;
        }
        $source = $this->fixupComponent($this->_datasource);
        $table = is_object($source) && method_exists($source, 'readDataSetObject') ? $source->readDataSetObject() : null;
        $rows = $table !== null ? $table->readRows() : array();
        return $rows && array_key_exists($this->_datafield, $rows[0]) ? (string)$rows[0][$this->_datafield] : $this->_caption;
    }

    public function dumpContents()
    {
        $wrap = $this->_wordwrap ? '' : ' white-space: nowrap;';
        // The caption is the page author's HTML (the HTML editor edits it);
        // a value read from a data field is text.
        $bound = $this->_datasource !== '' && $this->_datafield !== '' && !$this->isDesigning();
        $text = $bound ? html($this->readText()) : $this->_caption;
        echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle() . $wrap . '"'
            . $this->readJSEvents() . '>' . $text . "</div>\n";
    }
}

/** A text on the page. */
class Label extends CustomLabel
{
}

/** A one-line text box. */
class Edit extends Control
{
    // Bound to a field of a data source (by their names).
    protected $_datasource = '';
    protected $_datafield = '';
    protected $_text = '';
    protected $_maxlength = 0;
    protected $_ispassword = false;
    protected $_readonly = false;

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 121;
        $this->_height = 21;
    }

    public function getDataSource() { return $this->_datasource; }
    public function setDataSource($value) { $this->_datasource = $value instanceof Component ? $value->getName() : (string)$value; }
    public function defaultDataSource() { return ''; }
    public function getDataField() { return $this->_datafield; }
    public function setDataField($value) { $this->_datafield = (string)$value; }
    public function defaultDataField() { return ''; }

    public function defaultWidth() { return 121; }
    public function defaultHeight() { return 21; }
    /**
     * The text in the box: after a post, what the visitor typed, exactly
     * (markup included). Printed somewhere as HTML, such as a Label's
     * Caption, it is escaped with html() first: $this->Label1->Caption =
     * html($this->Edit1->Text);
     * @return string
     */
    public function getText() { return $this->_text; }
    public function setText($value) { $this->_text = (string)$value; }
    public function defaultText() { return ''; }
    public function getMaxLength() { return $this->_maxlength; }
    public function setMaxLength($value) { $this->_maxlength = max(0, (int)$value); }
    public function defaultMaxLength() { return 0; }
    public function getIsPassword() { return $this->_ispassword; }
    public function setIsPassword($value) { $this->_ispassword = self::toBool($value); }
    public function defaultIsPassword() { return false; }
    public function getReadOnly() { return $this->_readonly; }
    public function setReadOnly($value) { $this->_readonly = self::toBool($value); }
    public function defaultReadOnly() { return false; }

    public function restorePostedValue(array $posted)
    {
        if ($this->postsValue() && isset($posted[$this->_name]) && is_string($posted[$this->_name])) {
            $this->_text = $posted[$this->_name];
        }
    }

    public function dumpContents()
    {
        $type = $this->_ispassword ? 'password' : 'text';
        $extra = $this->_maxlength > 0 ? ' maxlength="' . $this->_maxlength . '"' : '';
        $extra .= $this->_readonly ? ' readonly="readonly"' : '';
        $extra .= $this->_enabled ? '' : ' disabled="disabled"';
        echo '<input type="' . $type . '" id="' . html($this->_name) . '" name="' . html($this->_name)
            . '" value="' . html($this->_text) . '" style="' . $this->readBoxStyle() . '"' . $extra
            . $this->readJSEvents() . ' />' . "\n";
    }
}

/** A text box of several lines, edited as a list of lines. */
abstract class CustomMemo extends Control
{
    /** @var string[] */
    protected $_lines = array();
    protected $_wordwrap = true;

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 89;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 89; }
    public function getLines() { return $this->_lines; }
    public function setLines($value) { $this->_lines = is_array($value) ? array_values(array_map('strval', $value)) : ($value === '' ? array() : explode("\n", (string)$value)); }
    public function defaultLines() { return array(); }
    public function getWordWrap() { return $this->_wordwrap; }
    public function setWordWrap($value) { $this->_wordwrap = self::toBool($value); }
    public function defaultWordWrap() { return true; }

    /** The posted text, one line per line break the browser sent. */
    public function restorePostedValue(array $posted)
    {
        if ($this->postsValue() && isset($posted[$this->_name]) && is_string($posted[$this->_name])) {
            $text = $posted[$this->_name];
            $this->_lines = $text === '' ? array() : preg_split('/\r\n|\n|\r/', $text);
        }
    }

    public function dumpContents()
    {
        $wrap = $this->_wordwrap ? '' : ' wrap="off"';
        echo '<textarea id="' . html($this->_name) . '" name="' . html($this->_name) . '" style="'
            . $this->readBoxStyle() . '"' . $wrap . $this->readJSEvents() . '>'
            . html(implode("\n", $this->_lines)) . "</textarea>\n";
    }
}

/** A text box of several lines. */
class Memo extends CustomMemo
{
}

/** A box the user checks. */
class CheckBox extends Control
{
    protected $_checked = false;

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 121;
        $this->_height = 21;
    }

    public function defaultWidth() { return 121; }
    public function defaultHeight() { return 21; }
    public function getChecked() { return $this->_checked; }
    public function setChecked($value) { $this->_checked = self::toBool($value); }
    public function defaultChecked() { return false; }

    /** A browser posts a check box only while it is checked. */
    public function restorePostedValue(array $posted)
    {
        if ($this->postsValue()) {
            $this->_checked = array_key_exists($this->_name, $posted);
        }
    }

    public function dumpContents()
    {
        $checked = $this->_checked ? ' checked="checked"' : '';
        $disabled = $this->_enabled ? '' : ' disabled="disabled"';
        echo '<label style="' . $this->readBoxStyle() . ' display: block;"><input type="checkbox" id="'
            . html($this->_name) . '" name="' . html($this->_name) . '"' . $checked . $disabled
            . $this->readJSEvents() . ' />' . html($this->_caption) . "</label>\n";
    }
}

/** The items of a list, shared by the list box and the combo box. */
abstract class CustomListControl extends Control
{
    /** @var array<string|int, string> */
    protected $_items = array();
    protected $_itemindex = -1;
    /** @var int[] Positions of the chosen items of a list that lets several be chosen. */
    protected $_selected = array();

    public function getItems() { return $this->_items; }
    public function setItems($value) { $this->_items = is_array($value) ? array_map('strval', $value) : array(); }
    public function defaultItems() { return array(); }
    public function getItemIndex() { return $this->_itemindex; }
    public function setItemIndex($value)
    {
        $this->_itemindex = (int)$value;
        $this->_selected = $this->_itemindex >= 0 ? array($this->_itemindex) : array();
    }
    public function defaultItemIndex() { return -1; }

    /**
     * The positions of the chosen items: several where the list lets the
     * user choose several, else the one at ItemIndex (none at -1).
     * @return array
     */
    public function readSelected()
    {
        if ($this->readMultiChoice()) {
            $count = count($this->_items);
            $selected = array();
            foreach ($this->_selected as $position) {
                if ($position < $count) {
                    $selected[] = $position;
                }
            }
            return $selected;
        }
        return $this->_itemindex >= 0 && $this->_itemindex < count($this->_items) ? array($this->_itemindex) : array();
    }

    public function writeSelected($value)
    {
        $positions = array();
        foreach (is_array($value) ? $value : array() as $position) {
            $position = (int)$position;
            if ($position >= 0 && $position < count($this->_items) && !in_array($position, $positions, true)) {
                $positions[] = $position;
            }
        }
        sort($positions);
        $this->_selected = $positions;
        $this->_itemindex = $positions === array() ? -1 : $positions[0];
    }

    /**
     * Whether the user may choose several items at once.
     * @return bool
     */
    public function readMultiChoice()
    {
        return false;
    }

    /**
     * The posted choice: the keys of the chosen options (an option's value
     * is its item's key). A list with nothing chosen posts no field.
     */
    public function restorePostedValue(array $posted)
    {
        if (!$this->postsValue()) {
            return;
        }
        $chosen = isset($posted[$this->_name]) ? $posted[$this->_name] : array();
        $chosen = array_map('strval', array_filter(is_array($chosen) ? $chosen : array($chosen), 'is_scalar'));
        $positions = array();
        $position = 0;
        foreach (array_keys($this->_items) as $key) {
            if (in_array((string)$key, $chosen, true)) {
                $positions[] = $position;
            }
            $position++;
        }
        $this->writeSelected($this->readMultiChoice() ? $positions : array_slice($positions, 0, 1));
    }

    public function readCount()
    {
        return count($this->_items);
    }

    public function addItem($item)
    {
        $this->_items[] = $item;
    }

    public function clear()
    {
        $this->_items = array();
        $this->_itemindex = -1;
        $this->_selected = array();
    }

    public function sortItems()
    {
        asort($this->_items, SORT_STRING | SORT_FLAG_CASE);
    }

    protected function dumpOptions()
    {
        $position = 0;
        foreach ($this->_items as $key => $item) {
            $selected = in_array($position, $this->readSelected(), true) ? ' selected="selected"' : '';
            echo '<option value="' . html((string)$key) . '"' . $selected . '>' . html($item) . "</option>\n";
            $position++;
        }
    }
}

/** A list of items, several of them visible; its items are edited as keys and values. */
abstract class CustomListBox extends CustomListControl
{
    protected $_multiselect = false;

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 89;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 89; }
    public function getMultiSelect() { return $this->_multiselect; }
    public function setMultiSelect($value) { $this->_multiselect = self::toBool($value); }
    public function defaultMultiSelect() { return false; }
    public function readMultiChoice() { return $this->_multiselect; }

    public function dumpContents()
    {
        $multiple = $this->_multiselect ? ' multiple="multiple"' : '';
        echo '<select size="' . max(2, count($this->_items)) . '" id="' . html($this->_name) . '" name="'
            . html($this->_name) . ($this->_multiselect ? '[]' : '') . '" style="' . $this->readBoxStyle() . '"'
            . $multiple . $this->readJSEvents() . ">\n";
        $this->dumpOptions();
        echo "</select>\n";
    }
}

/** A list of items, several of them visible. */
class ListBox extends CustomListBox
{
}

/** A drop-down list of items. */
class ComboBox extends CustomListControl
{
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 21;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 21; }

    public function dumpContents()
    {
        echo '<select id="' . html($this->_name) . '" name="' . html($this->_name) . '" style="'
            . $this->readBoxStyle() . '"' . $this->readJSEvents() . ">\n";
        $this->dumpOptions();
        echo "</select>\n";
    }
}
