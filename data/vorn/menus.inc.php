<?php
/**
 * Vorn component library: menus, and the tree of items that menus, tree
 * views and tool bars share.
 */

require_once __DIR__ . '/vorn.inc.php';
require_once __DIR__ . '/imglist.inc.php';

/**
 * A control showing a tree of items as the Items editor writes it: each
 * item an array with Caption, ImageIndex, SelectedIndex, StateIndex, Tag
 * and Items (its children), the pictures taken from the image list named
 * by Images. The menus, the tree view and the tool bar derive from it.
 */
abstract class ItemTreeControl extends Control
{
    /** @var array[] */
    protected $_items = array();
    protected $_images = '';
    /**
     * The item the user clicked in the request that posted the page back, or null.
     * @var array|null
     */
    protected $_clickeditem = null;

    /**
     * The items as the Items editor writes them: each with its Caption,
     * ImageIndex, SelectedIndex, StateIndex, Tag and Items (its sub-items).
     * @return array
     */
    public function getItems() { return $this->_items; }
    public function setItems($value) { $this->_items = self::itemList($value); }
    public function defaultItems() { return array(); }
    /**
     * The ImageList (its name) whose picture of an item's ImageIndex is
     * shown before the item's caption; no pictures when empty.
     * @return string
     */
    public function getImages() { return $this->_images instanceof Component ? $this->_images->getName() : (string)$this->_images; }
    public function setImages($value) { $this->_images = $value; }
    public function defaultImages() { return ''; }

    /**
     * Not shown on the page: the component shows its items' captions
     * (Items), not a caption of its own.
     * @return string
     */
    public function getCaption() { return $this->_caption; }

    public function readClickedItem() { return $this->_clickeditem; }

    public function loaded()
    {
        parent::loaded();
        $this->_images = $this->fixupComponent($this->_images);
    }

    /**
     * The items of an array in order, each with every key in its type.
     * @return array
     */
    protected static function itemList($items)
    {
        $list = array();
        foreach (is_array($items) ? $items : array() as $item) {
            if (!is_array($item)) {
                continue;
            }
            $list[] = array(
                'Caption' => (string)(isset($item['Caption']) ? $item['Caption'] : ''),
                'ImageIndex' => (int)(isset($item['ImageIndex']) ? $item['ImageIndex'] : -1),
                'SelectedIndex' => (int)(isset($item['SelectedIndex']) ? $item['SelectedIndex'] : -1),
                'StateIndex' => (int)(isset($item['StateIndex']) ? $item['StateIndex'] : -1),
                'Tag' => (int)(isset($item['Tag']) ? $item['Tag'] : 0),
                'Items' => self::itemList(isset($item['Items']) ? $item['Items'] : array()),
            );
        }
        return $list;
    }

    /**
     * The item at a path of positions ("1.0": the first child of the second item), or null.
     * @return array|null
     */
    public function findItem($path)
    {
        $items = $this->_items;
        $item = null;
        foreach (explode('.', $path) as $position) {
            if (!ctype_digit($position) || !isset($items[(int)$position])) {
                return null;
            }
            $item = $items[(int)$position];
            $items = $item['Items'];
        }
        return $item;
    }

    /** The clicked item, named by the posted field of the component's name. */
    public function restorePostedValue(array $posted)
    {
        $path = isset($posted[$this->_name]) ? $posted[$this->_name] : null;
        $this->_clickeditem = $this->postsValue() && is_string($path) ? $this->findItem($path) : null;
    }

    /**
     * The picture of the item's image index in the image list, or "".
     * @return string
     */
    protected function itemImage(array $item)
    {
        return $this->_images instanceof ImageList && $item['ImageIndex'] >= 0
            ? $this->_images->imageTag($item['ImageIndex'], $item['Caption']) . ' '
            : '';
    }

    /**
     * An item as a link. With a click handler the link posts the page back
     * with the component's field naming the item, and the handler runs.
     * @return string
     */
    protected function itemLink(array $item, $path)
    {
        $text = $this->itemImage($item) . html($item['Caption']);
        if ($this->_onclick === '' || !$this->_enabled || $this->isDesigning()) {
            return '<a href="#" onclick="return false;">' . $text . '</a>';
        }
        $call = 'return vornItemClick(this, ' . json_encode($this->_name) . ', ' . json_encode($path) . ');';
        return '<a href="#" onclick="' . html($call) . '">' . $text . '</a>';
    }

    /** Nested lists of the items as links. */
    protected function dumpItemLinks(array $items, $prefix = '')
    {
        if (!$items) {
            return;
        }
        echo "<ul>\n";
        foreach ($items as $position => $item) {
            $path = $prefix . $position;
            echo '<li>' . $this->itemLink($item, $path);
            $this->dumpItemLinks($item['Items'], $path . '.');
            echo "</li>\n";
        }
        echo "</ul>\n";
    }

    /** The script that posts the page back for a clicked item (printed once a page). */
    public function dumpJavascript()
    {
        if ($this->isDesigning() || $this->_onclick === '') {
            return;
        }
        echo <<<'JS'
if (!window.vornItemClick) {
    window.vornItemClick = function (link, name, path) {
        var form = link.closest('form');
        if (!form) {
            return false;
        }
        var field = document.createElement('input');
        field.type = 'hidden';
        field.name = name;
        field.value = path;
        form.appendChild(field);
        form.submit();
        return false;
    };
}

JS;
    }

    /**
     * The "#name" selector of the component's own style rules, or "" when
     * its name cannot stand in one (its rules are then left out).
     * @return string
     */
    protected function readCssId()
    {
        return preg_match('/^[A-Za-z_][A-Za-z0-9_-]*$/', $this->_name) === 1 ? '#' . $this->_name : '';
    }

    /** The look of a menu's item links, under the selector given. */
    protected function dumpMenuLinkCSS($id)
    {
        echo "$id a { display: block; padding: 3px 8px; color: inherit; text-decoration: none; white-space: nowrap; }\n";
        echo "$id a:hover { background-color: #cce0f5; }\n";
    }

    /**
     * In the designer a component without items shows its name where it stands.
     * @return bool
     */
    protected function dumpEmptyPlaceholder()
    {
        if ($this->_items || !$this->isDesigning()) {
            return false;
        }
        echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle()
            . ' border: 1px dashed #a0a0a0; color: #808080;">' . html($this->_name) . "</div>\n";
        return true;
    }
}

/** A bar of menus: each item a link, its sub-items opening below it under the mouse. */
abstract class QMainMenu extends ItemTreeControl
{
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 300;
        $this->_height = 24;
    }

    public function defaultWidth() { return 300; }
    public function defaultHeight() { return 24; }

    public function dumpCSS()
    {
        $id = $this->readCssId();
        if ($id === '') {
            return;
        }
        echo "$id ul { list-style: none; margin: 0; padding: 0; }\n";
        echo "$id > ul > li { display: inline-block; position: relative; }\n";
        echo "$id li ul { display: none; position: absolute; left: 0; top: 100%; min-width: 140px; z-index: 10;"
            . " background-color: #ffffff; border: 1px solid #a0a0a0; }\n";
        echo "$id li li { position: relative; }\n";
        echo "$id li li ul { left: 100%; top: 0; }\n";
        echo "$id li:hover > ul { display: block; }\n";
        $this->dumpMenuLinkCSS($id);
    }

    public function dumpContents()
    {
        if ($this->dumpEmptyPlaceholder()) {
            return;
        }
        $background = $this->_color !== '' ? '' : ' background-color: #f0f0f0;';
        echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle() . $background . '"'
            . $this->readJSEvents() . ">\n";
        $this->dumpItemLinks($this->_items);
        echo "</div>\n";
    }
}

/**
 * The main menu of a page: a bar of its top-level Items, each item's
 * sub-items opening below it under the mouse, with the pictures of the
 * ImageList that Images names.
 *
 * With an OnClick handler every item is a link: clicked, it posts the page
 * back and the handler runs with the menu as sender, where a button's click
 * runs (after the controls took the posted values). The handler finds the
 * item in ClickedItem, the clicked item's array (Caption, Tag, ... as in
 * Items; null when the posted item is none of them), read at run time
 * only, for example
 * $item = $this->MainMenu1->ClickedItem; if ($item !== null && $item['Tag'] == 2) { ... }
 * Without a handler the items do nothing when clicked.
 */
class MainMenu extends QMainMenu
{
}

/**
 * A menu that opens at the mouse when the user right-clicks the control it
 * belongs to (the whole page when it names none). Its place on the page is
 * where the designer shows it; the browser shows it only when it opens.
 */
abstract class QPopupMenu extends ItemTreeControl
{
    protected $_control = '';

    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 160;
        $this->_height = 100;
    }

    public function defaultWidth() { return 160; }
    public function defaultHeight() { return 100; }
    /**
     * The name of the control whose right click opens the menu; the whole page when empty.
     * @return string
     */
    public function getControl() { return $this->_control; }
    public function setControl($value) { $this->_control = $value instanceof Component ? $value->getName() : (string)$value; }
    public function defaultControl() { return ''; }

    public function dumpJavascript()
    {
        if ($this->isDesigning() || !$this->_enabled || $this->_name === '') {
            return;
        }
        parent::dumpJavascript();
        $menu = json_encode($this->_name);
        $target = json_encode($this->_control);
        echo <<<JS
document.addEventListener('DOMContentLoaded', function () {
    var menu = document.getElementById($menu);
    if (!menu) {
        return;
    }
    // Out of the box that holds it where the designer placed it: that box
    // would cover the controls below it.
    var form = menu.closest('form');
    if (form && menu.parentNode !== form) {
        menu.parentNode.style.display = 'none';
        form.appendChild(menu);
    }
    var target = ($target !== '' && document.getElementById($target)) || document;
    target.addEventListener('contextmenu', function (event) {
        event.preventDefault();
        menu.style.left = event.clientX + 'px';
        menu.style.top = event.clientY + 'px';
        menu.style.display = 'block';
    });
    document.addEventListener('click', function () {
        menu.style.display = 'none';
    });
});

JS;
    }

    public function dumpCSS()
    {
        $id = $this->readCssId();
        if ($id === '') {
            return;
        }
        echo "$id ul { list-style: none; margin: 0; padding: 0; }\n";
        echo "$id li { position: relative; }\n";
        echo "$id li ul { display: none; position: absolute; left: 100%; top: 0; min-width: 140px;"
            . " background-color: #ffffff; border: 1px solid #a0a0a0; }\n";
        echo "$id li:hover > ul { display: block; }\n";
        $this->dumpMenuLinkCSS($id);
    }

    /**
     * The menu, hidden until it opens (a fixed box at the mouse); in the
     * designer it is shown open where it stands.
     */
    public function dumpContents()
    {
        if ($this->dumpEmptyPlaceholder()) {
            return;
        }
        $background = $this->_color !== '' ? $this->_color : '#ffffff';
        $place = $this->isDesigning() ? 'position: relative; height: ' . $this->_height . 'px; overflow: hidden;'
            : 'display: none; position: fixed; z-index: 20;';
        echo '<div id="' . html($this->_name) . '" style="' . $place . ' width: '
            . $this->_width . 'px; ' . $this->_font->readFontString() . ' background-color: ' . html($background)
            . '; border: 1px solid #a0a0a0; box-shadow: 2px 2px 4px #c0c0c0;">' . "\n";
        $this->dumpItemLinks($this->_items);
        echo "</div>\n";
    }
}

/** A pop-up menu. */
class PopupMenu extends QPopupMenu
{
}
