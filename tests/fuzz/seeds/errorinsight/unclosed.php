<?php
class A { function f($x) { if ($x) { echo "a"; } }
