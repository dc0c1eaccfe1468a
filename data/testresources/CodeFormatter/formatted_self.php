<?php
class Counter
{
   const START = 1;
   private static $instances = 0;
   public static function create() {self::$instances++;return new self();}
   public function first() {return self::START;}
   public static function count()
   {
      return self::$instances;
   }
}
$c = Counter::create();
echo $c->first(), Counter::count();
?>
