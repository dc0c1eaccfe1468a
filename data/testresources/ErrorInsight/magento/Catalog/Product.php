<?php
// A catalogue product with prices per customer group.
class Catalog_Product
{
    const TYPE_SIMPLE = 'simple';
    const TYPE_BUNDLE = 'bundle';

    protected $_data = array();
    protected $_prices = array();
    private static $_loaded = 0;

    public function __construct($data = array())
    {
        $this->_data = $data;
        self::$_loaded++;
    }

    public function getData($key = null)
    {
        if ($key === null) return $this->_data;
        return isset($this->_data[$key]) ? $this->_data[$key] : null;
    }

    public function setPrice($group, $price)
    {
        if (!is_numeric($price)) {
            throw new InvalidArgumentException("Price must be a number");
        }
        $this->_prices[$group] = (float)$price;
        return $this;
    }

    public function getFinalPrice($group = 0, $qty = 1)
    {
        $price = isset($this->_prices[$group]) ? $this->_prices[$group] : $this->getData('price');
        if ($qty >= 10) $price = $price * 0.9;
        elseif ($qty >= 5) $price = $price * 0.95;
        return round($price * $qty, 2);
    }

    public static function loadedCount() { return self::$_loaded; }
}
