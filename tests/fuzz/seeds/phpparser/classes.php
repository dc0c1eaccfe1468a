<?php
/**
 * A shape with a name.
 */
abstract class Shape implements Countable, IteratorAggregate
{
    const SIDES = 0, KIND = 'shape';
    public static $count = 0;
    protected $name = "shape";
    private $points = array(1, 2, 3);
    var $legacy;

    /**
     * @param string $name the name
     * @return Shape
     */
    public function __construct($name = null, array $opts = array(), Shape &$other = null)
    {
        if ($name !== null) {
            $this->name = $name;
        }
        self::$count++;
        parent::__construct();
        return $this;
    }

    abstract protected function area();

    final public function getName() { return $this->name; }

    public function count() { return count($this->points); }
    public function getIterator() { return new ArrayIterator($this->points); }
}

interface Drawable extends Countable
{
    public function draw($canvas);
}

final class Square extends Shape implements Drawable
{
    protected function area() { return $this->side * $this->side; }
    function draw($canvas) { $canvas->rect(0, 0, $this->side, $this->side)->fill(); }
}

$s = new Square('sq');
$t = clone $s;
if ($s instanceof Shape && !($t instanceof Drawable)) {
    echo $s->getName(), PHP_EOL;
}
try {
    throw new Exception("failed");
} catch (RuntimeException $e) {
    print $e->getMessage();
} catch (Exception $e) {
    exit(1);
}
