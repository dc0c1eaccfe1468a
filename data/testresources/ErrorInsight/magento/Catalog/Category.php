<?php
require_once 'Product.php';

class Catalog_Category
{
    protected $_products = array();
    protected $_children = array();
    public $name;

    function __construct($name) { $this->name = $name; }

    function addProduct(Catalog_Product $product)
    {
        $this->_products[] = $product;
    }

    function addChild(Catalog_Category $child) { $this->_children[$child->name] = $child; }

    function productCount($recursive = false)
    {
        $count = count($this->_products);
        if ($recursive) {
            foreach ($this->_children as $name => $child) {
                $count += $child->productCount(true);
            }
        }
        return $count;
    }

    function tree($indent = 0)
    {
        $out = str_repeat('  ', $indent) . $this->name . "\n";
        foreach ($this->_children as $child)
            $out .= $child->tree($indent + 1);
        return $out;
    }
}
