<?php
/**
 * Vorn component library: the tree view and the tool bar.
 */

require_once __DIR__ . '/vorn.inc.php';
require_once __DIR__ . '/menus.inc.php';

/** A tree of nodes, every level shown, each node with its picture. */
abstract class QCustomTreeView extends ItemTreeControl
{
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 185;
        $this->_height = 150;
    }

    public function defaultWidth() { return 185; }
    public function defaultHeight() { return 150; }

    public function dumpCSS()
    {
        $id = $this->readCssId();
        if ($id === '') {
            return;
        }
        echo "$id ul { list-style: none; margin: 0; padding-left: 16px; }\n";
        echo "$id > ul { padding-left: 2px; }\n";
        echo "$id li { white-space: nowrap; line-height: 18px; }\n";
    }

    public function dumpContents()
    {
        if ($this->dumpEmptyPlaceholder()) {
            return;
        }
        $background = $this->_color !== '' ? '' : ' background-color: #ffffff;';
        echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle() . $background
            . ' border: 1px solid #a0a0a0; overflow: auto;"' . $this->readJSEvents() . ">\n";
        $this->dumpNodes($this->_items);
        echo "</div>\n";
    }

    /** Nested lists of the nodes' pictures and captions. */
    protected function dumpNodes(array $items)
    {
        if (!$items) {
            return;
        }
        echo "<ul>\n";
        foreach ($items as $item) {
            echo '<li>' . $this->itemImage($item) . html($item['Caption']);
            $this->dumpNodes($item['Items']);
            echo "</li>\n";
        }
        echo "</ul>\n";
    }
}

/** A tree view. */
class TreeView extends QCustomTreeView
{
}

/**
 * A row of tool buttons: each top-level item a link with its picture.
 * Clicked, it posts the page back to the tool bar's click handler, which
 * finds the item in ClickedItem.
 */
abstract class QToolBar extends ItemTreeControl
{
    public function __construct(Component $aowner = null)
    {
        parent::__construct($aowner);
        $this->_width = 300;
        $this->_height = 29;
    }

    public function defaultWidth() { return 300; }
    public function defaultHeight() { return 29; }

    public function dumpCSS()
    {
        $id = $this->readCssId();
        if ($id === '') {
            return;
        }
        echo "$id a { display: inline-block; margin: 2px 1px; padding: 2px 6px; border: 1px solid #c0c0c0;"
            . " border-radius: 2px; color: inherit; text-decoration: none; white-space: nowrap; }\n";
        echo "$id a:hover { background-color: #cce0f5; }\n";
    }

    public function dumpContents()
    {
        if ($this->dumpEmptyPlaceholder()) {
            return;
        }
        $background = $this->_color !== '' ? '' : ' background-color: #f0f0f0;';
        echo '<div id="' . html($this->_name) . '" style="' . $this->readBoxStyle() . $background . '"'
            . $this->readJSEvents() . ">\n";
        foreach ($this->_items as $position => $item) {
            echo $this->itemLink($item, (string)$position) . "\n";
        }
        echo "</div>\n";
    }
}

/** A tool bar. */
class ToolBar extends QToolBar
{
}
