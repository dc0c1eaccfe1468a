<?php
/**
 * Vorn component library: the standard controls.
 */

require_once __DIR__ . '/vorn.inc.php';

/** A control bound to a field of a data source (by their names). */
trait DataBound
{
    protected string $_datasource = '';
    protected string $_datafield = '';

    public function getDataSource(): string { return $this->_datasource; }
    public function setDataSource($value): void { $this->_datasource = $value instanceof Component ? $value->getName() : (string)$value; }
    public function defaultDataSource(): string { return ''; }
    public function getDataField(): string { return $this->_datafield; }
    public function setDataField($value): void { $this->_datafield = (string)$value; }
    public function defaultDataField(): string { return ''; }
}

/** A push button that submits its page's form. */
class Button extends Control
{
    protected string $_buttontype = 'btSubmit';

    public function getButtonType(): string { return $this->_buttontype; }
    public function setButtonType($value): void { $this->_buttontype = (string)$value; }
    public function defaultButtonType(): string { return 'btSubmit'; }
    public function defaultWidth(): int { return 75; }
    public function defaultHeight(): int { return 25; }

    public function dumpContents(): void
    {
        $types = ['btSubmit' => 'submit', 'btReset' => 'reset', 'btNormal' => 'button'];
        $type = $types[$this->_buttontype] ?? 'submit';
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
    use DataBound;

    protected bool $_wordwrap = true;

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 75;
        $this->_height = 13;
    }

    public function defaultWidth(): int { return 75; }
    public function defaultHeight(): int { return 13; }
    public function getWordWrap(): bool { return $this->_wordwrap; }
    public function setWordWrap($value): void { $this->_wordwrap = self::toBool($value); }
    public function defaultWordWrap(): bool { return true; }

    /** The text shown: the bound field of the first row, else the caption. */
    public function readText(): string
    {
        if ($this->_datasource === '' || $this->_datafield === '' || $this->isDesigning()) {
            return $this->_caption;
        }
        $source = $this->fixupComponent($this->_datasource);
        $table = is_object($source) && method_exists($source, 'readDataSetObject') ? $source->readDataSetObject() : null;
        $rows = $table !== null ? $table->readRows() : [];
        return $rows && array_key_exists($this->_datafield, $rows[0]) ? (string)$rows[0][$this->_datafield] : $this->_caption;
    }

    public function dumpContents(): void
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
    use DataBound;

    protected string $_text = '';
    protected int $_maxlength = 0;
    protected bool $_ispassword = false;
    protected bool $_readonly = false;

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 121;
        $this->_height = 21;
    }

    public function defaultWidth(): int { return 121; }
    public function defaultHeight(): int { return 21; }
    /**
     * The text in the box: after a post, what the visitor typed, exactly
     * (markup included). Printed somewhere as HTML, such as a Label's
     * Caption, it is escaped with html() first: $this->Label1->Caption =
     * html($this->Edit1->Text);
     */
    public function getText(): string { return $this->_text; }
    public function setText($value): void { $this->_text = (string)$value; }
    public function defaultText(): string { return ''; }
    public function getMaxLength(): int { return $this->_maxlength; }
    public function setMaxLength($value): void { $this->_maxlength = max(0, (int)$value); }
    public function defaultMaxLength(): int { return 0; }
    public function getIsPassword(): bool { return $this->_ispassword; }
    public function setIsPassword($value): void { $this->_ispassword = self::toBool($value); }
    public function defaultIsPassword(): bool { return false; }
    public function getReadOnly(): bool { return $this->_readonly; }
    public function setReadOnly($value): void { $this->_readonly = self::toBool($value); }
    public function defaultReadOnly(): bool { return false; }

    public function restorePostedValue(array $posted): void
    {
        if ($this->postsValue() && isset($posted[$this->_name]) && is_string($posted[$this->_name])) {
            $this->_text = $posted[$this->_name];
        }
    }

    public function dumpContents(): void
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
    protected array $_lines = [];
    protected bool $_wordwrap = true;

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 89;
    }

    public function defaultWidth(): int { return 185; }
    public function defaultHeight(): int { return 89; }
    public function getLines(): array { return $this->_lines; }
    public function setLines($value): void { $this->_lines = is_array($value) ? array_values(array_map('strval', $value)) : ($value === '' ? [] : explode("\n", (string)$value)); }
    public function defaultLines(): array { return []; }
    public function getWordWrap(): bool { return $this->_wordwrap; }
    public function setWordWrap($value): void { $this->_wordwrap = self::toBool($value); }
    public function defaultWordWrap(): bool { return true; }

    /** The posted text, one line per line break the browser sent. */
    public function restorePostedValue(array $posted): void
    {
        if ($this->postsValue() && isset($posted[$this->_name]) && is_string($posted[$this->_name])) {
            $text = $posted[$this->_name];
            $this->_lines = $text === '' ? [] : preg_split('/\r\n|\n|\r/', $text);
        }
    }

    public function dumpContents(): void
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
    protected bool $_checked = false;

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 121;
        $this->_height = 21;
    }

    public function defaultWidth(): int { return 121; }
    public function defaultHeight(): int { return 21; }
    public function getChecked(): bool { return $this->_checked; }
    public function setChecked($value): void { $this->_checked = self::toBool($value); }
    public function defaultChecked(): bool { return false; }

    /** A browser posts a check box only while it is checked. */
    public function restorePostedValue(array $posted): void
    {
        if ($this->postsValue()) {
            $this->_checked = array_key_exists($this->_name, $posted);
        }
    }

    public function dumpContents(): void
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
    protected array $_items = [];
    protected int $_itemindex = -1;
    /** @var int[] Positions of the chosen items of a list that lets several be chosen. */
    protected array $_selected = [];

    public function getItems(): array { return $this->_items; }
    public function setItems($value): void { $this->_items = is_array($value) ? array_map('strval', $value) : []; }
    public function defaultItems(): array { return []; }
    public function getItemIndex(): int { return $this->_itemindex; }
    public function setItemIndex($value): void
    {
        $this->_itemindex = (int)$value;
        $this->_selected = $this->_itemindex >= 0 ? [$this->_itemindex] : [];
    }
    public function defaultItemIndex(): int { return -1; }

    /**
     * The positions of the chosen items: several where the list lets the
     * user choose several, else the one at ItemIndex (none at -1).
     */
    public function readSelected(): array
    {
        if ($this->readMultiChoice()) {
            $count = count($this->_items);
            return array_values(array_filter($this->_selected, fn(int $position) => $position < $count));
        }
        return $this->_itemindex >= 0 && $this->_itemindex < count($this->_items) ? [$this->_itemindex] : [];
    }

    public function writeSelected($value): void
    {
        $positions = [];
        foreach (is_array($value) ? $value : [] as $position) {
            $position = (int)$position;
            if ($position >= 0 && $position < count($this->_items) && !in_array($position, $positions, true)) {
                $positions[] = $position;
            }
        }
        sort($positions);
        $this->_selected = $positions;
        $this->_itemindex = $positions === [] ? -1 : $positions[0];
    }

    /** Whether the user may choose several items at once. */
    public function readMultiChoice(): bool
    {
        return false;
    }

    /**
     * The posted choice: the keys of the chosen options (an option's value
     * is its item's key). A list with nothing chosen posts no field.
     */
    public function restorePostedValue(array $posted): void
    {
        if (!$this->postsValue()) {
            return;
        }
        $chosen = $posted[$this->_name] ?? [];
        $chosen = array_map('strval', array_filter(is_array($chosen) ? $chosen : [$chosen], 'is_scalar'));
        $positions = [];
        $position = 0;
        foreach (array_keys($this->_items) as $key) {
            if (in_array((string)$key, $chosen, true)) {
                $positions[] = $position;
            }
            $position++;
        }
        $this->writeSelected($this->readMultiChoice() ? $positions : array_slice($positions, 0, 1));
    }

    public function readCount(): int
    {
        return count($this->_items);
    }

    public function addItem(string $item): void
    {
        $this->_items[] = $item;
    }

    public function clear(): void
    {
        $this->_items = [];
        $this->_itemindex = -1;
        $this->_selected = [];
    }

    public function sortItems(): void
    {
        asort($this->_items, SORT_STRING | SORT_FLAG_CASE);
    }

    protected function dumpOptions(): void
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
    protected bool $_multiselect = false;

    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 89;
    }

    public function defaultWidth(): int { return 185; }
    public function defaultHeight(): int { return 89; }
    public function getMultiSelect(): bool { return $this->_multiselect; }
    public function setMultiSelect($value): void { $this->_multiselect = self::toBool($value); }
    public function defaultMultiSelect(): bool { return false; }
    public function readMultiChoice(): bool { return $this->_multiselect; }

    public function dumpContents(): void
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
    public function __construct(?Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 21;
    }

    public function defaultWidth(): int { return 185; }
    public function defaultHeight(): int { return 21; }

    public function dumpContents(): void
    {
        echo '<select id="' . html($this->_name) . '" name="' . html($this->_name) . '" style="'
            . $this->readBoxStyle() . '"' . $this->readJSEvents() . ">\n";
        $this->dumpOptions();
        echo "</select>\n";
    }
}
